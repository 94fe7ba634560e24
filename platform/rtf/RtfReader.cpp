// Reads RTF into a QTextDocument: text, character and paragraph formats, lists, tables, links, pictures.
#include "platform/rtf/RtfReader.h"

#include "platform/rtf/RtfFormat.h"
#include "platform/rtf/RtfTableBuilder.h"
#include "platform/rtf/RtfTokenizer.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QUrl>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace rtf {
namespace {

// Deeper groups are read past without effect, so nesting cannot exhaust memory or stack.
constexpr int kMaxDepth = 300;
// Pictures larger than this many pixels are shown as a placeholder (their bytes are kept).
constexpr qint64 kMaxPicturePixels = 40LL * 1000 * 1000;
// Upper bound in pixels for the width and height a picture is shown at, whatever its goal size and
// scale say; insertPicture clamps both sides to it.
constexpr double kMaxPictureSide = 20000.0;
// Lengths in twips are held to +-22 inches; font sizes to 1..1638 points.
constexpr int kMaxTwips = 31680;
// Bound for \trleft and \cellx positions, which stay in twips here and are not held to kMaxTwips;
// the table builder fits the row to the page.
constexpr int kMaxCellEdge = 100000000;
// List items of one document; far more than notes hold.
constexpr int kMaxListItems = 2000;

// Keeps a twips value within kMaxTwips, e.g. \li40000 becomes 31680 and \fi-50000 becomes -31680.
int clampTwips(int v)
{
    return std::clamp(v, -kMaxTwips, kMaxTwips);
}

// Where the current group's text and control words go. Each group starts with its parent's
// destination (openGroup copies the parent), and a destination keyword changes it for that group
// and its children.
enum class Dest {
    Text, // document text
    Skip, // read past
    FontTable,
    ColorTable,
    FieldInst,
    Picture,
    ListTable,
    List,
    ListLevel,
    LevelText,
    ListOverrideTable,
    ListOverride,
    Pn,
    BookmarkName,
    // Text read here is not shown; only the \sp groups inside are looked at, for the shape's
    // picture.
    ShapeInstructions, // \shpinst: shape properties, whose text is not document text
    ShapeProperty, // \sp
    ShapeName, // \sn
    ShapePicture, // \sv of the "pib" property: the picture of a floating shape
};

// The order matters: controlWord treats every value from FontTbl to SkipDest as a possible
// destination, so destination keywords must stay inside that range.
enum class Kw {
    None,
    // destinations
    FontTbl, ColorTbl, Pict, Field, FldInst, FldRslt, ListTable, List, ListLevel, LevelText,
    ListOverrideTable, ListOverride, Pn, ShpPict, NonShpPict, Result, BkmkStart, Shp, ShpInst, Sp, Sn, Sv, ShpRslt,
    HeaderFooter, Footnote, SkipDest,
    // header
    Ansi, Mac, Pc, Pca, AnsiCpg, Deff, F, FCharset, Red, Green, Blue, Uc, U, Bin,
    // characters
    Par, Line, Page, Sect, Tab, EmDash, EnDash, Bullet, LQuote, RQuote, LDblQuote, RDblQuote, EmSpace, EnSpace,
    QmSpace, Zwj, Zwnj, LtrMark, RtlMark, Cell, Row, NestCell, NestRow,
    // character format
    Plain, B, I, Ul, UlNone, Strike, StrikeD, Fs, Cf, Cb, Highlight, ChCbPat, Super, Sub, NoSuperSub, Up, Dn, V,
    Caps, SCaps,
    // paragraph format
    Pard, Ql, Qc, Qr, Qj, Li, Ri, Fi, Sb, Sa, Sl, SlMult, Tx, Tqr, Tqc, Tqdec, CbPat, InTbl, Ls, Ilvl,
    PnLvlBlt, PnLvlBody, PnDec, PnUcRm, PnLcRm, PnUcLtr, PnLcLtr, TlDot, TlHyph, TlUl, TlTh, TlEq, OutlineLevel, PageBb,
    // tables
    TrowD, TrLeft, CellX, ClMgf, ClMrg, ClVmgf, ClVmrg, ClCbPat,
    // pictures
    PngBlip, JpegBlip, EmfBlip, WMetafile, DiBitmap, WBitmap, MacPict, PmMetafile, PicW, PicH, PicWGoal, PicHGoal,
    PicScaleX, PicScaleY,
    // lists
    ListId, LevelNfc, LevelNfcN, LevelStartAt,
    // page and section setup, carried through unchanged
    PageSetup,
};

// Built once on first use. Keys are string_views into string literals, so they stay valid for the
// whole program. Several underline spellings share Kw::Ul and are told apart later by
// underlineFor, using the word itself.
const std::unordered_map<std::string_view, Kw>& keywords()
{
    static const std::unordered_map<std::string_view, Kw> table = {
        {"fonttbl", Kw::FontTbl}, {"colortbl", Kw::ColorTbl}, {"pict", Kw::Pict}, {"field", Kw::Field},
        {"fldinst", Kw::FldInst}, {"fldrslt", Kw::FldRslt}, {"listtable", Kw::ListTable}, {"list", Kw::List},
        {"listlevel", Kw::ListLevel}, {"leveltext", Kw::LevelText}, {"listoverridetable", Kw::ListOverrideTable},
        {"listoverride", Kw::ListOverride}, {"pn", Kw::Pn}, {"shppict", Kw::ShpPict},
        {"nonshppict", Kw::NonShpPict}, {"result", Kw::Result}, {"bkmkstart", Kw::BkmkStart}, {"shp", Kw::Shp},
        {"shpinst", Kw::ShpInst}, {"sp", Kw::Sp}, {"sn", Kw::Sn}, {"sv", Kw::Sv}, {"shprslt", Kw::ShpRslt},
        {"stylesheet", Kw::SkipDest}, {"info", Kw::SkipDest}, {"header", Kw::HeaderFooter},
        {"footer", Kw::HeaderFooter}, {"headerl", Kw::HeaderFooter}, {"headerr", Kw::HeaderFooter},
        {"headerf", Kw::HeaderFooter}, {"footerl", Kw::HeaderFooter}, {"footerr", Kw::HeaderFooter},
        {"footerf", Kw::HeaderFooter}, {"footnote", Kw::Footnote}, {"annotation", Kw::SkipDest},
        {"pntext", Kw::SkipDest}, {"listtext", Kw::SkipDest}, {"listname", Kw::SkipDest},
        {"levelnumbers", Kw::SkipDest}, {"pntxta", Kw::SkipDest}, {"pntxtb", Kw::SkipDest},
        {"objdata", Kw::SkipDest}, {"xe", Kw::SkipDest}, {"tc", Kw::SkipDest}, {"txe", Kw::SkipDest},
        {"rxe", Kw::SkipDest}, {"private", Kw::SkipDest}, {"revtbl", Kw::SkipDest},
        {"filetbl", Kw::SkipDest}, {"rsidtbl", Kw::SkipDest}, {"nesttableprops", Kw::SkipDest},
        {"ansi", Kw::Ansi}, {"mac", Kw::Mac}, {"pc", Kw::Pc}, {"pca", Kw::Pca}, {"ansicpg", Kw::AnsiCpg},
        {"deff", Kw::Deff}, {"f", Kw::F}, {"fcharset", Kw::FCharset}, {"red", Kw::Red}, {"green", Kw::Green},
        {"blue", Kw::Blue}, {"uc", Kw::Uc}, {"u", Kw::U}, {"bin", Kw::Bin},
        {"par", Kw::Par}, {"line", Kw::Line}, {"page", Kw::Page}, {"sect", Kw::Sect}, {"tab", Kw::Tab},
        {"emdash", Kw::EmDash}, {"endash", Kw::EnDash}, {"bullet", Kw::Bullet}, {"lquote", Kw::LQuote},
        {"rquote", Kw::RQuote}, {"ldblquote", Kw::LDblQuote}, {"rdblquote", Kw::RDblQuote},
        {"emspace", Kw::EmSpace}, {"enspace", Kw::EnSpace}, {"qmspace", Kw::QmSpace}, {"zwj", Kw::Zwj},
        {"zwnj", Kw::Zwnj}, {"ltrmark", Kw::LtrMark}, {"rtlmark", Kw::RtlMark}, {"cell", Kw::Cell},
        {"row", Kw::Row}, {"nestcell", Kw::NestCell}, {"nestrow", Kw::NestRow},
        {"plain", Kw::Plain}, {"b", Kw::B}, {"i", Kw::I}, {"ul", Kw::Ul}, {"uld", Kw::Ul}, {"uldb", Kw::Ul},
        {"ulw", Kw::Ul}, {"ulth", Kw::Ul}, {"uldash", Kw::Ul}, {"uldashd", Kw::Ul}, {"uldashdd", Kw::Ul},
        {"ulwave", Kw::Ul}, {"ulhwave", Kw::Ul}, {"ululdbwave", Kw::Ul}, {"ulldash", Kw::Ul},
        {"ulthd", Kw::Ul}, {"ulthdash", Kw::Ul}, {"ulnone", Kw::UlNone}, {"strike", Kw::Strike},
        {"caps", Kw::Caps}, {"scaps", Kw::SCaps},
        {"striked", Kw::StrikeD}, {"fs", Kw::Fs}, {"cf", Kw::Cf}, {"cb", Kw::Cb}, {"highlight", Kw::Highlight},
        {"chcbpat", Kw::ChCbPat}, {"super", Kw::Super}, {"sub", Kw::Sub}, {"nosupersub", Kw::NoSuperSub}, {"up", Kw::Up}, {"dn", Kw::Dn},
        {"v", Kw::V},
        {"pard", Kw::Pard}, {"ql", Kw::Ql}, {"qc", Kw::Qc}, {"qr", Kw::Qr}, {"qj", Kw::Qj}, {"li", Kw::Li},
        {"lin", Kw::Li}, {"ri", Kw::Ri}, {"rin", Kw::Ri}, {"fi", Kw::Fi}, {"sb", Kw::Sb}, {"sa", Kw::Sa},
        {"sl", Kw::Sl}, {"slmult", Kw::SlMult}, {"tx", Kw::Tx}, {"tqr", Kw::Tqr}, {"tqc", Kw::Tqc},
        {"tqdec", Kw::Tqdec}, {"cbpat", Kw::CbPat}, {"intbl", Kw::InTbl}, {"ls", Kw::Ls}, {"ilvl", Kw::Ilvl},
        {"pnlvlblt", Kw::PnLvlBlt}, {"pnlvlbody", Kw::PnLvlBody}, {"pndec", Kw::PnDec}, {"pnucrm", Kw::PnUcRm},
        {"pnlcrm", Kw::PnLcRm}, {"pnucltr", Kw::PnUcLtr}, {"pnlcltr", Kw::PnLcLtr},
        {"tldot", Kw::TlDot}, {"tlhyph", Kw::TlHyph}, {"tlul", Kw::TlUl}, {"tlth", Kw::TlTh}, {"tleq", Kw::TlEq},
        {"outlinelevel", Kw::OutlineLevel}, {"pagebb", Kw::PageBb},
        {"trowd", Kw::TrowD}, {"trleft", Kw::TrLeft}, {"cellx", Kw::CellX}, {"clmgf", Kw::ClMgf},
        {"clmrg", Kw::ClMrg}, {"clvmgf", Kw::ClVmgf}, {"clvmrg", Kw::ClVmrg}, {"clcbpat", Kw::ClCbPat},
        {"pngblip", Kw::PngBlip}, {"jpegblip", Kw::JpegBlip}, {"emfblip", Kw::EmfBlip},
        {"wmetafile", Kw::WMetafile}, {"dibitmap", Kw::DiBitmap}, {"wbitmap", Kw::WBitmap},
        {"macpict", Kw::MacPict}, {"pmmetafile", Kw::PmMetafile}, {"picw", Kw::PicW}, {"pich", Kw::PicH},
        {"picwgoal", Kw::PicWGoal}, {"pichgoal", Kw::PicHGoal}, {"picscalex", Kw::PicScaleX},
        {"picscaley", Kw::PicScaleY},
        {"listid", Kw::ListId}, {"levelnfc", Kw::LevelNfc}, {"levelnfcn", Kw::LevelNfcN},
        {"levelstartat", Kw::LevelStartAt},
        {"paperw", Kw::PageSetup}, {"paperh", Kw::PageSetup}, {"margl", Kw::PageSetup}, {"margr", Kw::PageSetup},
        {"margt", Kw::PageSetup}, {"margb", Kw::PageSetup}, {"gutter", Kw::PageSetup}, {"landscape", Kw::PageSetup},
        {"facingp", Kw::PageSetup}, {"margmirror", Kw::PageSetup}, {"sectd", Kw::PageSetup},
        {"pgwsxn", Kw::PageSetup}, {"pghsxn", Kw::PageSetup}, {"marglsxn", Kw::PageSetup},
        {"margrsxn", Kw::PageSetup}, {"margtsxn", Kw::PageSetup}, {"margbsxn", Kw::PageSetup},
        {"guttersxn", Kw::PageSetup}, {"lndscpsxn", Kw::PageSetup}, {"headery", Kw::PageSetup},
        {"footery", Kw::PageSetup}, {"titlepg", Kw::PageSetup}, {"pgnstarts", Kw::PageSetup},
        {"sbknone", Kw::PageSetup}, {"sbkpage", Kw::PageSetup}, {"sbkcol", Kw::PageSetup},
        {"sbkodd", Kw::PageSetup}, {"sbkeven", Kw::PageSetup}, {"cols", Kw::PageSetup}, {"colsx", Kw::PageSetup},
    };
    return table;
}

// Words keeps the underline to words only; Qt has no such style, so charFormatFor draws it as a
// single line.
enum class Underline { None, Single, Double, Words, Dotted, Dash, Wave };

// The kind of underline an RTF underline keyword gives.
Underline underlineFor(std::string_view word)
{
    // Tested in this order, "uld" before the "uldash" prefix. The prefix covers uldash, uldashd
    // and uldashdd. Every other underline word, such as ul, ulth or ulthd, gives a single line.
    if (word == "uldb")
        return Underline::Double;
    if (word == "ulw")
        return Underline::Words;
    if (word == "uld")
        return Underline::Dotted;
    if (word.substr(0, 6) == "uldash" || word == "ulldash" || word == "ulthdash")
        return Underline::Dash;
    if (word == "ulwave" || word == "ulhwave" || word == "ululdbwave")
        return Underline::Wave;
    return Underline::Single;
}

// Character properties of one group. appendText compares them with == to decide when a run of text
// ends, so each field added here splits runs when it changes.
struct CharState
{
    int font = -1; // -1: the default font
    // In half-points as \fs gives them: 24 is 12 points.
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    Underline underline = Underline::None;
    bool strike = false;
    bool doubleStrike = false;
    bool caps = false;
    bool smallCaps = false;
    bool hidden = false;
    int fg = 0; // colour table index; 0 is "auto"
    int bg = 0;
    int valign = 0; // 1 super, 2 sub
    QString href;
    bool operator==(const CharState&) const = default;
};

// Paragraph properties are held once for the parser, not per group: closing a group does not
// restore them, and only \pard resets them.
struct ParaState
{
    int align = 0; // 0 left, 1 centre, 2 right, 3 justify
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;
    bool slmult = false;
    QList<QTextOption::Tab> tabs;
    QString leaders; // one per tab: '.', '-', '_', '=' or ' '
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
    char16_t nextLeader = u' ';
    int outline = 0; // heading level: \outlinelevel + 1
    bool pageBreakBefore = false;
    int cbpat = 0;
    bool intbl = false;
    int ls = 0;
    int ilvl = 0;
    int pnKind = 0; // old-style list: 1 bullet, 2 numbered
    QTextListFormat::Style pnStyle = QTextListFormat::ListDecimal;
};

// One entry of the group stack. openGroup copies the parent's entry, so dest, chr and uc are
// inherited, while the flags and keepAs below are reset for the new group.
struct Group
{
    Dest dest = Dest::Text;
    CharState chr;
    int uc = 1;
    // The root flags mark the group that opened a picture, field or shape, so its close finishes
    // that item once, and child groups do not.
    bool pictRoot = false;
    bool fieldRoot = false;
    bool shapeRoot = false;
    const char* start = nullptr; // the group's "{" in the input
    QByteArray keepAs; // kept as it stands: "fonttbl", "colortbl" or the name of a header or footer
    bool starred = false; // the group began with \*
    bool first = true; // no control word seen yet
};

struct Font
{
    QString name;
};

struct ListLevel
{
    int nfc = 0;
    int startAt = 1;
    QString text; // \leveltext as read: its length, then the text with level numbers as characters 0..8
};

struct Picture
{
    QString kind;
    int kindParam = -1;
    QByteArray data;
    // The first hex digit of a byte still waiting for its second, or -1 when none is waiting;
    // pairs can span text tokens.
    int hexHigh = -1;
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
};

// The target of a HYPERLINK field instruction, or an empty text for any other field.
QString hyperlinkTarget(const QString& instruction)
{
    // Example: HYPERLINK "a b" \l top gives parts "a b", "\l" and "top", and the result "a b#top".
    // mid(9) drops the nine letters of HYPERLINK.
    QString s = instruction.trimmed();
    if (!s.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
        return QString();
    s = s.mid(9);
    QStringList parts;
    int i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i].isSpace())
            ++i;
        if (i >= s.size())
            break;
        QString part;
        if (s[i] == u'"') {
            ++i;
            while (i < s.size() && s[i] != u'"') {
                // Inside quotes a backslash escapes only a following backslash or quote; any other
                // backslash is kept as it stands.
                if (s[i] == u'\\' && i + 1 < s.size() && (s[i + 1] == u'\\' || s[i + 1] == u'"'))
                    ++i;
                part += s[i++];
            }
            // Steps past the closing quote; when the quote is missing, i is already at the end.
            ++i;
        } else {
            while (i < s.size() && !s[i].isSpace())
                part += s[i++];
        }
        parts << part;
    }
    QString url;
    QString anchor;
    for (int k = 0; k < parts.size(); ++k) {
        const QString& p = parts[k];
        // Only two-character switches are looked at. A switch other than \l, \o or \t is ignored
        // without consuming the part that follows it.
        if (p.startsWith(u'\\') && p.size() == 2) {
            if (p[1] == u'l' && k + 1 < parts.size())
                anchor = parts[++k];
            else if (p[1] == u'o' || p[1] == u't')
                ++k; // tool tip and target frame take an argument we do not keep
            continue;
        }
        // The first part that is not a switch is the URL; later ones are dropped.
        if (url.isEmpty())
            url = p;
    }
    if (!anchor.isEmpty())
        url += u'#' + anchor;
    return url;
}

