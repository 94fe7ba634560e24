// Opens web addresses, mail links and documents with the desktop's handler.
#include "platform/os/ShellOpen.h"

#include <QDesktopServices>

namespace os {

namespace {

ShellOpener& opener()
{
    static ShellOpener current;
    return current;
}

} // namespace

bool shellOpen(const QUrl& url)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    if (const ShellOpener& fake = opener())
        return fake(url);
    return QDesktopServices::openUrl(url);
}

ShellOpener setShellOpener(ShellOpener replacement)
{
    ShellOpener old = std::move(opener());
    opener() = std::move(replacement);
    return old;
}

} // namespace os
