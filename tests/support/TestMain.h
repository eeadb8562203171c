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

#include <QTest>

#include <string>

// Readable failures for record texts.
namespace QTest {
template <> inline char* toString(const std::string& text)
{
    return QTest::toString(QByteArray::fromStdString(text));
}
} // namespace QTest
