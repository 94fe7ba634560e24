// Units, format properties and code pages shared by the RTF reader, writer and editor.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QTextFormat>
#include <QTextOption>

class QTextBlock;

#include <map>
#include <memory>
#include <optional>
#include <string_view>

namespace rtf {

// RTF measures in twips (1/1440 inch); the document lays out in pixels at 96 per inch.
constexpr double kTwipsPerPixel = 15.0;
inline double twipsToPixels(int twips) { return twips / kTwipsPerPixel; }
int pixelsToTwips(double pixels);

// Properties a picture's QTextImageFormat carries so that it is written back as it came.
enum PictureProperty {
    // The picture's bytes as stored (PNG, JPEG or any other kind): QByteArray.
    PictureBytes = QTextFormat::UserProperty + 0x5210,
    // The RTF keyword of the picture's kind ("pngblip", "jpegblip", "emfblip", "wmetafile8", ...): QString.
    PictureKind,
    // The picture's own size in its kind's units (\picw, \pich): int.
    PictureNativeWidth,
    PictureNativeHeight,
};

// Properties that keep what Qt's formats cannot say, so that it is written back as it came.
enum FormatProperty {
    // Character: the RTF underline keyword when Qt shows it only approximately ("uldb", "ulw"): QString.
    UnderlineKeyword = QTextFormat::UserProperty + 0x5220,
    // Character: struck through twice (\striked1): bool.
    DoubleStrike,
    // Paragraph: the leader of each tab position, one character per tab ('.', '-', '_', '=' or ' '): QString.
    TabLeaders,
    // List: the number of the first item (\levelstartat): int; 1 when absent.
    ListStartAt,
    // List: the RTF number format (\levelnfc) when Qt has no style for it (22 leading zero, 255 none): int.
    ListNumberFormat,
    // Root frame: the document's page and section setup as RTF control words (\paperw11906\margl1134...):
    // QByteArray. The editor does not show it; it is written back unchanged.
    DocumentPageSetup,
    // Root frame: the headers and footers the editor does not show, as pairs of their RTF destination's name
    // ("header", "footerl", ...) and an RTF document of their content: QList<QByteArray>.
    DocumentParts,
    // Character: a footnote's mark; the footnote as an RTF document of its content: QByteArray.
    FootnoteContent,
};

// How a character format is underlined: "single", "double", "words", "dotted", "dash", "wave", or empty.
QString underlineKind(const QTextCharFormat& format);
// The leader of one of a paragraph's tab positions ('.' dots, '-' hyphens, '_' line, '=' thick line), or empty.
QString tabLeader(const QTextBlockFormat& format, const QTextOption::Tab& tab);
// The number or marker text of a list item as the list's format gives it ("5.", "iv)", "07.", "" for none).
QString listItemLabel(const QTextBlock& block);
// The same for the item at itemIndex (0 for the first) of a list of that format; nothing when the
// format's style has no number of ours (Qt's own item text stands then).
std::optional<QString> listNumberLabel(const QTextListFormat& format, int itemIndex);
// What the plain text puts before a list item: a bullet for the bullet styles, else its number.
std::optional<QString> listPlainMarker(const QTextListFormat& format, int itemIndex);
// The format of a list of one level of an RTF list definition (\levelnfc, \levelstartat, \leveltext
// as read: its length, then the text with level numbers as characters 0..8).
QTextListFormat listLevelFormat(int nfc, int startAt, const QString& levelText, int level);

// The code page that RTF text in the "ANSI" character set falls back to when the file names none
// ("windows-1252" unless the program sets another). An unknown name is refused.
QString legacyCodePage();
bool setLegacyCodePage(const QString& name);

// The code page name for an RTF \fcharset value (0 is windows-1252), or an empty text for "use the
// document's code page" (1, the default charset, and any value without a code page of its own).
QString codePageForCharset(int charset);
// The code page name for an RTF \ansicpg number (empty for none).
QString codePageForNumber(int cp);

// The decoders of the bytes of RTF text, one per code page, made when first needed.
class CodePageDecoders
{
public:
    // The decoder for text in a font of the given \fcharset (-1: none given, or a font the table
    // does not name), in a document whose own code page is 'documentCodePage' (empty: the plain
    // "ANSI", for which the legacy code page stands). The font's character set decides, else the
    // document's code page. A code page Qt does not know falls back to the legacy one, then Latin-1.
    QStringDecoder* decoder(int charset, const QString& documentCodePage);

private:
    std::map<QString, std::unique_ptr<QStringDecoder>> m_decoders;
};

// The code pages of one RTF document, as its header gives them: its own (\ansi, \ansicpgN, \mac, \pc,
// \pca), its default font (\deffN) and each font's \fcharsetN; and the decoder of text written in a font.
class DocumentCodePages
{
public:
    // One of the words \ansi, \ansicpg (with its number), \mac, \pc, \pca.
    void setDocumentCodePage(std::string_view word, int number);
    void setDefaultFont(int font) { m_defaultFont = font; }
    int defaultFont() const { return m_defaultFont; }
    void setCharset(int font, int charset) { m_charsets[font] = charset; }
    // The decoder of bytes written in the font (-1: the default font).
    QStringDecoder* decoderFor(int font);

private:
    QString m_documentCodePage; // empty: the plain "ANSI", for which the legacy code page stands
    int m_defaultFont = 0;
    std::map<int, int> m_charsets;
    CodePageDecoders m_decoders;
};

} // namespace rtf