// Reads the token stream once, keeping a stack of groups, and writes text, blocks, lists, tables
// and pictures into the document through one cursor. Text goes through two buffers: raw code-page
// bytes in m_bytes, decoded into m_text, which is inserted as one run whenever its character state
// changes.
class Parser
{
public:
    Parser(const QByteArray& data, QTextDocument* doc, bool textOnly)
        : m_textOnly(textOnly)
        , m_tok(data)
        , m_doc(doc)
        , m_cursor(doc)
        , m_tables(doc)
    {
    }

    bool run(QString* error);
    // The callback gets the bytes read so far and the total; returning false stops the read with
    // an error.
    void setProgress(const std::function<bool(qint64, qint64)>& progress) { m_progress = progress; }

private:
    Group& top() { return m_groups.back(); }
    void openGroup();
    void closeGroup();
    QByteArray standAlone(const QByteArray& name, const QByteArray& raw) const;
    void insertFootnote(const QByteArray& raw);
    void controlWord(const RtfToken& t);
    void controlSymbol(char c);
    void text(std::string_view run);
    void hexByte(unsigned char b);
    bool destination(Kw kw, const RtfToken& t);
    void charFormat(Kw kw, const RtfToken& t);
    bool paraFormat(Kw kw, const RtfToken& t);
    void pictureWord(Kw kw, const RtfToken& t);

