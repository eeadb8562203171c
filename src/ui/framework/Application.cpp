#include "ui/framework/Application.h"

#include "ui/framework/Icons.h"

#include <QApplication>
#include <QLocale>
#include <QTranslator>

namespace korva {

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
