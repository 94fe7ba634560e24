// Opens web addresses, mail links and documents with the desktop's handler.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace os {

// Hands the address to the desktop (xdg-open or the portal); false when nothing took it.
bool shellOpen(const QUrl& url);

// What shellOpen hands the address to. Tests put a fake in place so that nothing is launched;
// an empty function restores the desktop's handler. Returns the opener that was in place.
using ShellOpener = std::function<bool(const QUrl&)>;
ShellOpener setShellOpener(ShellOpener opener);

} // namespace os
