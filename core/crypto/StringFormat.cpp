// Text forms of binary data: the plain copy, hexadecimal and Base64, and their registry.
#include "core/crypto/StringFormat.h"

#include "core/CodePage.h"

#include <array>

namespace {

// Characters a decoder leaves out wherever they stand.
const QString& skipChars()
{
    // Appended to each hexadecimal and Base64 alphabet, so IsValidInput accepts these characters
    // and their decoders drop them.
    static const QString chars = QStringLiteral(" $()[]{},;:-_\\*\"'\t\n\r");
    return chars;
}

const QString& mime64Digits()
{
    // A digit's position is its six-bit value, so "=" sits at 64, one past the last data value.
    static const QString digits = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=");
    return digits;
}

std::vector<const TStringFormat*>& registry()
{
    // Filled in this order with identifiers 1, 16, 17 and 0x1064; FindStringFormat takes the first
    // match.
    static std::vector<const TStringFormat*> formats = {
        &TStringFormat::instance(),
        &TStringFormat_HEX::instance(),
        &TStringFormat_HEXL::instance(),
        &TStringFormat_MIME64::instance(),
    };
    return formats;
}

// Six-bit values of the Base64 digits; 64 for "=", -1 for every other character.
const std::array<int8_t, 128>& mime64Values()
{
    // Built once: every entry starts at -1, then each digit stores its position, so only the
    // digits and "=" are known.
    static const std::array<int8_t, 128> table = [] {
        std::array<int8_t, 128> t{};
        t.fill(-1);
        for (int i = 0; i < mime64Digits().size(); ++i)
            t[static_cast<size_t>(mime64Digits().at(i).unicode())] = static_cast<int8_t>(i);
        return t;
    }();
    return table;
}

} // namespace

// --- the plain copy -------------------------------------------------------------------------------

QByteArray TStringFormat::DecodeText(const QString& text) const
{
    // The plain copy converts through the legacy code page, and it accepts any text and any bytes.
    return core::toLegacy(text);
}

QString TStringFormat::EncodeBytes(const QByteArray& bytes) const
{
    return core::fromLegacy(bytes);
}

bool TStringFormat::IsValidInput(const QString&, bool) const
{
    return true;
}

bool TStringFormat::IsValidInput(const QByteArray&, bool) const
{
    return true;
}

const TStringFormat& TStringFormat::instance()
{
    static const TStringFormat format;
    return format;
}

// --- hexadecimal ----------------------------------------------------------------------------------

QString TStringFormat_HEX::Alphabet() const
{
    return QStringLiteral("0123456789ABCDEF") + skipChars();
}

bool TStringFormat_HEX::IsValidInput(const QString& text, bool decoding) const
{
    // Any text may be encoded; only decoding checks the characters.
    if (!decoding)
        return true;
    const QString alphabet = Alphabet();
    // The check is case-sensitive, so HEX refuses "ab" and HEXL refuses "AB"; Base64 inherits it
    // with its own alphabet.
    for (QChar c : text)
        if (!alphabet.contains(c))
            return false;
    return true;
}

bool TStringFormat_HEX::IsValidInput(const QByteArray&, bool decoding) const
{
    // Any bytes can be written in hexadecimal or Base64, but bytes are never valid input for
    // decoding.
    return !decoding;
}

QString TStringFormat_HEX::EncodeBytes(const QByteArray& bytes) const
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QByteArray TStringFormat_HEX::DecodeText(const QString& text) const
{
    QByteArray digits;
    digits.reserve(text.size());
    // Skip characters are dropped wherever they stand, so "AB-CD" decodes like "ABCD".
    for (QChar c : text)
        if (!skipChars().contains(c))
            digits.append(static_cast<char>(c.unicode()));
    // An odd count gets a leading "0": "ABC" becomes "0ABC", the bytes 0x0A and 0xBC.
    if (digits.size() % 2)
        digits.prepend('0');
    return QByteArray::fromHex(digits);
}

const TStringFormat_HEX& TStringFormat_HEX::instance()
{
    static const TStringFormat_HEX format;
    return format;
}

QString TStringFormat_HEXL::Alphabet() const
{
    return QStringLiteral("0123456789abcdef") + skipChars();
}

QString TStringFormat_HEXL::EncodeBytes(const QByteArray& bytes) const
{
    return QString::fromLatin1(bytes.toHex());
}

const TStringFormat_HEXL& TStringFormat_HEXL::instance()
{
    static const TStringFormat_HEXL format;
    return format;
}