    // Text output
    void appendText(const QString& s);
    void appendChar(char16_t c);
    void flushBytes();
    void flushText();
    QTextCharFormat charFormatFor(const CharState& st);
    void ensureContext();
    void endParagraph();
    QTextBlockFormat blockFormat() const;
    void applyList();
    QTextList* listFor(int ls, int ilvl);
    QTextList* pnList();
    void insertPicture();
    QColor color(int index) const;

    bool m_textOnly;
    RtfTokenizer m_tok;
    QTextDocument* m_doc;
    QTextCursor m_cursor;
    RtfTableBuilder m_tables;
    std::vector<Group> m_groups;
    // While above zero, the number of groups open past kMaxDepth; every token is discarded until
    // they close again.
    int m_overflow = 0;
    // Set by \* as the first thing in a group and consumed by the next control word, which then
    // may mark an unknown destination to skip.
    bool m_pendingStar = false;
    // A paragraph has ended but its successor's block is not inserted yet; ensureContext inserts
    // it when content comes, so no empty block trails the document.
    bool m_needBlock = false;
    // Set by ensureContext once anything has been placed in the document; the page setup is only
    // collected while this is false.
    bool m_sawContent = false;
    // Once set, the table cell limit was reached and every later \intbl paragraph is read as a
    // plain paragraph.
    bool m_plainTables = false;
    bool m_pageBreak = false; // the next paragraph starts a page
    QByteArray m_pageSetup;
    // Headers and footers as they stand, and what they need of the document's header to be read alone.
    std::vector<std::pair<QByteArray, QByteArray>> m_parts;
    // The raw font and colour table groups and the \ansicpg word, kept for standAlone to give
    // headers, footers and footnotes their own RTF header.
    QByteArray m_rawFontTable;
    QByteArray m_rawColorTable;
    QByteArray m_rawCodePage;
    int m_footnotes = 0;

    // header
    DocumentCodePages m_codePages;
    std::map<int, Font> m_fonts;
    int m_curFont = 0;
    QString m_fontName;
    std::vector<QColor> m_colors;
    int m_r = -1, m_g = -1, m_b = -1;

    // text waiting for output
    QByteArray m_bytes;
    // The font whose code page decodes m_bytes; bytes of different fonts are decoded separately.
    int m_bytesFont = -1;
    QString m_text;
    // The character state m_text will be inserted with.
    CharState m_textState;

    ParaState m_para;
    // Instructions of the fields open now, innermost last, so a \fldrslt reads the instruction of
    // its own field.
    std::vector<QString> m_fields;

    // lists
    std::map<int, std::vector<ListLevel>> m_lists; // listid -> levels
    int m_curListId = 0;
    std::vector<ListLevel> m_curLevels;
    ListLevel m_curLevel;
    std::map<int, int> m_overrides; // ls -> listid
    int m_curOverrideList = 0;
    // The Qt list for each (\ls, \ilvl) pair. QPointer lets a list object that has gone away be
    // seen as null and made again.
    std::map<std::pair<int, int>, QPointer<QTextList>> m_listObjects;
    QPointer<QTextList> m_pnList;
    int m_listItems = 0;
    // Kind and style of m_pnList, so old-style paragraphs keep joining one list only while both
    // match.
    int m_pnListKind = 0;
    QTextListFormat::Style m_pnListStyle = QTextListFormat::ListDecimal;

    Picture m_pict;
    int m_pictCount = 0;
    QStringList m_pendingBookmarks; // names of bookmarks that start at the next character
    QString m_bookmarkName;
    QString m_shapePropertyName;
    bool m_shapeHasResult = false;
    // The picture of the current floating shape, held until the shape's group closes.
    std::optional<QTextImageFormat> m_shapePicture;
    std::function<bool(qint64, qint64)> m_progress;
};

bool Parser::run(QString* error)
{
    // Taken before the document start is read, so progress is measured over all the bytes.
    const qint64 total = m_tok.remaining();
    if (!m_tok.readDocumentStart()) {
        *error = RtfReader::tr("The text is not an RTF document.");
        return false;
    }
    // The bottom group stands for the document's outer group; first is false so a \* there is not
    // taken as the start of a destination.
    m_groups.push_back(Group());
    top().first = false;
    bool closed = false;
    for (unsigned tokens = 1;; ++tokens) {
        // Checked every 8192 tokens so the callback costs little on large documents.
        if (m_progress && tokens % 8192 == 0 && !m_progress(total - m_tok.remaining(), total)) {
            *error = RtfReader::tr("The reading was stopped.");
            return false;
        }
        RtfToken t = m_tok.next();
        if (t.kind == RtfToken::End)
            break;
        if (m_overflow > 0) {
            if (t.kind == RtfToken::GroupOpen)
                ++m_overflow;
            else if (t.kind == RtfToken::GroupClose)
                --m_overflow;
            else if (t.kind == RtfToken::ControlWord && t.word == "bin" && t.param > 0)
                m_tok.takeBinary(t.param);
            continue;
        }
        if (t.kind == RtfToken::GroupOpen) {
            openGroup();
            continue;
        }
        if (t.kind == RtfToken::GroupClose) {
            // A closing brace with only the outer group left ends the document; anything after it
            // is not read.
            if (m_groups.size() == 1) {
                closed = true;
                break;
            }
            closeGroup();
            continue;
        }
        switch (t.kind) {
        case RtfToken::ControlWord: controlWord(t); break;
        case RtfToken::ControlSymbol: controlSymbol(t.symbol); break;
        case RtfToken::HexByte: hexByte(t.byte); break;
        case RtfToken::Text: text(t.word); break;
        default: break;
        }
    }
    // A truncated document still closes its open groups, so pictures, fonts, fields and lists
    // opened in them are finished.
    while (m_groups.size() > 1)
        closeGroup();
    // Bytes are decoded into the text buffer before it is inserted, in this order.
    flushBytes();
    flushText();
    if (m_tables.isOpen()) {
        m_tables.close(&m_cursor);
        m_needBlock = false;
    }
    // Gives the last paragraph its format, unless a \par has just done so.
    if (!m_needBlock && m_sawContent)
        endParagraph();
    if (!m_pageSetup.isEmpty() || !m_parts.empty()) {
        QTextFrameFormat ff = m_doc->rootFrame()->frameFormat();
        if (!m_pageSetup.isEmpty())
            ff.setProperty(DocumentPageSetup, m_pageSetup);
        if (!m_parts.empty()) {
            // Each part as an RTF document of its own: the header's tables, then the part's content.
            QList<QByteArray> parts;
            for (const auto& [name, raw] : m_parts)
                parts << name << standAlone(name, raw);
            ff.setProperty(DocumentParts, QVariant::fromValue(parts));
        }
        m_doc->rootFrame()->setFrameFormat(ff);
    }
    // The content read before the end stays in the document even when false is returned.
    if (!closed) {
        *error = RtfReader::tr("Line %1: the RTF document ends before its last group is closed.").arg(m_tok.line());
        return false;
    }
    return true;
}

void Parser::openGroup()
{
    // Past kMaxDepth the group is not pushed; m_overflow takes over until it and its children
    // close.
    if (static_cast<int>(m_groups.size()) >= kMaxDepth) {
        m_overflow = 1;
        return;
    }
    // Bytes read so far are decoded in the font of the group they were written in, before the new
    // group can change it.
    flushBytes();
    Group g = top();
    g.pictRoot = false;
    g.fieldRoot = false;
    g.shapeRoot = false;
    // position() is just after the brace the tokenizer returned, so start points at that "{", and
    // closeGroup can copy the group as written.
    g.start = m_tok.position() - 1;
    g.keepAs.clear();
    g.starred = false;
    g.first = true;
    m_groups.push_back(g);
}

