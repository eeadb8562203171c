#pragma once

#include <string>

namespace korva::agent {

// A salted crypt(3) hash (yescrypt where available, else SHA-512); empty on failure.
std::string hashPassword(const std::string& password);
// Compares in constant time; false for malformed hashes.
bool verifyPassword(const std::string& password, const std::string& hash);

} // namespace korva::agent
