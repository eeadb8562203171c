/*
 * Wraps event delivery so that an exception leaving a handler becomes a class name and a message
 * for ReportUnexpectedError, after which the event loop goes on. The class names come from
 * run-time type information. PrepareApplication separately sets the icon, desktop name and
 * translation.
 */
#include "ui/framework/Application.h"

#include "platform/Error.h"
#include "ui/errors/ErrorHook.h"
#include "ui/framework/Icons.h"

#include <QLocale>
#include <QTranslator>

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace korva {

namespace {

// Turns "St13runtime_error" into "std::runtime_error", or keeps the raw name if demangling fails.
// The demangler allocates with malloc, hence free as the deleter.
QString typeName(const std::type_info& type)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : type.name());
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Read now: the receiver may not outlive the error.
    const QString senderClass =
        receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QString();
    QString errorClass, message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const Error& e) {
        errorClass = typeName(typeid(e));
        message = e.message();
    } catch (const std::exception& e) {
        // typeid on the reference yields the thrown type: a std::out_of_range is named as such.
        errorClass = typeName(typeid(e));
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        // For example, throw 5 gives the class "int" and an empty message.
        const std::type_info* type = abi::__cxa_current_exception_type();
        errorClass = type ? typeName(*type) : QStringLiteral("unknown");
    }
    // Shown outside the handler: the dialog runs an event loop of its own.
    ReportUnexpectedError(senderClass, errorClass, message);
    return false;
}

void PrepareApplication(QApplication& app)
{
    app.setWindowIcon(ProgramIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("korva"));
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(), QStringLiteral("korva"), QStringLiteral("_"),
                         QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace korva
