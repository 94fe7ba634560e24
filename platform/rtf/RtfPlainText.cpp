// Plain text of RTF in one pass over the tokens. It follows the document reader's rules for the
// parts it handles (groups, destinations, \u with its stand-in characters, code pages, hidden
// text, paragraphs, fields, simple tables, lists) on a model of the paragraphs the reader would
// make, and gives up, leaving the work to the reader, at anything else.
#include "platform/rtf/RtfPlainText.h"

#include "platform/rtf/PlainTextExport.h"
#include "platform/rtf/RtfFormat.h"
#include "platform/rtf/RtfTokenizer.h"

#include <QStringDecoder>
#include <QTextListFormat>

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rtf {
namespace {

// run() returns false as soon as the group stack already holds this many groups when another
// opens, counting the outer group that stands for the document itself.
constexpr int kMaxDepth = 300; // the reader stops reading groups deeper than this
// Below the reader's limits on tables and list items, so that a document near them goes to the reader.
constexpr int kMaxColumns = 64;
// openTable gives up when this many tables already exist, so the limit counts every table in the
// document.
constexpr int kMaxTables = 100;
// startRow gives up when the next row index would reach this, per table.
constexpr int kMaxRows = 1000;
// Counted over all tables in m_cells, which each row raises by its table's full grid width,
// whatever cells it uses.
constexpr qint64 kMaxCells = 20000;
// endParagraph counts each paragraph that carries \ls or \pn properties and gives up once this
// many have been counted.
constexpr int kMaxListItems = 1000;
// \trleft and \cellx parameters are clamped to plus or minus this, so the "previous + 1" step in
// CellX cannot overflow an int.
constexpr int kMaxCellEdge = 100000000;

// The role of each control word this pass recognizes; any word missing from words() is treated as
// Unknown by controlWord.
enum class Word {
    Unknown, // the reader ignores it
    GiveUp,  // pictures, shapes, footnotes...: left to the reader
    FontTbl, ColorTbl, SkipDest, Field, FldInst, FldRslt, ListTable, List, ListLevel, LevelText,
    ListOverrideTable, ListOverride, Pn, BkmkStart,
    Bin, Uc, U, Par, Break, Line, Char, Ansi, Mac, Pc, Pca, AnsiCpg, Deff, F, FCharset, Plain, V,
    Cell, NestCell, Row, NestRow, TrowD, TrLeft, CellX, ClMerge, InTbl, Ls, Ilvl, Pard,
    PnLvlBlt, PnLvlBody, PnStyle, ListId, LevelNfc, LevelStartAt,
};

// What words() keeps per control word: its role, plus the character for Char words and the list
// style for PnStyle words; the other fields keep their defaults.
struct WordInfo {
    Word word;
    char16_t ch = 0; // Word::Char
    QTextListFormat::Style style = QTextListFormat::ListDecimal; // Word::PnStyle
};

// Built once on the first call; the keys are string_views of string literals, so they stay valid
// for the whole run of the program.
const std::unordered_map<std::string_view, WordInfo>& words()
{
    static const std::unordered_map<std::string_view, WordInfo> table = [] {
        std::unordered_map<std::string_view, WordInfo> t;
        // Any of these words sets m_giveUp in controlWord, even inside a destination the pass
        // otherwise reads; only a group already being skipped lets them pass.
        for (const char* w : {"pict", "shppict", "result", "pngblip", "jpegblip", "emfblip", "wmetafile", "dibitmap",
                              "wbitmap", "macpict", "pmmetafile", "picw", "pich", "picwgoal", "pichgoal", "picscalex",
                              "picscaley", "shp", "shpinst", "sp", "sn", "sv", "shprslt", "footnote", "chftn"})
            t[w] = {Word::GiveUp};
        // destination() marks the group Dest::Skip for these. Nested groups copy that destination
        // in openGroup, so everything inside is dropped.
        for (const char* w : {"stylesheet", "info", "header", "footer", "headerl", "headerr", "headerf", "footerl",
                              "footerr", "footerf", "annotation", "pntext", "listtext", "listname",
                              "levelnumbers", "pntxta", "pntxtb", "objdata", "xe", "tc", "txe", "rxe", "private",
                              "revtbl", "filetbl", "rsidtbl", "nesttableprops", "nonshppict"})
            t[w] = {Word::SkipDest};
        // Words that stand for one character; textWord appends it through appendChar, so pending
        // code-page bytes are decoded first.
        const std::pair<const char*, char16_t> chars[] = {
            {"tab", u'\t'},      {"emdash", 0x2014},    {"endash", 0x2013},  {"bullet", 0x2022},
            {"lquote", 0x2018},  {"rquote", 0x2019},    {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
            {"emspace", 0x2003}, {"enspace", 0x2002},   {"qmspace", 0x2005}, {"zwj", 0x200D},
            {"zwnj", 0x200C},    {"ltrmark", 0x200E},   {"rtlmark", 0x200F},
        };
        for (const auto& [w, c] : chars)
            t[w] = {Word::Char, c};
        // Words that map straight to a role. Several spellings share one role: \page and \sect
        // both act as Break, and all four merge words mark the row as merged.
        const std::pair<const char*, Word> plain[] = {
            {"fonttbl", Word::FontTbl}, {"colortbl", Word::ColorTbl}, {"field", Word::Field},
            {"fldinst", Word::FldInst}, {"fldrslt", Word::FldRslt}, {"listtable", Word::ListTable},
            {"list", Word::List}, {"listlevel", Word::ListLevel}, {"leveltext", Word::LevelText},
            {"listoverridetable", Word::ListOverrideTable}, {"listoverride", Word::ListOverride}, {"pn", Word::Pn},
            {"bkmkstart", Word::BkmkStart}, {"bin", Word::Bin}, {"uc", Word::Uc}, {"u", Word::U},
            {"par", Word::Par}, {"page", Word::Break}, {"sect", Word::Break}, {"line", Word::Line},
            {"ansi", Word::Ansi}, {"mac", Word::Mac}, {"pc", Word::Pc}, {"pca", Word::Pca},
            {"ansicpg", Word::AnsiCpg}, {"deff", Word::Deff}, {"f", Word::F}, {"fcharset", Word::FCharset},
            {"plain", Word::Plain}, {"v", Word::V}, {"cell", Word::Cell}, {"nestcell", Word::NestCell},
            {"row", Word::Row}, {"nestrow", Word::NestRow}, {"trowd", Word::TrowD}, {"trleft", Word::TrLeft},
            {"cellx", Word::CellX}, {"clmgf", Word::ClMerge}, {"clmrg", Word::ClMerge},
            {"clvmgf", Word::ClMerge}, {"clvmrg", Word::ClMerge}, {"intbl", Word::InTbl}, {"ls", Word::Ls},
            {"ilvl", Word::Ilvl}, {"pard", Word::Pard}, {"pnlvlblt", Word::PnLvlBlt},
            {"pnlvlbody", Word::PnLvlBody}, {"listid", Word::ListId}, {"levelnfc", Word::LevelNfc},
            {"levelnfcn", Word::LevelNfc}, {"levelstartat", Word::LevelStartAt},
        };
        for (const auto& [w, word] : plain)
            t[w] = {word};
        // The \pn numbering styles; the style travels through m_para.pnStyle to pnList, which
        // gives a numbered list this style.
        t["pndec"] = {Word::PnStyle, 0, QTextListFormat::ListDecimal};
        t["pnucrm"] = {Word::PnStyle, 0, QTextListFormat::ListUpperRoman};
        t["pnlcrm"] = {Word::PnStyle, 0, QTextListFormat::ListLowerRoman};
        t["pnucltr"] = {Word::PnStyle, 0, QTextListFormat::ListUpperAlpha};
        t["pnlcltr"] = {Word::PnStyle, 0, QTextListFormat::ListLowerAlpha};
        return t;
    }();
    return table;
}

// Where a group's content goes; each nested group starts with its parent's destination through
// openGroup.
enum class Dest {
    Text, FontTable, ColorTable, Skip, FieldInst, ListTable, List, ListLevel, LevelText, ListOverrideTable,
    ListOverride, Pn, BookmarkName,
};

// State scoped to one RTF group: openGroup copies it into each nested group, and closeGroup drops
// it with that group.
struct Group {
    Dest dest = Dest::Text;
    // -1 means no \f was given; decoderFor takes -1 as the document's default font.
    int font = -1;
    bool hidden = false;
    int uc = 1;
    // True until the group's first token; it lets \* mark only a word that opens its group as an
    // ignorable destination.
    bool first = true;
};

// The paragraph properties that decide where text goes; not kept per group, as in the reader.
struct Para {
    bool intbl = false;
    // 0 means no list; endParagraph only looks up a list when this is above 0.
    int ls = 0;
    // Clamped to 0..8, the levels an RTF list definition can have.
    int ilvl = 0;
    int pnKind = 0; // 1 bullet, 2 numbered
    QTextListFormat::Style pnStyle = QTextListFormat::ListDecimal;
};

// One paragraph; list is an index into m_listObjects, or -1 when the paragraph is in no list.
struct Block {
    QString text;
    int list = -1;
};

// One \listlevel as read; appendText stops adding to text once it holds 64 characters.
struct ListLevel {
    int nfc = 0;
    int startAt = 1;
    QString text;
};

// One list as the reader would number it: its format, and its member paragraphs, which addToList
// keeps in ascending order.
struct List {
    QTextListFormat format;
    std::vector<int> items; // blocks, in the document's order
};

// A table as the reader builds it: a grid of cells, each with its paragraphs.
struct Table {
    // Taken from the first row's definition; later rows must match a prefix of it or the pass
    // gives up.
    std::vector<int> grid; // right edges of the columns
    // Each cell starts with one empty paragraph made by startRow, and newBlock adds further
    // paragraphs to the current cell.
    std::vector<std::vector<std::vector<int>>> rows; // row -> column -> blocks
};

// What the document holds at its top level, in order: a paragraph or a table.
struct Item {
    // True: index points into m_tables; false: index points into m_blocks.
    bool table;
    int index;
};

// All state of one conversion. run() reads the whole document first; text() only renders the model
// that run() built.
class Pass
{
public:
    // The tokenizer reads from the given bytes; nothing is read until run().
    explicit Pass(const QByteArray& rtf) : m_tok(rtf) {}

    // False when the RTF is not one this pass reads the way the reader does.
    bool run();
    // The plain text with CRLF line ends, wrapped at lineWidth when it is above 0.
    QString text(int lineWidth) const;

private:
    // Never empty while tokens are handled, since run() pushes the outer group first and never
    // pops it.
    Group& top() { return m_groups.back(); }
    void controlWord(const RtfToken& t);
    bool destination(const WordInfo& info);
    void textWord(const RtfToken& t, const WordInfo& info);
    void controlSymbol(char c);
    void hexByte(unsigned char b);
    void text(std::string_view run);
    void appendChar(char16_t c);
    void appendText(const QString& s);
    void ensureContext();
    void endParagraph();
    void newBlock();
    int listFor(int ls, int ilvl);
    int pnList();
    void addToList(int block, int list);
    void removeFromList(int block);
    void openTable();
    void startRow();
    void enterCell();
    void closeTable();
    void flushBytes();
    void openGroup();
    void closeGroup();
    QString blockText(int block) const;

    RtfTokenizer m_tok;
    std::vector<Group> m_groups;
    // Set once a paragraph ends, so the next content opens a new paragraph rather than writing
    // into the one just ended.
    bool m_needBlock = false;
    // True once any content has been placed; the final endParagraph and any page or section break
    // depend on it.
    bool m_sawContent = false;
    // Set by \* at the start of a group and cleared by the next control word or group change.
    bool m_pendingStar = false;
    // Checked by run() before each token; once set, the document is refused.
    bool m_giveUp = false;
    // Undecoded code-page bytes, all in the font m_bytesFont; they are decoded together so
    // double-byte characters stay whole.
    QByteArray m_bytes;
    int m_bytesFont = -1;
    // The font number of the current font-table entry, so that a later \fcharset applies to it.
    int m_curFont = 0;
    DocumentCodePages m_codePages;
    Para m_para;

    // The document: paragraphs, the top level's order, and the paragraph the text goes to.
    std::vector<Block> m_blocks;
    std::vector<Item> m_items;
    // The paragraph that text goes to; paragraph 0 is made by run() before the first token.
    int m_cur = 0;

    // lists
    std::map<int, std::vector<ListLevel>> m_lists; // listid -> levels
    // The \listid of the \list being read; closeGroup stores the levels under it, so a list
    // without \listid is stored as 0.
    int m_curListId = 0;
    std::vector<ListLevel> m_curLevels;
    ListLevel m_curLevel;
    // Filled in the \listoverridetable; listFor maps a paragraph's \ls to its list definition
    // through this.
    std::map<int, int> m_overrides; // ls -> listid
    int m_curOverrideList = 0;
    std::vector<List> m_listObjects;
    // The list each (ls, ilvl) pair currently numbers into; listFor drops deeper levels so that
    // their numbering starts again.
    std::map<std::pair<int, int>, int> m_listKeys; // (ls, ilvl) -> list
    // The list that consecutive \pn paragraphs share, or -1 once a paragraph without \pn ends.
    int m_pnList = -1;
    int m_pnListKind = 0;
    QTextListFormat::Style m_pnListStyle = QTextListFormat::ListDecimal;
    int m_listItems = 0;

    // tables
    std::vector<Table> m_tables;
    // The \trleft of the row being defined; the first \cellx must lie at least one twip to its
    // right.
    int m_definitionLeft = 0;
    std::vector<int> m_definition; // right edges of the row being defined
    bool m_definitionMerges = false;
    // The definition in force for the current row, copied when startRow begins that row; enterCell
    // checks cell numbers against it.
    std::vector<int> m_active; // the definition of the current row
    // A table is open; it stays open until a paragraph without \intbl needs a place, or until the
    // document ends.
    bool m_open = false;
    int m_row = -1;
    // False after \row, so the next content in the table starts a new row.
    bool m_rowOpen = false;
    // Whether m_cur already points at the current cell; \cell and \row clear it so that
    // ensureContext moves on.
    bool m_placed = false;
    int m_cell = 0;
    // A running total over all tables, checked against kMaxCells.
    qint64 m_cells = 0;
};

bool Pass::run()
{
    // If the tokenizer does not accept the document's start, nothing more is read and the document
    // is refused.
    if (!m_tok.readDocumentStart())
        return false;
    // Paragraph 0 and its top-level entry always exist, because text() and newBlock index them.
    m_blocks.push_back(Block());
    m_items.push_back({false, 0});
    // The outer group stands for the document's own group; first is cleared so that a \* at this
    // level never marks a destination.
    m_groups.push_back(Group());
    top().first = false;
    for (;;) {
        // Checked before each token, so everything after the first refusal is left unread.
        if (m_giveUp)
            return false;
        RtfToken t = m_tok.next();
        if (t.kind == RtfToken::End)
            break;
        if (t.kind == RtfToken::GroupOpen) {
            if (static_cast<int>(m_groups.size()) >= kMaxDepth)
                return false;
            openGroup();
            continue;
        }
        if (t.kind == RtfToken::GroupClose) {
            // The brace that closes the document's group ends reading; anything after it is
            // ignored.
            if (m_groups.size() == 1)
                break;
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
    // Groups left unclosed at the end still go through closeGroup, so list levels and lists being
    // read are stored.
    while (m_groups.size() > 1)
        closeGroup();
    flushBytes();
    // closeTable adds the paragraph after the table, which is already new, so it must not be ended
    // or replaced by another.
    if (m_open) {
        closeTable();
        m_needBlock = false;
    }
    // The last paragraph gets its list properties only if it was not already ended: "{\rtf1
    // a\par}" leaves m_needBlock set, so no second end is made.
    if (!m_needBlock && m_sawContent)
        endParagraph();
    return !m_giveUp;
}

void Pass::openGroup()
{
    // Bytes written before the brace are decoded in the font that was in force before the brace.
    flushBytes();
    Group g = top();
    g.first = true;
    m_groups.push_back(g);
}

void Pass::closeGroup()
{
    flushBytes();
    const Dest dest = top().dest;
    // The enclosing group's destination decides whether a closing level or list is complete.
    const Dest outer = m_groups.size() > 1 ? m_groups[m_groups.size() - 2].dest : Dest::Text;
    // A list level is kept only when it closes directly inside a \list group.
    if (dest == Dest::ListLevel && outer == Dest::List) {
        m_curLevels.push_back(m_curLevel);
        m_curLevel = ListLevel();
    }
    // A list is kept only when it closes directly inside the list table; a repeated \listid
    // replaces the earlier levels.
    if (dest == Dest::List && outer == Dest::ListTable) {
        m_lists[m_curListId] = m_curLevels;
        m_curLevels.clear();
        m_curListId = 0;
    }
    m_groups.pop_back();
    // A \* cannot carry over into another group.
    m_pendingStar = false;
}

// The destinations the reader knows; false when the word starts none where it stands.
bool Pass::destination(const WordInfo& info)
{
    Group& g = top();
    switch (info.word) {
    case Word::FontTbl: g.dest = Dest::FontTable; return true;
    case Word::ColorTbl: g.dest = Dest::ColorTable; return true;
    case Word::SkipDest: g.dest = Dest::Skip; return true;
    // \field leaves the destination as it is, so its \fldrslt text lands wherever the field
    // stands.
    case Word::Field: return true;
    case Word::FldInst: g.dest = Dest::FieldInst; return true;
    // The field's result is read as the document's text; its instruction, under Dest::FieldInst,
    // is dropped by appendText.
    case Word::FldRslt: g.dest = Dest::Text; return true;
    case Word::ListTable: g.dest = Dest::ListTable; return true;
    case Word::List:
        // \list counts as a destination only inside the list table; elsewhere the word falls
        // through to the normal handling.
        if (g.dest != Dest::ListTable)
            return false;
        g.dest = Dest::List;
        m_curLevels.clear();
        return true;
    case Word::ListLevel:
        if (g.dest != Dest::List)
            return false;
        g.dest = Dest::ListLevel;
        m_curLevel = ListLevel();
        return true;
    case Word::LevelText:
        if (g.dest != Dest::ListLevel)
            return false;
        g.dest = Dest::LevelText;
        return true;
    case Word::ListOverrideTable: g.dest = Dest::ListOverrideTable; return true;
    case Word::ListOverride:
        if (g.dest != Dest::ListOverrideTable)
            return false;
        g.dest = Dest::ListOverride;
        m_curOverrideList = 0;
        return true;
    case Word::Pn: g.dest = Dest::Pn; return true;
    case Word::BkmkStart: g.dest = Dest::BookmarkName; return true;
    default: return false;
    }
}

void Pass::controlWord(const RtfToken& t)
{
    // Bytes read so far take the format they were written in: the word may change it.
    flushBytes();
    Group& g = top();
    // Taken before clearing, so "{\*\word" still sees the group start through the pending star.
    const bool wasFirst = g.first;
    g.first = false;
    const auto it = words().find(t.word);
    const WordInfo info = it == words().end() ? WordInfo {Word::Unknown} : it->second;
    // A \* applies only to the word right after it.
    const bool star = m_pendingStar;
    m_pendingStar = false;

    // Inside a skipped group only \bin matters: its raw bytes must be consumed so that they are
    // not read as tokens.
    if (g.dest == Dest::Skip) {
        if (info.word == Word::Bin && t.param > 0)
            m_tok.takeBinary(t.param);
        return;
    }
    if (info.word == Word::GiveUp) {
        m_giveUp = true;
        return;
    }
    if (destination(info))
        return;
    // A word marked by \* that opens no known destination here, such as "{\*\foo ...}", makes the
    // whole group skipped.
    if (star && wasFirst) {
        // An unknown destination marked as ignorable.
        g.dest = Dest::Skip;
        return;
    }
    if (info.word == Word::Unknown)
        return;
    // \bin without a parameter takes no bytes.
    if (info.word == Word::Bin) {
        m_tok.takeBinary(t.hasParam ? t.param : 0);
        return;
    }
    switch (g.dest) {
    case Dest::FontTable:
        if (info.word == Word::F)
            m_curFont = t.param;
        else if (info.word == Word::FCharset)
            m_codePages.setCharset(m_curFont, t.param);
        else if (info.word == Word::U)
            m_tok.skipStandIns(g.uc);
        return;
    case Dest::List:
        if (info.word == Word::ListId)
            m_curListId = t.param;
        return;
    case Dest::ListLevel:
        if (info.word == Word::LevelNfc)
            m_curLevel.nfc = t.param;
        else if (info.word == Word::LevelStartAt)
            m_curLevel.startAt = std::clamp(t.param, 0, 32767);
        return;
    case Dest::ListOverride:
        // \ls maps to the last \listid seen in this override, so "\ls3\listid7" maps 3 to 0
        // because the list id comes after it.
        if (info.word == Word::ListId)
            m_curOverrideList = t.param;
        else if (info.word == Word::Ls)
            m_overrides[t.param] = m_curOverrideList;
        return;
    case Dest::Pn:
        // \pnlvlblt makes a bullet; \pnlvlbody makes numbering only when no bullet was set before
        // it, so a bullet always wins.
        if (info.word == Word::PnLvlBlt)
            m_para.pnKind = 1;
        else if (info.word == Word::PnLvlBody && m_para.pnKind == 0)
            m_para.pnKind = 2;
        else if (info.word == Word::PnStyle)
            m_para.pnStyle = info.style;
        return;
    case Dest::LevelText:
    case Dest::FieldInst:
    case Dest::Text: textWord(t, info); return;
    default: return;
    }
}

// A word in a destination that takes text: the document's text, a field's instruction, a list level's text.
void Pass::textWord(const RtfToken& t, const WordInfo& info)
{
    Group& g = top();
    switch (info.word) {
    case Word::Uc: g.uc = std::clamp(t.param, 0, 10); return;
    case Word::U:
        appendChar(static_cast<char16_t>(t.param < 0 ? t.param + 65536 : t.param));
        m_tok.skipStandIns(g.uc);
        return;
    case Word::Char: appendChar(info.ch); return;
    case Word::Ansi:
    case Word::Mac:
    case Word::Pc:
    case Word::Pca:
    // Code page words act in every text-taking destination, not only in the header.
    case Word::AnsiCpg: m_codePages.setDocumentCodePage(t.word, t.param); return;
    case Word::Deff: m_codePages.setDefaultFont(t.param); return;
    default: break;
    }
    // In list level text only \f matters; it picks the code page used to decode the level text's
    // bytes.
    if (g.dest == Dest::LevelText) {
        if (info.word == Word::F)
            g.font = t.param;
        return;
    }
    if (g.dest != Dest::Text)
        return;

    // \v and \v1 turn hidden text on, and \v0 turns it off.
    const bool on = !t.hasParam || t.param != 0;
    switch (info.word) {
    case Word::Par:
        // ensureContext runs first, so an empty paragraph inside a table still gets its cell and
        // row.
        ensureContext();
        endParagraph();
        m_needBlock = true;
        return;
    case Word::Break:
        // A break ends the paragraph it stands in; right after a paragraph's end it adds none.
        if (!m_needBlock && m_sawContent) {
            ensureContext();
            endParagraph();
            m_needBlock = true;
        }
        return;
    case Word::Line: appendChar(QChar::LineSeparator); return;
    // ensureContext may open the table first when the paragraph carries \intbl, so m_open is
    // tested after it.
    case Word::Cell:
        ensureContext();
        if (!m_open) {
            // a cell outside a table: its text and a tab
            appendChar(u'\t');
            return;
        }
        // Ends the cell's paragraph and moves on; the next content goes to the next cell through
        // ensureContext and enterCell.
        endParagraph();
        ++m_cell;
        m_placed = false;
        return;
    // Nested tables are flattened into the outer cell's text: tabs between their cells, line
    // breaks between their rows.
    case Word::NestCell: appendChar(u'\t'); return;
    case Word::Row:
        // Outside a table \row does nothing; inside one, the next content starts a new row.
        if (m_open) {
            m_rowOpen = false;
            m_placed = false;
        }
        return;
    case Word::NestRow: appendChar(QChar::LineSeparator); return;
    case Word::TrowD:
        m_definitionLeft = 0;
        m_definition.clear();
        m_definitionMerges = false;
        return;
    case Word::TrLeft: m_definitionLeft = std::clamp(t.param, -kMaxCellEdge, kMaxCellEdge); return;
    case Word::CellX: {
        // Each edge lies at least one twip right of the one before: \trleft-100\cellx500\cellx300
        // gives edges 500 and 501.
        const int previous = m_definition.empty() ? m_definitionLeft : m_definition.back();
        // At most 1000 edges are kept; openTable refuses any definition of more than kMaxColumns.
        if (m_definition.size() < 1000)
            m_definition.push_back(std::max(std::clamp(t.param, -kMaxCellEdge, kMaxCellEdge), previous + 1));
        return;
    }
    // Any merge word in the definition makes startRow refuse the row.
    case Word::ClMerge: m_definitionMerges = true; return;
    // \pard also clears \intbl, so the next content after it leaves an open table.
    case Word::Pard: m_para = Para(); return;
    case Word::InTbl: m_para.intbl = true; return;
    case Word::Ls: m_para.ls = t.param; return;
    case Word::Ilvl: m_para.ilvl = std::clamp(t.param, 0, 8); return;
    case Word::Plain:
        g.font = -1;
        g.hidden = false;
        return;
    case Word::F: g.font = t.param; return;
    case Word::V: g.hidden = on; return;
    default: return;
    }
}

void Pass::controlSymbol(char c)
{
    Group& g = top();
    const bool wasFirst = g.first;
    g.first = false;
    // \* counts only as the first token of a group; first stays true so that the next word still
    // sees the group start.
    if (c == '*') {
        if (wasFirst) {
            g.first = true;
            m_pendingStar = true;
        }
        return;
    }
    switch (c) {
    // Escaped characters go through text() so that, when code-page bytes are pending, they join
    // those bytes in order.
    case '\\': text("\\"); return;
    case '{': text("{"); return;
    case '}': text("}"); return;
    // Non-breaking space, soft hyphen and non-breaking hyphen.
    case '~': appendChar(0x00A0); return;
    case '-': appendChar(0x00AD); return;
    case '_': appendChar(0x2011); return;
    default: return;
    }
}

void Pass::hexByte(unsigned char b)
{
    Group& g = top();
    g.first = false;
    if (g.dest == Dest::Skip)
        return;
    // In the font table the bytes are a font's name: nothing of the text.
    if (g.dest == Dest::FontTable)
        return;
    // A run in another font is decoded first, so each run uses its own font's code page.
    if (!m_bytes.isEmpty() && m_bytesFont != g.font)
        flushBytes();
    m_bytesFont = g.font;
    m_bytes.append(static_cast<char>(b));
}

void Pass::text(std::string_view run)
{
    const Group& g = top();
    // Text in any other destination, such as the font or color table, is ignored.
    if (g.dest != Dest::Text && g.dest != Dest::FieldInst && g.dest != Dest::LevelText && g.dest != Dest::BookmarkName)
        return;
    // The quick path runs only when no bytes are pending, so the second byte of a double-byte
    // character is not split from its first byte.
    const bool ascii = std::all_of(run.begin(), run.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
    if (ascii && m_bytes.isEmpty()) {
        // In level text and bookmark names the text goes through appendText, which keeps level
        // text and drops the rest.
        if (g.dest != Dest::Text) {
            appendText(QString::fromLatin1(run.data(), static_cast<qsizetype>(run.size())));
            return;
        }
        // The document's text, straight into its paragraph.
        if (g.hidden)
            return;
        // Control characters other than tab make the document refused, just as appendText does.
        if (std::any_of(run.begin(), run.end(), [](char ch) { return ch < 0x20 && ch != '\t'; })) {
            m_giveUp = true;
            return;
        }
        ensureContext();
        // ASCII without control characters cannot hold any of the marks appendText looks for, so
        // it is appended directly.
        m_blocks[static_cast<size_t>(m_cur)].text.append(QLatin1StringView(run.data(), static_cast<qsizetype>(run.size())));
        return;
    }
    // Bytes of the code page written as they are (or the second byte of a double-byte character).
    if (!m_bytes.isEmpty() && m_bytesFont != g.font)
        flushBytes();
    m_bytesFont = g.font;
    m_bytes.append(run.data(), static_cast<qsizetype>(run.size()));
}

void Pass::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    // m_bytes is cleared before decoding, so later text starts a new run.
    const QByteArray bytes = m_bytes;
    m_bytes.clear();
    // A font of -1 means the default font.
    appendText(m_codePages.decoderFor(m_bytesFont)->decode(bytes));
}

void Pass::appendChar(char16_t c)
{
    // Pending bytes come before the character, in the order they were written.
    flushBytes();
    appendText(QString(QChar(c)));
}

void Pass::appendText(const QString& s)
{
    const Group& g = top();
    if (g.dest == Dest::LevelText) {
        // The check comes before adding, so one last addition can take the text a little past 64
        // characters.
        if (m_curLevel.text.size() < 64)
            m_curLevel.text += s;
        return;
    }
    // Hidden text and text in a field's instruction or a bookmark name are dropped.
    if (g.dest != Dest::Text || g.hidden)
        return;
    // Characters the document turns into paragraph or frame marks of its own.
    for (QChar c : s) {
        const char16_t u = c.unicode();
        // Control characters other than tab, U+2029 and U+FDD0/U+FDD1 make the document refused.
        if ((u < 0x20 && u != u'\t') || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1) {
            m_giveUp = true;
            return;
        }
    }
    ensureContext();
    m_blocks[static_cast<size_t>(m_cur)].text += s;
}

void Pass::ensureContext()
{
    const bool wantTable = m_para.intbl;
    // A paragraph without \intbl closes the open table; closeTable already made the paragraph
    // after it, so no new one is needed.
    if (m_open && !wantTable) {
        closeTable();
        m_needBlock = false;
    }
    if (wantTable) {
        if (!m_open) {
            openTable();
            m_needBlock = false;
            if (m_giveUp)
                return;
        }
        // A new row is started, or the pass moves to the next cell, only when the current cell has
        // not been entered yet.
        if (!m_rowOpen || !m_placed) {
            enterCell();
            m_needBlock = false;
            if (m_giveUp)
                return;
        }
    }
    // The paragraph after a \par starts only when content arrives, so a trailing \par adds no
    // empty paragraph.
    if (m_needBlock) {
        newBlock();
        m_needBlock = false;
    }
    m_sawContent = true;
}

// A new paragraph after the current one, in its list as Qt's cursor makes it.
void Pass::newBlock()
{
    const int block = static_cast<int>(m_blocks.size());
    m_blocks.push_back(Block());
    // Inside a table the new paragraph joins the current cell; otherwise it becomes a top-level
    // item.
    if (m_open) {
        m_tables.back().rows[static_cast<size_t>(m_row)][static_cast<size_t>(m_cell)].push_back(block);
    } else {
        m_items.push_back({false, block});
    }
    // The new paragraph inherits the list of the one before it; its own endParagraph later keeps
    // or changes that list.
    const int list = m_blocks[static_cast<size_t>(m_cur)].list;
    m_cur = block;
    if (list >= 0)
        addToList(block, list);
}

void Pass::endParagraph()
{
    int want = -1;
    // Past the limit no list is looked up, and the check below then refuses the document.
    const bool room = m_listItems < kMaxListItems;
    // \ls wins over \pn when a paragraph carries both.
    if (m_para.ls > 0 && room)
        want = listFor(m_para.ls, m_para.ilvl);
    else if (m_para.pnKind > 0 && room)
        want = pnList();
    // Each paragraph with list properties is counted, but only when there are no tables.
    if (m_para.ls > 0 || m_para.pnKind > 0) {
        if (!room || m_open || !m_tables.empty()) {
            // Lists beside tables, and past the reader's limit, are left to the reader.
            m_giveUp = true;
            return;
        }
        ++m_listItems;
    }
    // A paragraph without \pn breaks the \pn run, so the next \pn paragraph starts a new list.
    if (m_para.pnKind == 0)
        m_pnList = -1;
    const int cur = m_blocks[static_cast<size_t>(m_cur)].list;
    // A paragraph that inherited list 2 but wants list 3 leaves list 2 and joins list 3; one that
    // wants no list leaves its list.
    if (cur >= 0 && cur != want)
        removeFromList(m_cur);
    if (want >= 0 && m_blocks[static_cast<size_t>(m_cur)].list != want)
        addToList(m_cur, want);
}

int Pass::listFor(int ls, int ilvl)
{
    // An item ends the lists of deeper levels before it: their numbers start again under the next item.
    for (auto deeper = m_listKeys.upper_bound(std::make_pair(ls, ilvl));
         deeper != m_listKeys.end() && deeper->first.first == ls;)
        deeper = m_listKeys.erase(deeper);
    const auto key = std::make_pair(ls, ilvl);
    if (auto it = m_listKeys.find(key); it != m_listKeys.end())
        return it->second;
    // Without an override the \ls maps to listid 0, which only matches a definition that had no
    // \listid.
    int listId = 0;
    if (auto o = m_overrides.find(ls); o != m_overrides.end())
        listId = o->second;
    List list;
    auto l = m_lists.find(listId);
    // A known level gets its own format; a missing definition or level falls back to a disc
    // bullet.
    if (l != m_lists.end() && ilvl < static_cast<int>(l->second.size())) {
        const ListLevel& level = l->second[static_cast<size_t>(ilvl)];
        list.format = listLevelFormat(level.nfc, level.startAt, level.text, ilvl);
    } else {
        list.format.setStyle(QTextListFormat::ListDisc);
    }
    // The current paragraph is the new list's first item, so it leaves any list it inherited
    // first.
    if (m_blocks[static_cast<size_t>(m_cur)].list >= 0)
        removeFromList(m_cur);
    const int index = static_cast<int>(m_listObjects.size());
    m_listObjects.push_back(list);
    addToList(m_cur, index);
    m_listKeys[key] = index;
    return index;
}

int Pass::pnList()
{
    // Bullet paragraphs get a disc; numbered ones get the style the \pn group named.
    const QTextListFormat::Style style = m_para.pnKind == 1 ? QTextListFormat::ListDisc : m_para.pnStyle;
    // Consecutive paragraphs of the same kind and style share one list.
    if (m_pnList >= 0 && m_pnListKind == m_para.pnKind && m_pnListStyle == style)
        return m_pnList;
    List list;
    list.format.setStyle(style);
    if (m_blocks[static_cast<size_t>(m_cur)].list >= 0)
        removeFromList(m_cur);
    m_pnList = static_cast<int>(m_listObjects.size());
    m_listObjects.push_back(list);
    addToList(m_cur, m_pnList);
    m_pnListKind = m_para.pnKind;
    m_pnListStyle = style;
    return m_pnList;
}

void Pass::addToList(int block, int list)
{
    std::vector<int>& items = m_listObjects[static_cast<size_t>(list)].items;
    // Items join at the end of the document, so in order; anything else is the reader's to number.
    if (!items.empty() && items.back() > block) {
        m_giveUp = true;
        return;
    }
    items.push_back(block);
    m_blocks[static_cast<size_t>(block)].list = list;
}

void Pass::removeFromList(int block)
{
    int& list = m_blocks[static_cast<size_t>(block)].list;
    std::vector<int>& items = m_listObjects[static_cast<size_t>(list)].items;
    // The block leaves the list, and the list keeps its other items in order.
    items.erase(std::remove(items.begin(), items.end(), block), items.end());
    // Qt drops a list left without items; the reader then makes a new one where this pass would not.
    if (items.empty())
        m_giveUp = true;
    list = -1;
}

void Pass::openTable()
{
    // Tables beside lists, crafted sizes and rows without cell edges are left to the reader.
    if (!m_listObjects.empty() || static_cast<int>(m_tables.size()) >= kMaxTables || m_definition.empty()
        || static_cast<int>(m_definition.size()) > kMaxColumns) {
        m_giveUp = true;
        return;
    }
    Table table;
    // The first row's definition becomes the grid that each later row must match.
    table.grid = m_definition;
    m_tables.push_back(table);
    m_open = true;
    m_row = -1;
    m_rowOpen = false;
    m_placed = false;
}

void Pass::startRow()
{
    Table& table = m_tables.back();
    // Rows that would add columns or merge cells are left to the reader.
    if (m_definitionMerges || m_definition.size() > table.grid.size()
        || !std::equal(m_definition.begin(), m_definition.end(), table.grid.begin()) || m_row + 1 >= kMaxRows
        || m_cells + static_cast<qint64>(table.grid.size()) > kMaxCells) {
        m_giveUp = true;
        return;
    }
    m_active = m_definition;
    ++m_row;
    // Each cell of the grid starts with one empty paragraph, even cells the definition does not
    // list.
    std::vector<std::vector<int>> row(table.grid.size());
    for (std::vector<int>& cell : row) {
        cell.push_back(static_cast<int>(m_blocks.size()));
        m_blocks.push_back(Block());
    }
    table.rows.push_back(row);
    m_cells += static_cast<qint64>(table.grid.size());
    m_rowOpen = true;
    m_cell = 0;
    m_placed = false;
}

void Pass::enterCell()
{
    if (!m_rowOpen)
        startRow();
    if (m_giveUp)
        return;
    // With a two-cell definition, content after the second \cell in that row makes the document
    // refused.
    if (m_cell >= static_cast<int>(m_active.size())) {
        // A cell the row's definition does not describe: the reader adds a column.
        m_giveUp = true;
        return;
    }
    // Text goes to the cell's last paragraph.
    m_cur = m_tables.back().rows[static_cast<size_t>(m_row)][static_cast<size_t>(m_cell)].back();
    m_placed = true;
}

void Pass::closeTable()
{
    // The table's entry comes at its close, just before the paragraph that follows it.
    m_items.push_back({true, static_cast<int>(m_tables.size()) - 1});
    // The paragraph after the table, where the cursor goes.
    m_cur = static_cast<int>(m_blocks.size());
    m_blocks.push_back(Block());
    m_items.push_back({false, m_cur});
    m_open = false;
    m_rowOpen = false;
    m_placed = false;
}

QString Pass::blockText(int block) const
{
    const Block& b = m_blocks[static_cast<size_t>(block)];
    QString text = b.text;
    // Object replacement characters are removed, so they never reach the plain text.
    if (text.contains(QChar::ObjectReplacementCharacter))
        text.remove(QChar::ObjectReplacementCharacter);
    if (b.list >= 0) {
        const List& list = m_listObjects[static_cast<size_t>(b.list)];
        // The block's place in its list gives the item number: the third item passes index 2 to
        // listPlainMarker.
        const auto at = std::find(list.items.begin(), list.items.end(), block);
        const QString marker =
            listPlainMarker(list.format, static_cast<int>(at - list.items.begin())).value_or(QString());
        if (!marker.isEmpty())
            text = marker + u' ' + text;
    }
    return text;
}

QString Pass::text(int lineWidth) const
{
    // A size estimate: each paragraph's text plus room for a short marker and the line end.
    qsizetype size = 0;
    for (const Block& b : m_blocks)
        size += b.text.size() + 4;
    QString out;
    out.reserve(size);
    // Every line ends with CRLF; a lineWidth of 0 or less turns wrapping off.
    auto addLine = [&out, lineWidth](const QString& line) {
        if (lineWidth <= 0 || line.size() <= lineWidth) {
            out += line;
            out += QLatin1String("\r\n");
            return;
        }
        for (const QString& part : PlainTextExport::wrap(line, lineWidth)) {
            out += part;
            out += QLatin1String("\r\n");
        }
    };
    size_t from = 0;
    // A document that starts with a table has an empty paragraph before it that nobody typed.
    if (m_items.size() > 1 && !m_items[0].table && m_items[1].table && m_blocks[0].text.isEmpty())
        from = 1;
    for (size_t i = from; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        if (!item.table) {
            const QString text = blockText(item.index);
            // A line break inside a paragraph starts a new line.
            if (!text.contains(QChar::LineSeparator)) {
                addLine(text);
                continue;
            }
            for (const QString& part : text.split(QChar::LineSeparator))
                addLine(part);
            continue;
        }
        // Each row becomes one line with its cells separated by tabs; a cell's paragraphs and line
        // breaks become spaces.
        for (const auto& row : m_tables[static_cast<size_t>(item.index)].rows) {
            QStringList cells;
            for (const std::vector<int>& cell : row) {
                QStringList parts;
                for (int block : cell)
                    parts << blockText(block);
                cells << parts.join(u' ').replace(QChar::LineSeparator, u' ');
            }
            addLine(cells.join(u'\t'));
        }
    }
    return out;
}

} // namespace

std::optional<QString> RtfPlainText::convert(const QByteArray& rtf, int lineWidth)
{
    // nullopt whenever the pass refuses the document; otherwise the text rendered from the model
    // the pass built.
    Pass pass(rtf);
    if (!pass.run())
        return std::nullopt;
    return pass.text(lineWidth);
}

} // namespace rtf
