/*
 * Sends every address given to OpenUrl through one replaceable process-wide opener, or to the
 * desktop's handler while that opener is empty.
 */
#include "ui/framework/UrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

#include <utility>

namespace korva {

namespace {

UrlOpener& installed()
{
    static UrlOpener opener;
    return opener;
}

} // namespace

bool OpenUrl(const QUrl& url)
{
    if (installed())
        return installed()(url);
    return QDesktopServices::openUrl(url);
}

UrlOpener InstallUrlOpener(UrlOpener opener)
{
    // Handing back the old opener lets a caller restore it later.
    return std::exchange(installed(), std::move(opener));
}

} // namespace korva
