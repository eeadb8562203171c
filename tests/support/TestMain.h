#pragma once

#include <QObject>

#include <functional>

namespace korva::test {

// Every test class of one executable registers itself; main() runs them all.
void registerTestClass(const char* name, std::function<QObject*()> make);

} // namespace korva::test

#define KORVA_TEST_CLASS(Class)                                                                    \
    static const bool Class##Registered = [] {                                                     \
        korva::test::registerTestClass(#Class, [] { return new Class; });                          \
        return true;                                                                               \
    }();
