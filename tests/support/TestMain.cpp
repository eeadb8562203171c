#include "TestMain.h"

// Window tests compile this file with KORVA_TEST_WIDGETS for the console's application; the model's
// tests run on a QCoreApplication.
#ifdef KORVA_TEST_WIDGETS
#include "ui/framework/Application.h"
using TestApplication = korva::Application;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace korva::test {

namespace {

std::vector<std::pair<const char*, std::function<QObject*()>>>& registry()
{
    static std::vector<std::pair<const char*, std::function<QObject*()>>> classes;
    return classes;
}

} // namespace

void registerTestClass(const char* name, std::function<QObject*()> make)
{
    registry().emplace_back(name, std::move(make));
}

} // namespace korva::test

// Runs every registered class; "-class Name" limits the run to one, "-class A,B" to several in
// one process (to find which class leaves a later one in trouble). Other arguments go to QTest.
int main(int argc, char** argv)
{
    // Whatever a test writes to the desktop's configuration folder (the autostart entry) goes to
    // a folder of the run's own, never the user's.
    QTemporaryDir config;
    if (config.isValid())
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    TestApplication app(argc, argv);
    QStringList args = app.arguments();
    QStringList only;
    if (const qsizetype at = args.indexOf(QStringLiteral("-class"));
        at >= 0 && at + 1 < args.size()) {
        only = args.at(at + 1).split(u',', Qt::SkipEmptyParts);
        args.remove(at, 2);
    }
    int failed = 0;
    for (const auto& [name, make] : korva::test::registry()) {
        if (!only.isEmpty() && !only.contains(QLatin1String(name)))
            continue;
        std::unique_ptr<QObject> test(make());
        failed += QTest::qExec(test.get(), args);
    }
    return failed == 0 ? 0 : 1;
}
