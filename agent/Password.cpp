/*
 * Makes and checks salted password hashes with crypt. hashPassword returns a string that holds
 * method, salt and hash together, so verifyPassword needs only that string to compute the hash
 * again and compare.
 */
#include "Password.h"

#include <crypt.h>

#include <cstring>
#include <memory>

namespace korva::agent {

std::string hashPassword(const std::string& password)
{
    for (const char* prefix : {"$y$", "$6$"}) {
        char salt[CRYPT_GENSALT_OUTPUT_SIZE];
        if (!crypt_gensalt_rn(prefix, 0, nullptr, 0, salt, sizeof salt))
            continue;
        auto data = std::make_unique<crypt_data>();
        const char* hash = crypt_r(password.c_str(), salt, data.get());
        // Failure may come back as a string starting with an asterisk instead of null, so the
        // dollar sign tells a real hash.
        if (hash && hash[0] == '$')
            return hash;
    }
    return {};
}

bool verifyPassword(const std::string& password, const std::string& hash)
{
    auto data = std::make_unique<crypt_data>();
    const char* computed = crypt_r(password.c_str(), hash.c_str(), data.get());
    if (!computed || computed[0] != '$')
        return false;
    const std::size_t n = std::strlen(computed);
    if (n != hash.size())
        return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < n; ++i)
        diff |= static_cast<unsigned char>(computed[i] ^ hash[i]);
    return diff == 0;
}

} // namespace korva::agent
