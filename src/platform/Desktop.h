#pragma once

#include <QString>
#include <QStringList>

namespace korva {

// Opens a document or web address with the desktop's handler (xdg-open), or starts a program
// with its arguments; never through a shell. False when nothing could be started.
bool OpenDocument(const QString& target, const QStringList& parameters = {});

} // namespace korva
