// Opens web addresses, mail links and documents with the desktop's handler.
#pragma once

#include <QString>
#include <QUrl>

namespace os {

// Hands the address to the desktop (xdg-open or the portal); false when nothing took it.
bool shellOpen(const QUrl& url);

} // namespace os