// Wraps a header, footer or footnote group as an RTF document of its own. Example: name "header"
// and raw "{\header \b Hi\b0}" give the content "\b Hi\b0", written after "{\rtf1\ansi", the code
// page, \deff, and the font and colour tables read so far.
QByteArray Parser::standAlone(const QByteArray& name, const QByteArray& raw) const
{
    // The content: after the name and the space that ends it, before the closing brace.
    qsizetype from = raw.indexOf(name) + name.size();
    if (from < raw.size() && raw[from] == ' ')
        ++from;
    const qsizetype to = raw.endsWith('}') ? raw.size() - 1 : raw.size();
    return "{\\rtf1\\ansi" + m_rawCodePage + "\\deff" + QByteArray::number(m_codePages.defaultFont()) + m_rawFontTable + m_rawColorTable
         + raw.mid(from, to - from) + "}";
}

void Parser::insertFootnote(const QByteArray& raw)
{
    // The mark: the footnote's number, raised, in the format of the text around it.
    ensureContext();
    flushText();
    // The footnote group is still on top while it closes, so the group below it has the character
    // state of the text around the mark.
    QTextCharFormat f = charFormatFor(m_groups[m_groups.size() - 2].chr);
    f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    f.setProperty(FootnoteContent, standAlone("footnote", raw));
    // Marks are numbered 1, 2, 3 in the order their footnotes close.
    m_cursor.insertText(QString::number(++m_footnotes), f);
}

void Parser::closeGroup()
{
    flushBytes();
    // A copy: the group is popped at the end, after insertFootnote and insertPicture may have used
    // the stack.
    Group g = top();
    if (!g.keepAs.isEmpty() && g.start) {
        // From the opening brace to just past the closing one; for kept parts, groups of 1 MiB or
        // more are dropped.
        const QByteArray raw(g.start, m_tok.position() - g.start);
        if (g.keepAs == "fonttbl")
            m_rawFontTable = raw;
        else if (g.keepAs == "colortbl")
            m_rawColorTable = raw;
        else if (g.keepAs == "footnote")
            insertFootnote(raw);
        else if (raw.size() < (1 << 20))
            m_parts.push_back({g.keepAs, raw});
    }
    // The last font entry in the table may lack its semicolon; its name is saved here.
    if (g.dest == Dest::FontTable && !m_fontName.isEmpty()) {
        m_fonts[m_curFont].name = m_fontName.trimmed();
        m_fontName.clear();
    }
    if (g.pictRoot)
        insertPicture();
    // The name is complete once its group closes; at most 64 names wait for the next character.
    if (g.dest == Dest::BookmarkName && !m_bookmarkName.trimmed().isEmpty() && m_pendingBookmarks.size() < 64) {
        m_pendingBookmarks << m_bookmarkName.trimmed();
        m_bookmarkName.clear();
    }
    // Checked before m_shapePicture is reset below; a shape with a \shprslt shows that result
    // instead, which is read as ordinary text.
    if (g.shapeRoot && m_shapePicture && !m_shapeHasResult && m_groups.size() > 1
        && m_groups[m_groups.size() - 2].dest == Dest::Text) {
        // A floating picture without a drawn result: shown in the text where the shape stands.
        ensureContext();
        flushText();
        m_cursor.insertImage(*m_shapePicture);
    }
    if (g.shapeRoot)
        m_shapePicture.reset();
    if (g.fieldRoot && !m_fields.empty())
        m_fields.pop_back();
    // A level is added to its list only when its parent group is a \list, matching the checks in
    // destination().
    if (g.dest == Dest::ListLevel && m_groups.size() > 1 && m_groups[m_groups.size() - 2].dest == Dest::List) {
        m_curLevels.push_back(m_curLevel);
        m_curLevel = ListLevel();
    }
    if (g.dest == Dest::List && m_groups.size() > 1 && m_groups[m_groups.size() - 2].dest == Dest::ListTable) {
        m_lists[m_curListId] = m_curLevels;
        m_curLevels.clear();
        m_curListId = 0;
    }
    m_groups.pop_back();
    // A \* left unused by the closing group must not apply to a word in the parent group.
    m_pendingStar = false;
}

// Returns true when the word was taken as a destination. On false, controlWord goes on to treat it
// as an ordinary word, or skips the group when it began with \*.
bool Parser::destination(Kw kw, const RtfToken& t)
{
    Group& g = top();
    switch (kw) {
    case Kw::FontTbl:
        g.dest = Dest::FontTable;
        g.keepAs = "fonttbl";
        return true;
    case Kw::HeaderFooter:
        // Not shown; kept with the tables it needs, to be written back.
        g.dest = Dest::Skip;
        // Only headers and footers at the document's top level are kept, at most 16;
        // m_groups.size() == 2 means the document group and this one.
        if (m_groups.size() == 2 && m_parts.size() < 16)
            g.keepAs = QByteArray(t.word.data(), static_cast<qsizetype>(t.word.size()));
        return true;
    case Kw::Footnote:
        // Not shown; kept on its mark in the text, to be written back.
        if (g.dest == Dest::Text && m_groups.size() > 1 && m_footnotes < 1000)
            g.keepAs = "footnote";
        g.dest = Dest::Skip;
        return true;
    case Kw::ColorTbl:
        g.keepAs = "colortbl";
        g.dest = Dest::ColorTable;
        // A later colour table replaces the earlier colours.
        m_colors.clear();
        return true;
    case Kw::Pict:
        g.dest = Dest::Picture;
        g.pictRoot = true;
        m_pict = Picture();
        return true;
    case Kw::Field:
        g.fieldRoot = true;
        // Pushes an empty instruction that \fldinst text fills; the field's root group pops it on
        // close.
        m_fields.emplace_back();
        return true;
    case Kw::FldInst: g.dest = Dest::FieldInst; return true;
    case Kw::FldRslt:
        g.dest = Dest::Text;
        if (!m_fields.empty()) {
            QString href = hyperlinkTarget(m_fields.back());
            if (!href.isEmpty())
                g.chr.href = href;
        }
        return true;
    case Kw::ListTable: g.dest = Dest::ListTable; return true;
    case Kw::List:
        // \list, \listlevel, \leveltext, \listoverride, \sp, \sn and \sv count only inside their
        // parent destination; elsewhere they are ordinary words.
        if (g.dest != Dest::ListTable)
            return false;
        g.dest = Dest::List;
        m_curLevels.clear();
        return true;
    case Kw::ListLevel:
        if (g.dest != Dest::List)
            return false;
        g.dest = Dest::ListLevel;
        m_curLevel = ListLevel();
        return true;
    case Kw::LevelText:
        if (g.dest != Dest::ListLevel)
            return false;
        g.dest = Dest::LevelText;
        return true;
    case Kw::ListOverrideTable: g.dest = Dest::ListOverrideTable; return true;
    case Kw::ListOverride:
        if (g.dest != Dest::ListOverrideTable)
            return false;
        g.dest = Dest::ListOverride;
        m_curOverrideList = 0;
        return true;
    case Kw::Pn:
        g.dest = Dest::Pn;
        return true;
    case Kw::ShpPict:
    case Kw::Result:
        return true; // containers whose content is read as usual
    case Kw::BkmkStart:
        g.dest = Dest::BookmarkName;
        m_bookmarkName.clear();
        return true;
    case Kw::Shp:
        if (g.dest != Dest::Text)
            return false;
        g.shapeRoot = true;
        m_shapeHasResult = false;
        m_shapePicture.reset();
        return true;
    case Kw::ShpInst: g.dest = Dest::ShapeInstructions; return true;
    case Kw::Sp:
        if (g.dest != Dest::ShapeInstructions)
            return false;
        g.dest = Dest::ShapeProperty;
        m_shapePropertyName.clear();
        return true;
    case Kw::Sn:
        if (g.dest != Dest::ShapeProperty)
            return false;
        g.dest = Dest::ShapeName;
        return true;
    case Kw::Sv:
        if (g.dest != Dest::ShapeProperty)
            return false;
        // The \sn group has closed before \sv, so the property name is complete; only the "pib"
        // value is read, as a picture.
        g.dest = m_shapePropertyName == QLatin1String("pib") ? Dest::ShapePicture : Dest::Skip;
        return true;
    case Kw::ShpRslt:
        // The shape as the writer drew it for readers without shapes: read as usual, in place of the shape.
        m_shapeHasResult = true;
        return true;
    case Kw::NonShpPict:
    case Kw::SkipDest:
        g.dest = Dest::Skip;
        return true;
    default:
        (void)t;
        return false;
    }
}