// --- Base64 ---------------------------------------------------------------------------------------

QString TStringFormat_MIME64::Alphabet() const
{
    return mime64Digits() + skipChars();
}

QString TStringFormat_MIME64::EncodeBytes(const QByteArray& bytes) const
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64Encoding));
}

QByteArray TStringFormat_MIME64::DecodeText(const QString& text) const
{
    const auto& values = mime64Values();
    QByteArray sextets;
    sextets.reserve(text.size() + 3);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Characters outside the table are dropped here; "=" stays as the value 64.
        if (u < 128 && values[u] >= 0)
            sextets.append(static_cast<char>(values[u]));
        // Everything else was accepted by IsValidInput as a skip character.
    }
    // Pads the values to whole groups of four; "TWE" gets one 64 added.
    while (sextets.size() % 4)
        sextets.append(static_cast<char>(64));
    QByteArray out;
    out.reserve(sextets.size() / 4 * 3);
    // Each group packs four six-bit values into 24 bits, and a padding value adds six zero bits.
    // For "TWE=", the values 19, 22, 4 and one pad give 3 - 1 = 2 bytes, "Ma".
    for (qsizetype i = 0; i < sextets.size(); i += 4) {
        uint32_t bits = 0;
        int pads = 0;
        for (int k = 0; k < 4; ++k) {
            const int v = sextets.at(i + k);
            if (v == 64) {
                ++pads;
                bits <<= 6;
            } else {
                bits = (bits << 6) | static_cast<uint32_t>(v);
            }
        }
        // A group of padding only yields no bytes rather than a negative count.
        const int n = qMax(0, 3 - pads);
        for (int k = 0; k < n; ++k)
            out.append(static_cast<char>((bits >> (16 - 8 * k)) & 0xFF));
    }
    return out;
}

const TStringFormat_MIME64& TStringFormat_MIME64::instance()
{
    static const TStringFormat_MIME64 format;
    return format;
}

// --- registry and conversions ---------------------------------------------------------------------

const TStringFormat* FindStringFormat(int id)
{
    if (id == -1)
        id = DefaultStringFormat;
    for (const TStringFormat* f : registry())
        if (f->FormatID() == id)
            return f;
    return nullptr;
}

void RegisterStringFormat(const std::vector<const TStringFormat*>& formats)
{
    auto& list = registry();
    for (const TStringFormat* f : formats) {
        // Null entries and -1, which stands for the default, are never registered.
        if (!f || f->FormatID() == -1)
            continue;
        bool replaced = false;
        // The first entry with the same identifier is replaced where it stands, which keeps the
        // order.
        for (auto& entry : list)
            if (entry->FormatID() == f->FormatID()) {
                entry = f;
                replaced = true;
                break;
            }
        if (!replaced)
            list.push_back(f);
    }
}

std::vector<const TStringFormat*> StringFormats()
{
    // A copy, so callers cannot change the registry through it.
    return registry();
}

namespace {

// A failure told to the user and to the log alike.
core::Failure formatFailure(const QString& text)
{
    return core::Failure{text, text};
}

core::Failure unknownFormat(int id)
{
    return formatFailure(QStringLiteral("String Format \"%1\" not exists.").arg(id));
}

} // namespace

core::Result<QString> BytesToText(const QByteArray& bytes, int formatId)
{
    // Checked before the lookup, so identifier 0 gives empty text without failing.
    if (bytes.isEmpty() || formatId == 0)
        return QString();
    const TStringFormat* format = FindStringFormat(formatId);
    if (!format)
        return unknownFormat(formatId);
    // For hexadecimal and Base64 this byte check always passes when encoding; the plain copy
    // always passes.
    if (!format->IsValidInput(bytes, false))
        return formatFailure(QStringLiteral("Input can not be convert to %1 Format.").arg(format->FormatName()));
    return format->EncodeBytes(bytes);
}

core::Result<QByteArray> TextToBytes(const QString& text, int formatId)
{
    if (text.isEmpty() || formatId == 0)
        return QByteArray();
    const TStringFormat* format = FindStringFormat(formatId);
    if (!format)
        return unknownFormat(formatId);
    // Decoding refuses text with a character outside the format's alphabet before DecodeText runs;
    // the plain copy refuses none.
    if (!format->IsValidInput(text, true))
        return formatFailure(QStringLiteral("Input is not an valid %1 Format.").arg(format->FormatName()));
    return format->DecodeText(text);
}
