/*
 * Cuts a meta object's class name after its last "::", so "korva::CpuStatsView" becomes
 * "CpuStatsView" and an unqualified name stays whole.
 */
#include "ui/framework/FormClass.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPainter>
#include <QPrinter>
#include <QShortcut>
#include <QString>

namespace korva {

QString FormClassName(const QMetaObject& meta)
{
    const QString name = QString::fromLatin1(meta.className());
    const qsizetype at = name.lastIndexOf(u"::");
    return at < 0 ? name : name.mid(at + 2);
}

} // namespace korva