// Handles one control word: first as a destination, then by the current destination, then as a
// character, then as paragraph or character format. The order decides which meaning a word has
// where it could have more than one.
void Parser::controlWord(const RtfToken& t)
{
    // Bytes read so far take the format they were written in: the word may change it.
    flushBytes();
    Group& g = top();
    // \* sets first back to true, so wasFirst also holds for the word right after a leading \*.
    const bool wasFirst = g.first;
    g.first = false;
    auto it = keywords().find(t.word);
    const Kw kw = it == keywords().end() ? Kw::None : it->second;
    const bool star = m_pendingStar;
    m_pendingStar = false;

    // Words in skipped groups have no effect; only \bin is consumed so its data is not read as
    // tokens.
    if (g.dest == Dest::Skip) {
        if (kw == Kw::Bin && t.param > 0)
            m_tok.takeBinary(t.param);
        return;
    }
    if (kw >= Kw::FontTbl && kw <= Kw::SkipDest) {
        if (destination(kw, t))
            return;
    }
    if (star && wasFirst) {
        // An unknown destination marked as ignorable.
        g.dest = Dest::Skip;
        return;
    }
    if (kw == Kw::None)
        return;
    if (kw == Kw::Bin) {
        // Binary data is kept only inside a picture; elsewhere it is taken and dropped.
        std::string_view data = m_tok.takeBinary(t.hasParam ? t.param : 0);
        if (g.dest == Dest::Picture)
            m_pict.data.append(data.data(), static_cast<qsizetype>(data.size()));
        return;
    }

    switch (g.dest) {
    case Dest::FontTable:
        // A new \f starts a font entry; the previous name is saved first when its semicolon was
        // missing.
        if (kw == Kw::F) {
            if (!m_fontName.isEmpty()) {
                m_fonts[m_curFont].name = m_fontName.trimmed();
                m_fontName.clear();
            }
            m_curFont = t.param;
            // Creates the entry, so the font exists even when its name stays empty.
            m_fonts[m_curFont];
        } else if (kw == Kw::FCharset) {
            m_codePages.setCharset(m_curFont, t.param);
        } else if (kw == Kw::U) {
            m_fontName += QChar(static_cast<char16_t>(t.param < 0 ? t.param + 65536 : t.param));
            m_tok.skipStandIns(g.uc);
        }
        return;
    case Dest::ColorTable:
        // Components are held until the semicolon in text() adds the colour.
        if (kw == Kw::Red)
            m_r = std::clamp(t.param, 0, 255);
        else if (kw == Kw::Green)
            m_g = std::clamp(t.param, 0, 255);
        else if (kw == Kw::Blue)
            m_b = std::clamp(t.param, 0, 255);
        return;
    case Dest::Picture:
        pictureWord(kw, t);
        return;
    case Dest::List:
        if (kw == Kw::ListId)
            m_curListId = t.param;
        return;
    case Dest::ListLevel:
        if (kw == Kw::LevelNfc || kw == Kw::LevelNfcN)
            m_curLevel.nfc = t.param;
        else if (kw == Kw::LevelStartAt)
            m_curLevel.startAt = std::clamp(t.param, 0, 32767);
        return;
    case Dest::ListOverride:
        if (kw == Kw::ListId)
            m_curOverrideList = t.param;
        else if (kw == Kw::Ls)
            m_overrides[t.param] = m_curOverrideList;
        return;
    case Dest::Pn:
        switch (kw) {
        // A bullet level wins: \pnlvlbody sets numbering only when no kind is set yet.
        case Kw::PnLvlBlt: m_para.pnKind = 1; return;
        case Kw::PnLvlBody:
            if (m_para.pnKind == 0)
                m_para.pnKind = 2;
            return;
        case Kw::PnDec: m_para.pnStyle = QTextListFormat::ListDecimal; return;
        case Kw::PnUcRm: m_para.pnStyle = QTextListFormat::ListUpperRoman; return;
        case Kw::PnLcRm: m_para.pnStyle = QTextListFormat::ListLowerRoman; return;
        case Kw::PnUcLtr: m_para.pnStyle = QTextListFormat::ListUpperAlpha; return;
        case Kw::PnLcLtr: m_para.pnStyle = QTextListFormat::ListLowerAlpha; return;
        default: return;
        }
    case Dest::LevelText:
    case Dest::FieldInst:
    case Dest::Text:
        break;
    default:
        return;
    }

    // Words that carry characters, in every text-bearing destination.
    switch (kw) {
    case Kw::Uc: g.uc = std::clamp(t.param, 0, 10); return;
    case Kw::U:
        appendChar(static_cast<char16_t>(t.param < 0 ? t.param + 65536 : t.param));
        m_tok.skipStandIns(g.uc);
        return;
    case Kw::Tab: appendChar(u'\t'); return;
    case Kw::EmDash: appendChar(0x2014); return;
    case Kw::EnDash: appendChar(0x2013); return;
    case Kw::Bullet: appendChar(0x2022); return;
    case Kw::LQuote: appendChar(0x2018); return;
    case Kw::RQuote: appendChar(0x2019); return;
    case Kw::LDblQuote: appendChar(0x201C); return;
    case Kw::RDblQuote: appendChar(0x201D); return;
    case Kw::EmSpace: appendChar(0x2003); return;
    case Kw::EnSpace: appendChar(0x2002); return;
    case Kw::QmSpace: appendChar(0x2005); return;
    case Kw::Zwj: appendChar(0x200D); return;
    case Kw::Zwnj: appendChar(0x200C); return;
    case Kw::LtrMark: appendChar(0x200E); return;
    case Kw::RtlMark: appendChar(0x200F); return;
    case Kw::AnsiCpg:
        // Kept as written so standAlone can repeat it in headers, footers and footnotes.
        m_rawCodePage = "\\ansicpg" + QByteArray::number(t.param);
        m_codePages.setDocumentCodePage(t.word, t.param);
        return;
    case Kw::Ansi:
    case Kw::Mac:
    case Kw::Pc:
    case Kw::Pca: m_codePages.setDocumentCodePage(t.word, t.param); return;
    case Kw::Deff: m_codePages.setDefaultFont(t.param); return;
    default: break;
    }
    if (g.dest == Dest::LevelText) {
        if (kw == Kw::F)
            g.chr.font = t.param;
        return;
    }
    if (g.dest != Dest::Text)
        return;

    switch (kw) {
    case Kw::Par:
        ensureContext();
        // The paragraph that ends takes the paragraph format in force now; the next block is
        // inserted only when content follows.
        endParagraph();
        m_needBlock = true;
        return;
    case Kw::Page:
    case Kw::Sect:
        // A break ends the paragraph it stands in; right after a paragraph's end it adds none.
        if (!m_needBlock && m_sawContent) {
            ensureContext();
            endParagraph();
            m_needBlock = true;
        }
        if (kw == Kw::Page)
            m_pageBreak = true;
        return;
    case Kw::PageSetup:
        // The page and section setup given before the text, written back as it came.
        if (!m_sawContent && m_pageSetup.size() < 2048) {
            m_pageSetup += '\\';
            m_pageSetup.append(t.word.data(), static_cast<qsizetype>(t.word.size()));
            if (t.hasParam)
                m_pageSetup += QByteArray::number(t.param);
        }
        return;
    case Kw::Line: appendChar(QChar::LineSeparator); return;
    case Kw::Cell:
    case Kw::NestCell:
        flushBytes();
        if (kw == Kw::NestCell) {
            appendChar(u'\t');
            return;
        }
        // ensureContext may open the table or its cell for an \intbl paragraph, so isOpen is
        // checked after it.
        ensureContext();
        if (!m_tables.isOpen()) {
            // a cell outside a table (or beyond the cell limit): its text and a tab
            appendChar(u'\t');
            return;
        }
        // The cell's paragraph is formatted, then the builder moves on; no new block is asked for,
        // as the next cell is entered by ensureContext.
        endParagraph();
        m_tables.nextCell();
        return;
    case Kw::Row:
        flushBytes();
        flushText();
        if (m_tables.isOpen()) {
            m_tables.endRow();
        } else if (m_plainTables) {
            ensureContext();
            endParagraph();
            m_needBlock = true;
        }
        return;
    case Kw::NestRow:
        appendChar(QChar::LineSeparator);
        return;
    case Kw::TrowD:
        // \trowd starts the definition of a new row; the \cellx words after it add its cells.
        m_tables.rowDefinition().clear();
        return;
    // Cell edges may lie far beyond the page (tables sized in percent): the builder scales the row.
    case Kw::TrLeft: m_tables.rowDefinition().left = std::clamp(t.param, -kMaxCellEdge, kMaxCellEdge); return;
    case Kw::CellX: m_tables.rowDefinition().addCell(std::clamp(t.param, -kMaxCellEdge, kMaxCellEdge)); return;
    // Merge and shading words set flags on the row definition's pending cell.
    case Kw::ClMgf: m_tables.rowDefinition().pending.hFirst = true; return;
    case Kw::ClMrg: m_tables.rowDefinition().pending.hMerge = true; return;
    case Kw::ClVmgf: m_tables.rowDefinition().pending.vFirst = true; return;
    case Kw::ClVmrg: m_tables.rowDefinition().pending.vMerge = true; return;
    case Kw::ClCbPat: m_tables.rowDefinition().pending.shade = color(t.param); return;
    case Kw::F: // the default font as a text font: handled below
    default: break;
    }
    if (paraFormat(kw, t))
        return;
    charFormat(kw, t);
}

void Parser::charFormat(Kw kw, const RtfToken& t)
{
    CharState& c = top().chr;
    // A word without a number, or with a number other than 0, turns the property on: \b and \b1
    // set bold, \b0 clears it.
    const bool on = !t.hasParam || t.param != 0;
    switch (kw) {
    case Kw::Plain: {
        // \plain resets every character property but the link, so text after it inside a field
        // result stays a link.
        QString href = c.href;
        c = CharState();
        c.href = href;
        break;
    }
    case Kw::F: c.font = t.param; break;
    case Kw::B: c.bold = on; break;
    case Kw::I: c.italic = on; break;
    case Kw::Ul: c.underline = on ? underlineFor(t.word) : Underline::None; break;
    case Kw::UlNone: c.underline = Underline::None; break;
    case Kw::Strike:
        c.strike = on;
        c.doubleStrike = false;
        break;
    case Kw::StrikeD:
        c.strike = on;
        c.doubleStrike = on;
        break;
    case Kw::Caps: c.caps = on; break;
    case Kw::SCaps: c.smallCaps = on; break;
    // \fs without a number gives 12 points; the range 2..3276 half-points is 1..1638 points.
    case Kw::Fs: c.halfPoints = std::clamp(t.hasParam ? t.param : 24, 2, 3276); break;
    case Kw::Cf: c.fg = t.param; break;
    case Kw::Cb:
    case Kw::Highlight:
    case Kw::ChCbPat: c.bg = t.param; break;
    case Kw::Super: c.valign = on ? 1 : 0; break;
    case Kw::Sub: c.valign = on ? 2 : 0; break;
    case Kw::NoSuperSub: c.valign = 0; break;
    // raised and lowered text (LibreOffice writes these in place of \super and \sub)
    case Kw::Up: c.valign = (t.hasParam ? t.param : 6) > 0 ? 1 : 0; break;
    case Kw::Dn: c.valign = (t.hasParam ? t.param : 6) > 0 ? 2 : 0; break;
    case Kw::V: c.hidden = on; break;
    default: break;
    }
}

