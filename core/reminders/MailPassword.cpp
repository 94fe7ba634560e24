// The mail password is kept enciphered with the string cipher.
#include "core/reminders/MailPassword.h"

#if __has_include("core/crypto/StringCipher.h")
#include "core/crypto/StringCipher.h"
#define VARDELLE_HAVE_STRING_CIPHER 1
#endif

namespace core::reminders {

QString decodeMailPassword(const QString& stored)
{
#ifdef VARDELLE_HAVE_STRING_CIPHER
    return stored.isEmpty() ? QString() : DecryptString(stored);
#else
    Q_UNUSED(stored);
    return QString();
#endif
}

} // namespace core::reminders
