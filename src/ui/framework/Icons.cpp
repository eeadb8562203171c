/*
 * Supplies icons by name from the desktop theme or the built-in resources, which are registered
 * once, on first need.
 */
#include "ui/framework/Icons.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>

// The resources live in a static library: nothing would pull them in by itself.
static void initResources()
{
    // This macro declares a function and must be used outside any namespace, hence the global
    // helper.
    Q_INIT_RESOURCE(korva);
}

namespace korva {

namespace {

void loadResources()
{
    static const bool loaded = [] {
        initResources();
        return true;
    }();
    Q_UNUSED(loaded);
}

} // namespace

QIcon ThemedIcon(const char* name)
{
    static QHash<QByteArray, QIcon> icons;
    auto found = icons.constFind(name);
    if (found == icons.constEnd()) {
        loadResources();
        const QString themed = QString::fromLatin1(name);
        const QString own = QStringLiteral(":/icons/%1.svg").arg(themed);
        QIcon icon = QIcon::hasThemeIcon(themed) ? QIcon::fromTheme(themed) : QIcon();
        if (icon.isNull() && QFile::exists(own))
            icon = QIcon(own);
        // An icon found nowhere is stored too, as a null icon, so a later theme change does not
        // alter names already looked up.
        found = icons.insert(name, icon);
    }
    return *found;
}

QIcon ProgramIcon()
{
    loadResources();
    static const QIcon icon(QStringLiteral(":/korva.svg"));
    return icon;
}

} // namespace korva