bool Parser::paraFormat(Kw kw, const RtfToken& t)
{
    ParaState& p = m_para;
    switch (kw) {
    // \pard also clears tab stops, table membership and list membership.
    case Kw::Pard: p = ParaState(); return true;
    case Kw::Ql: p.align = 0; return true;
    case Kw::Qc: p.align = 1; return true;
    case Kw::Qr: p.align = 2; return true;
    case Kw::Qj: p.align = 3; return true;
    case Kw::Li: p.li = clampTwips(t.param); return true;
    case Kw::Ri: p.ri = clampTwips(t.param); return true;
    case Kw::Fi: p.fi = clampTwips(t.param); return true;
    case Kw::Sb: p.sb = clampTwips(t.param); return true;
    case Kw::Sa: p.sa = clampTwips(t.param); return true;
    case Kw::Sl: p.sl = clampTwips(t.param); return true;
    case Kw::SlMult: p.slmult = t.param != 0; return true;
    case Kw::Tqr: p.nextTabType = QTextOption::RightTab; return true;
    case Kw::Tqc: p.nextTabType = QTextOption::CenterTab; return true;
    case Kw::Tqdec: p.nextTabType = QTextOption::DelimiterTab; return true;
    case Kw::Tx:
        // Tab type and leader are set by the \tq and \tl words before each \tx and reset after it;
        // tabs past 64 are dropped. leaders stays one character per tab.
        if (p.tabs.size() < 64) {
            QTextOption::Tab tab(twipsToPixels(clampTwips(t.param)), p.nextTabType,
                                 p.nextTabType == QTextOption::DelimiterTab ? QChar(u'.') : QChar());
            p.tabs.append(tab);
            p.leaders += QChar(p.nextLeader);
        }
        p.nextTabType = QTextOption::LeftTab;
        p.nextLeader = u' ';
        return true;
    case Kw::TlDot: p.nextLeader = u'.'; return true;
    case Kw::TlHyph: p.nextLeader = u'-'; return true;
    case Kw::TlUl:
    case Kw::TlTh: p.nextLeader = u'_'; return true;
    case Kw::TlEq: p.nextLeader = u'='; return true;
    case Kw::PageBb: p.pageBreakBefore = t.param != 0 || !t.hasParam; return true;
    // \outlinelevel0 to \outlinelevel8 give heading levels 1 to 9; other values give no heading.
    case Kw::OutlineLevel: p.outline = t.param >= 0 && t.param < 9 ? t.param + 1 : 0; return true;
    case Kw::CbPat: p.cbpat = t.param; return true;
    case Kw::InTbl: p.intbl = true; return true;
    case Kw::Ls: p.ls = t.param; return true;
    case Kw::Ilvl: p.ilvl = std::clamp(t.param, 0, 8); return true;
    default: return false;
    }
}

void Parser::pictureWord(Kw kw, const RtfToken& t)
{
    switch (kw) {
    case Kw::PngBlip: m_pict.kind = QStringLiteral("pngblip"); break;
    case Kw::JpegBlip: m_pict.kind = QStringLiteral("jpegblip"); break;
    case Kw::EmfBlip: m_pict.kind = QStringLiteral("emfblip"); break;
    case Kw::MacPict: m_pict.kind = QStringLiteral("macpict"); break;
    // The kind keeps the word's number, e.g. \wmetafile8 gives "wmetafile8"; \wmetafile alone
    // gives "wmetafile1".
    case Kw::PmMetafile: m_pict.kind = QStringLiteral("pmmetafile%1").arg(t.param); break;
    case Kw::WMetafile: m_pict.kind = QStringLiteral("wmetafile%1").arg(t.hasParam ? t.param : 1); break;
    case Kw::DiBitmap: m_pict.kind = QStringLiteral("dibitmap%1").arg(t.param); break;
    case Kw::WBitmap: m_pict.kind = QStringLiteral("wbitmap%1").arg(t.param); break;
    case Kw::PicW: m_pict.picw = std::max(0, t.param); break;
    case Kw::PicH: m_pict.pich = std::max(0, t.param); break;
    case Kw::PicWGoal: m_pict.goalw = std::max(0, t.param); break;
    case Kw::PicHGoal: m_pict.goalh = std::max(0, t.param); break;
    // Scales are percentages, held from 1 to 10000.
    case Kw::PicScaleX: m_pict.scalex = std::clamp(t.param, 1, 10000); break;
    case Kw::PicScaleY: m_pict.scaley = std::clamp(t.param, 1, 10000); break;
    default: break;
    }
}

void Parser::controlSymbol(char c)
{
    Group& g = top();
    const bool wasFirst = g.first;
    g.first = false;
    if (c == '*') {
        if (wasFirst) {
            // \* counts only as the first thing in a group; first stays true so the next control
            // word can start an ignorable destination.
            g.first = true;
            g.starred = true;
            m_pendingStar = true;
        }
        return;
    }
    switch (c) {
    // Escaped braces and backslashes go through text(), so they join any pending code-page bytes
    // in the same order.
    case '\\': text("\\"); return;
    case '{': text("{"); return;
    case '}': text("}"); return;
    // \~ is a no-break space, \- a soft hyphen, \_ a non-breaking hyphen.
    case '~': appendChar(0x00A0); return;
    case '-': appendChar(0x00AD); return;
    case '_': appendChar(0x2011); return;
    case '|':
    case ':':
    default: return;
    }
}

void Parser::hexByte(unsigned char b)
{
    Group& g = top();
    g.first = false;
    if (g.dest == Dest::Picture) {
        // \'hh in picture data is a byte as well
        m_pict.data.append(static_cast<char>(b));
        return;
    }
    if (g.dest == Dest::Skip)
        return;
    // In the font table the bytes are the name of the font being defined, in that font's charset.
    const int font = g.dest == Dest::FontTable ? m_curFont : g.chr.font;
    // A byte in a different font ends the bytes collected so far, which are decoded in their own
    // font's code page.
    if (!m_bytes.isEmpty() && m_bytesFont != font)
        flushBytes();
    m_bytesFont = font;
    m_bytes.append(static_cast<char>(b));
}

// Routes a run of plain bytes by destination: picture hex digits, colour table separators, font
// names, or text to decode.
void Parser::text(std::string_view run)
{
    Group& g = top();
    switch (g.dest) {
    case Dest::Picture:
        if (m_textOnly)
            return;
        // Characters other than hex digits, such as line breaks, are ignored; e.g. "4f" becomes
        // the byte 0x4F.
        for (char ch : run) {
            int v = -1;
            if (ch >= '0' && ch <= '9')
                v = ch - '0';
            else if (ch >= 'a' && ch <= 'f')
                v = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F')
                v = ch - 'A' + 10;
            if (v < 0)
                continue;
            if (m_pict.hexHigh < 0) {
                m_pict.hexHigh = v;
            } else {
                m_pict.data.append(static_cast<char>(m_pict.hexHigh * 16 + v));
                m_pict.hexHigh = -1;
            }
        }
        return;
    case Dest::ColorTable:
        for (char ch : run) {
            if (ch == ';') {
                // An entry without any component, such as the leading ";", is an invalid colour,
                // which color() and charFormatFor take as automatic; a missing component counts as
                // 0.
                m_colors.push_back(m_r < 0 && m_g < 0 && m_b < 0
                                       ? QColor()
                                       : QColor(std::max(m_r, 0), std::max(m_g, 0), std::max(m_b, 0)));
                m_r = m_g = m_b = -1;
            }
        }
        return;
    case Dest::FontTable:
        // A name in a double-byte charset may have a trail byte that looks like ASCII: bytes after
        // a \'hh stay with it until the name ends.
        for (char ch : run) {
            if (ch == ';') {
                flushBytes();
                m_fonts[m_curFont].name = m_fontName.trimmed();
                m_fontName.clear();
            } else if (m_bytes.isEmpty() && static_cast<unsigned char>(ch) < 0x80) {
                m_fontName += QLatin1Char(ch);
            } else {
                m_bytesFont = m_curFont;
                m_bytes.append(ch);
            }
        }
        return;
    case Dest::Text:
    case Dest::FieldInst:
    case Dest::LevelText:
    case Dest::BookmarkName:
    case Dest::ShapeName:
        break;
    default:
        return;
    }
    bool ascii = true;
    for (char ch : run)
        if (static_cast<unsigned char>(ch) >= 0x80) {
            ascii = false;
            break;
        }
    // An ASCII run with no bytes waiting is taken as it stands; otherwise it may be the second
    // byte of a double-byte character, so it joins the bytes and is decoded with them.
    if (ascii && m_bytes.isEmpty()) {
        appendText(QString::fromLatin1(run.data(), static_cast<qsizetype>(run.size())));
        return;
    }
    // Bytes of the code page written as they are (or the second byte of a double-byte character).
    if (!m_bytes.isEmpty() && m_bytesFont != g.chr.font)
        flushBytes();
    m_bytesFont = g.chr.font;
    m_bytes.append(run.data(), static_cast<qsizetype>(run.size()));
}

