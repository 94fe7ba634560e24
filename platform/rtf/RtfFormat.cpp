// Units, format properties and code pages shared by the RTF reader, writer and editor.
#include "platform/rtf/RtfFormat.h"

#include <QStringDecoder>
#include <QTextBlock>
#include <QTextFormat>
#include <QTextList>

#include <cmath>

namespace rtf {
namespace {
// The fallback code page shared by all readers. setLegacyCodePage changes it only to a name
// QStringDecoder accepts.
QString g_legacyCodePage = QStringLiteral("windows-1252");
}

int pixelsToTwips(double pixels)
{
    // std::lround rounds halves away from zero, so both 0.5 and -0.5 twips move outward.
    return static_cast<int>(std::lround(pixels * kTwipsPerPixel));
}

QString legacyCodePage()
{
    return g_legacyCodePage;
}

bool setLegacyCodePage(const QString& name)
{
    // A name QStringDecoder rejects gives false and leaves the fallback as it was.
    QStringDecoder dec(name.toLatin1().constData());
    if (!dec.isValid())
        return false;
    g_legacyCodePage = name;
    return true;
}

QStringDecoder* CodePageDecoders::decoder(int charset, const QString& documentCodePage)
{
    // The font's charset is tried first, then the document code page, then the fallback.
    QString name = codePageForCharset(charset);
    if (name.isEmpty())
        name = documentCodePage;
    if (name.isEmpty())
        name = legacyCodePage();
    // Decoders are cached under the resolved name, so each one is made once per object. The cache
    // owns them, and the returned pointer lives as long as this object does.
    auto found = m_decoders.find(name);
    if (found == m_decoders.end()) {
        // Stateless decoders keep nothing between calls, so a byte sequence left unfinished in one
        // piece of text is not joined to the next.
        auto dec = std::make_unique<QStringDecoder>(name.toLatin1().constData(), QStringConverter::Flag::Stateless);
        // A name Qt cannot decode falls back to the legacy code page, then to Latin-1. That
        // fallback decoder is cached under the rejected name, so the same name never falls back
        // twice.
        if (!dec->isValid())
            dec = std::make_unique<QStringDecoder>(legacyCodePage().toLatin1().constData(),
                                                   QStringConverter::Flag::Stateless);
        if (!dec->isValid())
            dec = std::make_unique<QStringDecoder>(QStringConverter::Latin1, QStringConverter::Flag::Stateless);
        found = m_decoders.emplace(name, std::move(dec)).first;
    }
    return found->second.get();
}

void DocumentCodePages::setDocumentCodePage(std::string_view word, int number)
{
    // Only these header words set a code page. Any other word clears it, so the legacy one
    // applies. For example, ansicpg 1251 gives "windows-1251".
    if (word == "mac")
        m_documentCodePage = QStringLiteral("macintosh");
    else if (word == "pc")
        m_documentCodePage = QStringLiteral("IBM437");
    else if (word == "pca")
        m_documentCodePage = QStringLiteral("IBM850");
    else if (word == "ansicpg")
        // \ansicpg1252 is the plain "ANSI" of the header: the legacy code page stands for it.
        m_documentCodePage = number == 1252 ? QString() : codePageForNumber(number);
    else
        m_documentCodePage.clear();
}

QStringDecoder* DocumentCodePages::decoderFor(int font)
{
    // A negative font means none was set, and the default font is used. A font with no recorded
    // charset passes -1, which has no code page and so falls through to the document's.
    const auto it = m_charsets.find(font < 0 ? m_defaultFont : font);
    return m_decoders.decoder(it == m_charsets.end() ? -1 : it->second, m_documentCodePage);
}

QString codePageForNumber(int cp)
{
    // Numbers listed here have their own names. Any other positive number becomes "windows-N", so
    // 1250 gives "windows-1250". 0 or less gives an empty name, so the caller falls back. A name
    // made this way may still be rejected later by decoder().
    switch (cp) {
    case 437: return QStringLiteral("IBM437");
    case 850: return QStringLiteral("IBM850");
    case 932: return QStringLiteral("Shift_JIS");
    case 936: return QStringLiteral("GBK");
    case 949: return QStringLiteral("windows-949");
    case 950: return QStringLiteral("Big5");
    case 10000: return QStringLiteral("macintosh");
    case 65001: return QStringLiteral("UTF-8");
    default: return cp > 0 ? QStringLiteral("windows-%1").arg(cp) : QString();
    }
}

QString codePageForCharset(int charset)
{
    // An unlisted charset gives an empty name, so decoder() moves on to the document code page.
    switch (charset) {
    case 0: return QStringLiteral("windows-1252");
    case 77: return QStringLiteral("macintosh");
    case 128: return QStringLiteral("Shift_JIS");
    case 129: return QStringLiteral("windows-949");
    case 130: return QStringLiteral("windows-1361");
    case 134: return QStringLiteral("GBK");
    case 136: return QStringLiteral("Big5");
    case 161: return QStringLiteral("windows-1253");
    case 162: return QStringLiteral("windows-1254");
    case 163: return QStringLiteral("windows-1258");
    case 177: return QStringLiteral("windows-1255");
    case 178: return QStringLiteral("windows-1256");
    case 186: return QStringLiteral("windows-1257");
    case 204: return QStringLiteral("windows-1251");
    case 222: return QStringLiteral("windows-874");
    case 238: return QStringLiteral("windows-1250");
    case 254: return QStringLiteral("IBM437");
    case 255: return QStringLiteral("IBM850");
    default: return QString();
    }
}

QString underlineKind(const QTextCharFormat& format)
{
    // The keyword kept from the RTF is checked first, because Qt's underline styles have no double
    // or word-only underline. Of Qt's own styles, any not listed counts as single.
    const QString keyword = format.stringProperty(UnderlineKeyword);
    if (keyword == QLatin1String("uldb"))
        return QStringLiteral("double");
    if (keyword == QLatin1String("ulw"))
        return QStringLiteral("words");
    switch (format.underlineStyle()) {
    case QTextCharFormat::NoUnderline: return QString();
    case QTextCharFormat::DotLine: return QStringLiteral("dotted");
    case QTextCharFormat::DashUnderline:
    case QTextCharFormat::DashDotLine:
    case QTextCharFormat::DashDotDotLine: return QStringLiteral("dash");
    case QTextCharFormat::WaveUnderline: return QStringLiteral("wave");
    default: return QStringLiteral("single");
    }
}

QString tabLeader(const QTextBlockFormat& format, const QTextOption::Tab& tab)
{
    // The leaders string runs in step with tabPositions: character i is the leader of tab i. A tab
    // not found, past the string's end or with a space has no leader. For example, leaders " ."
    // and the second tab give ".".
    const QString leaders = format.stringProperty(TabLeaders);
    const QList<QTextOption::Tab> tabs = format.tabPositions();
    const qsizetype i = tabs.indexOf(tab);
    if (i < 0 || i >= leaders.size() || leaders[i] == u' ')
        return QString();
    return QString(leaders[i]);
}

namespace {
QString roman(int n, bool upper)
{
    // Takes off the largest values first. 1994 gives m, cm, xc, iv: "mcmxciv". 0 or a negative
    // number gives an empty string.
    static const std::pair<int, const char*> table[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                                                        {90, "xc"}, {50, "l"}, {40, "xl"}, {10, "x"}, {9, "ix"},
                                                        {5, "v"}, {4, "iv"}, {1, "i"}};
    QString s;
    for (const auto& [value, letters] : table)
        for (; n >= value; n -= value)
            s += QLatin1String(letters);
    return upper ? s.toUpper() : s;
}

QString letters(int n, bool upper)
{
    QString s;
    // Counts in base 26 with no zero digit: 1 is "a", 26 is "z", 27 is "aa". For 28: n becomes 27,
    // giving 'b', and 27/26 = 1; then n becomes 0, giving 'a', so the result is "ab". 0 gives an
    // empty string.
    for (; n > 0; n /= 26) {
        --n;
        s.prepend(QChar(u'a' + n % 26));
    }
    return upper ? s.toUpper() : s;
}
} // namespace

std::optional<QString> listNumberLabel(const QTextListFormat& f, int itemIndex)
{
    // Without a start value the count starts at 1, so item index 0 is number 1; with a start of 5
    // it is number 5.
    const int n = itemIndex + (f.hasProperty(ListStartAt) ? f.intProperty(ListStartAt) : 1);
    QString number;
    // With ListNumberFormat 22 the number is padded to two digits (3 gives "03"). With 255 it
    // stays empty, leaving only prefix and suffix. Otherwise the list style decides, and a bullet
    // style gives no label.
    switch (f.intProperty(ListNumberFormat)) {
    case 22: number = QString::number(n).rightJustified(2, u'0'); break;
    case 255: break;
    default:
        switch (f.style()) {
        case QTextListFormat::ListDecimal: number = QString::number(n); break;
        case QTextListFormat::ListLowerRoman:
        case QTextListFormat::ListUpperRoman: number = roman(n, f.style() == QTextListFormat::ListUpperRoman); break;
        case QTextListFormat::ListLowerAlpha:
        case QTextListFormat::ListUpperAlpha: number = letters(n, f.style() == QTextListFormat::ListUpperAlpha); break;
        default: return std::nullopt;
        }
    }
    // The suffix is "." only when the format sets none; a suffix set to empty stays empty.
    const QString suffix = f.hasProperty(QTextFormat::ListNumberSuffix) ? f.numberSuffix() : QStringLiteral(".");
    return f.numberPrefix() + number + suffix;
}

QString listItemLabel(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    if (!list)
        return QString();
    // A numbered list gives its computed label. Other lists fall back to Qt's item text.
    if (std::optional<QString> label = listNumberLabel(list->format(), list->itemNumber(block)))
        return *label;
    return list->itemText(block);
}

std::optional<QString> listPlainMarker(const QTextListFormat& f, int itemIndex)
{
    const QTextListFormat::Style style = f.style();
    // The three bullet styles all give the same one character in plain text.
    if (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle || style == QTextListFormat::ListSquare)
        return QString(QChar(0x2022));
    return listNumberLabel(f, itemIndex);
}

namespace {
// The text before and after a level's own number in its \leveltext ("\'02\'00)" gives "" and ")").
// A number of a higher level before it leaves the prefix empty: the marker shows this level's number only.
void levelAffixes(const QString& levelText, int level, QString* prefix, QString* suffix)
{
    // A trailing ';' is dropped.
    QString t = levelText;
    if (t.endsWith(u';'))
        t.chop(1);
    if (t.isEmpty())
        return;
    // The first character is the length of the text that follows, so only that many characters are
    // kept.
    t = t.mid(1, t.at(0).unicode());
    // Characters below 9 are level numbers, and this level's own is the one equal to `level`. When
    // it is absent, every other character becomes suffix.
    const qsizetype own = t.indexOf(QChar(static_cast<char16_t>(level)));
    if (own < 0) {
        for (QChar c : t)
            if (c.unicode() >= 9)
                *suffix += c;
        return;
    }
    qsizetype start = 0;
    // For level 1 and the text "(", 1, ")", nothing before the number is below 9, so the prefix is
    // "(". The suffix then runs to the next level number or the end, here ")".
    for (qsizetype i = 0; i < own; ++i)
        if (t.at(i).unicode() < 9)
            start = -1;
    if (start == 0)
        *prefix = t.left(own);
    qsizetype end = own + 1;
    while (end < t.size() && t.at(end).unicode() >= 9)
        ++end;
    *suffix = t.mid(own + 1, end - own - 1);
}

QTextListFormat::Style styleForNfc(int nfc, const QString& text)
{
    // Codes 0 and 22 are decimal, 1 to 4 are roman or letters, 255 has no Qt style, and any
    // unlisted code falls back to decimal. Only 23 looks at the level text.
    switch (nfc) {
    case 0:
    case 22: return QTextListFormat::ListDecimal;
    case 255: return QTextListFormat::ListStyleUndefined;
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    case 23: break;
    default: return QTextListFormat::ListDecimal; // numbers Qt has no style for
    }
    // The first circle or square character in the text decides the style. 'o' counts as a circle,
    // and text with neither gives a disc.
    for (QChar c : text) {
        if (c == QChar(0x25E6) || c == u'o')
            return QTextListFormat::ListCircle;
        if (c == QChar(0x25AA) || c == QChar(0x25A0) || c == QChar(0xA7) || c == QChar(0xF0A7))
            return QTextListFormat::ListSquare;
    }
    return QTextListFormat::ListDisc;
}
} // namespace

QTextListFormat listLevelFormat(int nfc, int startAt, const QString& levelText, int level)
{
    QTextListFormat lf;
    // Level 0 gets indent 1, and each level below it one more.
    lf.setIndent(level + 1);
    lf.setStyle(styleForNfc(nfc, levelText));
    // The list style alone cannot tell 22 or 255 from decimal or undefined, so the code is kept
    // for listNumberLabel.
    if (nfc == 22 || nfc == 255)
        lf.setProperty(ListNumberFormat, nfc);
    // Code 23 gets no start value and no affixes.
    if (nfc != 23) {
        // A start of 1 is not stored, because listNumberLabel already counts from 1 when none is
        // set.
        if (startAt != 1)
            lf.setProperty(ListStartAt, startAt);
        QString prefix;
        QString suffix;
        levelAffixes(levelText, level, &prefix, &suffix);
        if (!prefix.isEmpty())
            lf.setNumberPrefix(prefix);
        // A "." suffix is not stored, because listNumberLabel uses "." when the format has none.
        // An empty suffix is stored, so it stays empty.
        if (suffix != QLatin1String("."))
            lf.setNumberSuffix(suffix);
    }
    return lf;
}

} // namespace rtf
