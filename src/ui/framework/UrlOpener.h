#pragma once

#include <QUrl>

#include <functional>

namespace korva {

// Opens a web address or a local file with the desktop's handler; false when nothing took it.
// Every window opens addresses through here, so tests can see what would open.
using UrlOpener = std::function<bool(const QUrl& url)>;
bool OpenUrl(const QUrl& url);

// Installs an opener and returns the previous one; an empty one brings back the desktop's.
UrlOpener InstallUrlOpener(UrlOpener opener);

} // namespace korva
