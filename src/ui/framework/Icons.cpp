#include "ui/framework/Icons.h"

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QShortcut>
#include <QString>
#include <QStyle>

namespace korva {

QIcon ThemedIcon(const char* name, QStyle::StandardPixmap fallback)
{
    static QHash<QByteArray, QIcon> icons;
    const QByteArray key = QByteArray(name) + '/' + QByteArray::number(int(fallback));
    auto found = icons.constFind(key);
    if (found == icons.constEnd())
        found = icons.insert(key, QIcon::fromTheme(QString::fromLatin1(name),
                                                   QApplication::style()->standardIcon(fallback)));
    return *found;
}

} // namespace korva
