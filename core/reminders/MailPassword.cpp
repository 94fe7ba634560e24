// The mail password is kept enciphered with the string cipher.
#include "core/reminders/MailPassword.h"

#include "core/crypto/StringCipher.h"

namespace core::reminders {

core::Result<QString> decodeMailPassword(const QString& stored)
{
    return DecryptString(stored);
}

} // namespace core::reminders
