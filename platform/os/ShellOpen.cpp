// Opens web addresses, mail links and documents with the desktop's handler.
#include "platform/os/ShellOpen.h"

#include <QDesktopServices>

namespace os {

bool shellOpen(const QUrl& url)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace os
