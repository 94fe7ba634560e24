// The legacy code page.
#include "core/CodePage.h"

#include "platform/rtf/RtfFormat.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace core {
namespace {

// windows-1252 bytes 0x80..0x9F; 0 marks the five bytes the page leaves undefined,
// which Windows maps to the same C1 control code.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Holds the name in the spelling the caller gave ("CP1252" stays so), which is why every function
// below tests it with isCp1252 instead of comparing it.
QString g_codePage = QStringLiteral("windows-1252");

bool isCp1252(const QString& name)
{
    const QString n = name.toLower();
    return n == QLatin1String("windows-1252") || n == QLatin1String("cp1252");
}

// Each unit below 0x80 or from 0xA0 to 0xFF is its own byte. Any other unit is looked up in the
// table, where the unit at index i gives byte 0x80 + i (index 3 gives 0x83). A unit the table
// lacks gives -1.
int cp1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (size_t i = 0; i < kCp1252High.size(); ++i)
        if (kCp1252High[i] == c)
            return static_cast<int>(0x80 + i);
    return -1;
}

} // namespace

QString legacyCodePage()
{
    return g_codePage;
}

bool setLegacyCodePage(const QString& name)
{
    // windows-1252 is served by the table above and no Qt converter is built. The RTF reader gets
    // the canonical name whatever spelling came in.
    if (isCp1252(name)) {
        g_codePage = name;
        rtf::setLegacyCodePage(QStringLiteral("windows-1252"));
        return true;
    }
    QStringEncoder enc(name.toLatin1().constData());
    QStringDecoder dec(name.toLatin1().constData());
    // Both directions must exist, since toLegacy, fromLegacy and legacyCanEncode each build their
    // own converter from the stored name.
    if (!enc.isValid() || !dec.isValid())
        return false;
    g_codePage = name;
    // RTF text in the "ANSI" character set without a code page of its own is read with it too.
    rtf::setLegacyCodePage(name);
    return true;
}

bool legacyCanEncode(const QString& text)
{
    if (isCp1252(g_codePage)) {
        for (QChar c : text)
            if (cp1252Byte(c.unicode()) < 0)
                return false;
        return true;
    }
    QStringEncoder enc(g_codePage.toLatin1().constData(), QStringEncoder::Flag::Stateless);
    QByteArray bytes = enc.encode(text);
    if (enc.hasError())
        return false;
    // ICU may replace what it cannot hold with a substitute instead of failing.
    QStringDecoder dec(g_codePage.toLatin1().constData());
    return QString(dec.decode(bytes)) == text;
}

QByteArray toLegacy(const QString& text)
{
    if (isCp1252(g_codePage)) {
        QByteArray out;
        out.reserve(text.size());
        for (QChar c : text) {
            int b = cp1252Byte(c.unicode());
            // Each unit gives exactly one byte, and a unit the page lacks gives '?', so the output
            // is exactly as long as the text.
            out.append(static_cast<char>(b < 0 ? '?' : b));
        }
        return out;
    }
    QStringEncoder enc(g_codePage.toLatin1().constData());
    return enc.encode(text);
}

QString fromLegacy(const QByteArray& bytes)
{
    if (isCp1252(g_codePage)) {
        QString out;
        out.reserve(bytes.size());
        for (char ch : bytes) {
            auto b = static_cast<unsigned char>(ch);
            // Only bytes 0x80 to 0x9F go through the table. Every other byte becomes the code
            // point of the same value, so any byte sequence decodes.
            out.append(QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b)));
        }
        return out;
    }
    QStringDecoder dec(g_codePage.toLatin1().constData());
    return dec.decode(bytes);
}

QByteArray keyBytes(const QString& text)
{
    // The choice covers the whole text: one character outside the page sends all of it as UTF-8,
    // never a mix of the two.
    return legacyCanEncode(text) ? toLegacy(text) : text.toUtf8();
}

QString decodeFileText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Any invalid UTF-8 sequence sends the whole buffer to the legacy page. Plain ASCII is valid
    // UTF-8 and stays on this path, and only here is a leading BOM dropped.
    if (!utf8.hasError()) {
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    return fromLegacy(bytes);
}

} // namespace core
