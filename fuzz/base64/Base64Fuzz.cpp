// Feeds any text to the text forms' decoders (Base64 first) and to the string decipherer.
// Errors are expected; whatever decodes must encode back to text that decodes the same.
#include "core/crypto/StringCipher.h"
#include "core/crypto/StringFormat.h"

#include <cstdint>
#include <exception>

namespace {

void decodeWith(const TStringFormat& format, const QString& text)
{
    QByteArray bytes;
    try {
        bytes = format.DecodeText(text);
    } catch (const std::exception&) {
        return;
    }
    const QString encoded = format.EncodeBytes(bytes);
    QByteArray again;
    try {
        again = format.DecodeText(encoded);
    } catch (const std::exception&) {
        __builtin_trap();
    }
    if (again != bytes)
        __builtin_trap();
}

bool printableAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = QString::fromUtf8(raw);
    decodeWith(TStringFormat_MIME64::instance(), text);
    decodeWith(TStringFormat_HEX::instance(), text);
    decodeWith(TStringFormat_MIME64::instance(), QString::fromLatin1(raw));
    for (const TStringFormat* format : StringFormats()) {
        format->IsValidInput(text, true);
        format->IsValidInput(raw, true);
        (void)TextToBytes(text, format->FormatID());
    }
    (void)DecryptString(text);
    // Plain text enciphered must come back as it was.
    if (printableAscii(text)) {
        const QString sealed = EncryptString(text);
        const core::Result<QString> opened = DecryptString(sealed);
        if (!opened || opened.value() != text)
            __builtin_trap();
    }
    return 0;
}
