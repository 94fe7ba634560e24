// Overwriting of key material and the way back from key bytes to text.
#include "core/crypto/SecureWipe.h"

#include "core/CodePage.h"

#include <QStringDecoder>

#include <cstring>

namespace core::crypto {

void secureFill(void* data, size_t size, uint8_t value)
{
    std::memset(data, value, size);
    // Tells the compiler the memory is read afterwards, so the stores stay.
    asm volatile("" : : "r"(data) : "memory");
}

void secureZero(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        secureFill(bytes.data(), static_cast<size_t>(bytes.size()), 0);
}

QString textFromKeyBytes(const QByteArray& bytes)
{
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return QString::fromLatin1(bytes);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // keyBytes uses UTF-8 only for texts the legacy code page cannot hold.
    if (!utf8.hasError() && !core::legacyCanEncode(text))
        return text;
    return core::fromLegacy(bytes);
}

} // namespace core::crypto
