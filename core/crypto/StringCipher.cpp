// Short texts enciphered under the program's string key.
#include "core/crypto/StringCipher.h"

#include "core/crypto/HCMngr.h"

namespace {

QString& key()
{
    static QString k = defaultStringKey();
    return k;
}

} // namespace

QString defaultStringKey()
{
    return QStringLiteral("{3B0D6A51-7C2E-4E98-B1F4-0A6C5D29E7B3}");
}

void setStringKey(const QString& k)
{
    key() = k.isEmpty() ? defaultStringKey() : k;
}

QString stringKey()
{
    return key();
}

QString EncryptString(const QString& S)
{
    TCipherManager manager;
    manager.InitKey(stringKey());
    // Base64 writes any bytes: enciphering a text cannot fail.
    const core::Result<QString> text = manager.EncipherString(S);
    return text ? text.value() : QString();
}

core::Result<QString> DecryptString(const QString& S)
{
    TCipherManager manager;
    manager.InitKey(stringKey());
    return manager.DecipherString(S);
}