void Parser::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    QStringDecoder* dec = m_codePages.decoderFor(m_bytesFont);
    // The buffer is emptied before appendText runs, so the decoded text is added once.
    QByteArray bytes = m_bytes;
    m_bytes.clear();
    appendText(dec->decode(bytes));
}

void Parser::appendChar(char16_t c)
{
    flushBytes();
    appendText(QString(QChar(c)));
}

void Parser::appendText(const QString& s)
{
    Group& g = top();
    // Instruction text stops growing at 4096 characters, level text at 64, names at 256.
    if (g.dest == Dest::FieldInst) {
        if (!m_fields.empty() && m_fields.back().size() < 4096)
            m_fields.back() += s;
        return;
    }
    if (g.dest == Dest::FontTable) {
        m_fontName += s;
        return;
    }
    if (g.dest == Dest::LevelText) {
        if (m_curLevel.text.size() < 64)
            m_curLevel.text += s;
        return;
    }
    if (g.dest == Dest::BookmarkName || g.dest == Dest::ShapeName) {
        QString& name = g.dest == Dest::BookmarkName ? m_bookmarkName : m_shapePropertyName;
        if (name.size() < 256)
            name += s;
        return;
    }
    // Hidden text (\v) and text of other destinations is dropped.
    if (g.dest != Dest::Text || g.chr.hidden)
        return;
    // Called before the text is added: a new block or table cell may start here, and ensureContext
    // inserts the text waiting for the old position first.
    ensureContext();
    if (!m_text.isEmpty() && !(m_textState == g.chr))
        flushText();
    m_textState = g.chr;
    m_text += s;
}

QColor Parser::color(int index) const
{
    // Index 0 is automatic; it and indices outside the table give an invalid colour, which callers
    // take as no colour.
    if (index <= 0 || index >= static_cast<int>(m_colors.size()))
        return QColor();
    return m_colors[static_cast<size_t>(index)];
}

QTextCharFormat Parser::charFormatFor(const CharState& st)
{
    QTextCharFormat f;
    // Font -1 stands for the document's default font from \deff.
    auto it = m_fonts.find(st.font < 0 ? m_codePages.defaultFont() : st.font);
    if (it != m_fonts.end() && !it->second.name.isEmpty())
        f.setFontFamilies({it->second.name});
    // Half-points to points: 24 gives 12.0.
    f.setFontPointSize(st.halfPoints / 2.0);
    if (st.bold)
        f.setFontWeight(QFont::Bold);
    if (st.italic)
        f.setFontItalic(true);
    switch (st.underline) {
    case Underline::None: break;
    case Underline::Dotted: f.setUnderlineStyle(QTextCharFormat::DotLine); break;
    case Underline::Dash: f.setUnderlineStyle(QTextCharFormat::DashUnderline); break;
    case Underline::Wave: f.setUnderlineStyle(QTextCharFormat::WaveUnderline); break;
    case Underline::Double:
    case Underline::Words:
        // Qt draws these as a single line; the keyword is kept for writing back.
        f.setFontUnderline(true);
        f.setProperty(UnderlineKeyword, QString::fromLatin1(st.underline == Underline::Double ? "uldb" : "ulw"));
        break;
    default: f.setFontUnderline(true); break;
    }
    if (st.strike)
        f.setFontStrikeOut(true);
    if (st.strike && st.doubleStrike)
        f.setProperty(DoubleStrike, true);
    if (st.caps)
        f.setFontCapitalization(QFont::AllUppercase);
    else if (st.smallCaps)
        f.setFontCapitalization(QFont::SmallCaps);
    // fg 0 sets no colour; an index past the end of the table gives black.
    if (QColor c = color(st.fg); c.isValid())
        f.setForeground(c);
    else if (st.fg >= static_cast<int>(m_colors.size()) && st.fg > 0)
        f.setForeground(QColor(Qt::black)); // a colour the table does not have: black, as other readers take it
    if (QColor c = color(st.bg); c.isValid())
        f.setBackground(c);
    if (st.valign == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (st.valign == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (!st.href.isEmpty()) {
        f.setAnchor(true);
        f.setAnchorHref(st.href);
    }
    return f;
}

void Parser::flushText()
{
    if (m_text.isEmpty())
        return;
    const QTextCharFormat f = charFormatFor(m_textState);
    if (!m_pendingBookmarks.isEmpty()) {
        // Bookmarks are names on the character they start at.
        QTextCharFormat named = f;
        named.setAnchorNames(m_pendingBookmarks);
        m_pendingBookmarks.clear();
        // The bookmark names go on the first character only; the rest of the run keeps the plain
        // format.
        m_cursor.insertText(m_text.left(1), named);
        m_text.remove(0, 1);
    }
    if (!m_text.isEmpty())
        m_cursor.insertText(m_text, f);
    m_text.clear();
}

// Puts the cursor where content may go now: into a table cell for \intbl paragraphs, out of the
// table otherwise, or into a new block after a paragraph end. Pending text is inserted before each
// move so it lands where it was read.
void Parser::ensureContext()
{
    bool wantTable = m_para.intbl && !m_plainTables;
    // The cell limit is tested only where a new row would start, so a row already open is finished
    // as a table.
    if (wantTable && (m_tables.isOpen() ? !m_tables.rowOpen() : true) && !m_tables.hasRoomForRow()) {
        // Too many cells: the rest of the tables become plain paragraphs.
        m_plainTables = true;
        wantTable = false;
    }
    // A paragraph without \intbl ends the open table; the cursor is then after it, so no block is
    // needed.
    if (m_tables.isOpen() && !wantTable) {
        flushText();
        m_tables.close(&m_cursor);
        m_needBlock = false;
    }
    if (wantTable) {
        if (!m_tables.isOpen()) {
            flushText();
            // A paragraph that has ended is kept before the table; the table goes after it.
            m_tables.open(&m_cursor);
            m_needBlock = false;
        }
        if (m_tables.needsCell()) {
            flushText();
            m_tables.enterCell(&m_cursor);
            m_needBlock = false;
        }
    }
    if (m_needBlock) {
        flushText();
        m_cursor.insertBlock();
        m_needBlock = false;
    }
    m_sawContent = true;
}

QTextBlockFormat Parser::blockFormat() const
{
    const ParaState& p = m_para;
    QTextBlockFormat bf;
    switch (p.align) {
    case 1: bf.setAlignment(Qt::AlignHCenter); break;
    case 2: bf.setAlignment(Qt::AlignRight); break;
    case 3: bf.setAlignment(Qt::AlignJustify); break;
    default: bf.setAlignment(Qt::AlignLeft); break;
    }
    // List items are indented by the list; \li and \fi are corrected so the indent is not counted
    // twice.
    const bool inList = p.ls > 0 || p.pnKind > 0;
    double left = twipsToPixels(p.li);
    double first = twipsToPixels(p.fi);
    if (inList) {
        // The list's own indent holds the first 40 pixels per level and the hanging marker.
        left = std::max(0.0, left - m_doc->indentWidth() * (p.ilvl + 1));
        // RTF writes list items with a hanging indent, \fi-360 being common; adding 360 twips
        // gives that item a first-line indent of 0.
        first = std::max(0.0, twipsToPixels(p.fi + 360));
    }
    bf.setLeftMargin(left);
    bf.setRightMargin(twipsToPixels(p.ri));
    bf.setTextIndent(first);
    bf.setTopMargin(twipsToPixels(std::max(0, p.sb)));
    bf.setBottomMargin(twipsToPixels(std::max(0, p.sa)));
    if (p.sl != 0) {
        // With \slmult the value is in 240ths of a line: \sl360 gives 150%. Otherwise a negative
        // \sl is an exact height and a positive one a minimum.
        if (p.slmult)
            bf.setLineHeight(std::abs(p.sl) * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        else if (p.sl < 0)
            bf.setLineHeight(twipsToPixels(-p.sl), QTextBlockFormat::FixedHeight);
        else
            bf.setLineHeight(twipsToPixels(p.sl), QTextBlockFormat::MinimumHeight);
    }
    if (!p.tabs.isEmpty())
        bf.setTabPositions(p.tabs);
    if (p.leaders.trimmed().size() > 0)
        bf.setProperty(TabLeaders, p.leaders);
    if (p.outline > 0)
        bf.setHeadingLevel(p.outline);
    // Page breaks before a paragraph are not set inside tables.
    if (p.pageBreakBefore && !p.intbl)
        bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (QColor c = color(p.cbpat); c.isValid())
        bf.setBackground(c);
    return bf;
}

void Parser::endParagraph()
{
    flushText();
    QTextBlockFormat bf = blockFormat();
    // A pending \page break applies to the next paragraph outside a table, once.
    if (m_pageBreak && !m_tables.isOpen()) {
        bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_pageBreak = false;
    }
    m_cursor.setBlockFormat(bf);
    // An empty paragraph keeps the font it was written in, for its height and for typing into it.
    if (m_cursor.block().length() <= 1)
        m_cursor.setBlockCharFormat(charFormatFor(top().chr));
    // The list is applied after the block format, as list membership uses the cursor's current
    // block.
    applyList();
}

QTextList* Parser::listFor(int ls, int ilvl)
{
    // An item ends the lists of deeper levels before it: their numbers start again under the next item.
    for (auto deeper = m_listObjects.upper_bound(std::make_pair(ls, ilvl));
         deeper != m_listObjects.end() && deeper->first.first == ls;)
        deeper = m_listObjects.erase(deeper);
    auto key = std::make_pair(ls, ilvl);
    auto it = m_listObjects.find(key);
    if (it != m_listObjects.end() && it->second)
        return it->second;
    int listId = 0;
    // \ls numbers point to a \listid through the override table; an \ls without an override uses
    // list id 0.
    if (auto o = m_overrides.find(ls); o != m_overrides.end())
        listId = o->second;
    QTextListFormat lf;
    auto l = m_lists.find(listId);
    if (l != m_lists.end() && ilvl < static_cast<int>(l->second.size())) {
        const ListLevel& level = l->second[static_cast<size_t>(ilvl)];
        // A level that is defined in the list table gives its numbering, start and text; any other
        // level gets a disc bullet indented by its level.
        lf = listLevelFormat(level.nfc, level.startAt, level.text, ilvl);
    } else {
        lf.setIndent(ilvl + 1);
        lf.setStyle(QTextListFormat::ListDisc);
    }
    QTextBlock b = m_cursor.block();
    // createList makes the cursor's block the first item of the new list, so the block leaves its
    // old list first.
    if (QTextList* cur = b.textList())
        cur->remove(b);
    QTextList* list = m_cursor.createList(lf);
    m_listObjects[key] = list;
    return list;
}

QTextList* Parser::pnList()
{
    // Bullets (\pnlvlblt) use a disc whatever the number style.
    QTextListFormat::Style style =
        m_para.pnKind == 1 ? QTextListFormat::ListDisc : m_para.pnStyle;
    if (m_pnList && m_pnListKind == m_para.pnKind && m_pnListStyle == style)
        return m_pnList;
    QTextListFormat lf;
    lf.setIndent(1);
    lf.setStyle(style);
    QTextBlock b = m_cursor.block();
    if (QTextList* cur = b.textList())
        cur->remove(b);
    m_pnList = m_cursor.createList(lf);
    m_pnListKind = m_para.pnKind;
    m_pnListStyle = style;
    return m_pnList;
}

void Parser::applyList()
{
    QTextList* want = nullptr;
    // Qt's lists take time in the square of their length: past the limit, items stay plain paragraphs.
    const bool room = m_listItems < kMaxListItems;
    // \ls lists come before old-style \pn numbering when a paragraph has both.
    if (m_para.ls > 0 && room)
        want = listFor(m_para.ls, m_para.ilvl);
    else if (m_para.pnKind > 0 && room)
        want = pnList();
    if (want)
        ++m_listItems;
    // A paragraph without \pn ends the old-style list, so the next \pn paragraph starts a new one.
    if (m_para.pnKind == 0)
        m_pnList = nullptr;
    QTextBlock b = m_cursor.block();
    // The block leaves any list it should not be in, e.g. one it joined through createList
    // elsewhere.
    if (QTextList* cur = b.textList(); cur && cur != want)
        cur->remove(b);
    if (want && b.textList() != want)
        want->add(b);
}

// Decodes the collected picture when its kind can be read, works out its displayed size, and
// either holds it for a floating shape or inserts it into the text. Pictures that cannot be
// decoded become a grey placeholder that keeps their bytes.
void Parser::insertPicture()
{
    if (m_textOnly)
        return;
    Picture& p = m_pict;
    // A picture without a kind word is taken as "wmetafile8".
    if (p.kind.isEmpty())
        p.kind = QStringLiteral("wmetafile8");
    QImage image;
    const char* readerFormat = nullptr;
    QByteArray decodeBytes = p.data;
    if (p.kind == QLatin1String("pngblip"))
        readerFormat = "png";
    else if (p.kind == QLatin1String("jpegblip"))
        readerFormat = "jpeg";
    else if (p.kind.startsWith(QLatin1String("dibitmap")) && p.data.size() >= 40) {
        // A device-independent bitmap: give it the file header a .bmp file has.
        QByteArray header(14, '\0');
        header[0] = 'B';
        header[1] = 'M';
        quint32 size = static_cast<quint32>(p.data.size() + 14);
        // The first two bytes are the low half of the info header's size, read little-endian.
        // Example: 1000 bytes whose header is 40 bytes long give a file size of 1014 and a pixel
        // offset of 54.
        quint32 info = static_cast<quint32>(static_cast<unsigned char>(p.data[0]))
                     | static_cast<quint32>(static_cast<unsigned char>(p.data[1])) << 8;
        quint32 offset = 14 + info;
        for (int i = 0; i < 4; ++i) {
            header[2 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
            header[10 + i] = static_cast<char>((offset >> (8 * i)) & 0xFF);
        }
        decodeBytes = header + p.data;
        readerFormat = "bmp";
    }
    if (readerFormat) {
        QBuffer buf(&decodeBytes);
        buf.open(QIODevice::ReadOnly);
        QImageReader reader(&buf, readerFormat);
        // The size is read from the header before decoding, so pictures above kMaxPicturePixels
        // are never decoded.
        QSize size = reader.size();
        if (size.isValid() && static_cast<qint64>(size.width()) * size.height() <= kMaxPicturePixels)
            image = reader.read();
    }
    double w = 0;
    double h = 0;
    // The goal size in twips comes first, then the decoded pixels, then \picw and \pich; each is
    // scaled by \picscalex and \picscaley.
    if (p.goalw > 0 && p.goalh > 0) {
        w = twipsToPixels(p.goalw) * p.scalex / 100.0;
        h = twipsToPixels(p.goalh) * p.scaley / 100.0;
    } else if (!image.isNull()) {
        w = image.width() * p.scalex / 100.0;
        h = image.height() * p.scaley / 100.0;
    } else if (p.picw > 0 && p.pich > 0) {
        // metafiles measure in hundredths of a millimetre
        w = p.picw / 2540.0 * 96.0 * p.scalex / 100.0;
        h = p.pich / 2540.0 * 96.0 * p.scaley / 100.0;
    }
    w = std::clamp(w, 0.0, kMaxPictureSide);
    h = std::clamp(h, 0.0, kMaxPictureSide);
    if (image.isNull()) {
        // A kind we cannot show: a grey placeholder; the bytes are kept for writing back.
        image = QImage(16, 16, QImage::Format_RGB32);
        image.fill(QColor(0xE0, 0xE0, 0xE0));
        QPainter painter(&image);
        painter.setPen(Qt::gray);
        painter.drawRect(0, 0, 15, 15);
        if (w < 1 || h < 1)
            w = h = 32;
    }
    // Each picture gets its own resource name from a counter, e.g. "rtfpict:1", "rtfpict:2".
    const QString name = QStringLiteral("rtfpict:%1").arg(++m_pictCount);
    m_doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    // The size is set only when a goal size was given or it differs from the image's own pixels,
    // so unscaled pictures keep their natural size.
    if (w >= 1 && h >= 1 && (p.goalw > 0 || image.size() != QSize(qRound(w), qRound(h)))) {
        f.setWidth(w);
        f.setHeight(h);
    }
    f.setProperty(PictureBytes, p.data);
    f.setProperty(PictureKind, p.kind);
    f.setProperty(PictureNativeWidth, p.picw);
    f.setProperty(PictureNativeHeight, p.pich);
    // The group below the picture's own group carries the link of a field result the picture
    // stands in.
    const CharState st = m_groups.size() > 1 ? m_groups[m_groups.size() - 2].chr : top().chr;
    if (!st.href.isEmpty()) {
        f.setAnchor(true);
        f.setAnchorHref(st.href);
    }
    if (m_groups.size() > 1 && m_groups[m_groups.size() - 2].dest == Dest::ShapePicture) {
        // The picture of a floating shape: kept until the shape ends, shown unless the shape has a result.
        m_shapePicture = f;
        m_pict = Picture();
        return;
    }
    // Only pictures of the document text are inserted; pictures in skipped parts are dropped.
    bool inText = m_groups.size() > 1 && m_groups[m_groups.size() - 2].dest == Dest::Text;
    if (!inText)
        return;
    ensureContext();
    flushText();
    m_cursor.insertImage(f);
    m_pict = Picture();
}

} // namespace

bool RtfReader::read(const QByteArray& rtf, QTextDocument* document)
{
    m_error.clear();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    // A byte-order mark or blank lines before the RTF are let pass.
    qsizetype start = rtf.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < rtf.size() && (rtf[start] == ' ' || rtf[start] == '\t' || rtf[start] == '\r' || rtf[start] == '\n'))
        ++start;
    // One edit block for the whole read: inside it Qt does not lay out the paragraph after each insertion,
    // which would make long paragraphs slow to read.
    QTextCursor edit(document);
    edit.beginEditBlock();
    // The parser reads the bytes in place: they must outlive it.
    const QByteArray bytes = start > 0 ? rtf.mid(start) : rtf;
    Parser parser(bytes, document, m_textOnly);
    parser.setProgress(m_progress);
    QString error;
    // A failed read leaves what was read so far in the document; the error is kept in m_error.
    bool ok = parser.run(&error);
    edit.endEditBlock();
    document->setUndoRedoEnabled(undo);
    if (!ok)
        m_error = error;
    return ok;
}

} // namespace rtf
