// Plain text of RTF in one pass over the tokens. It follows the document reader's rules for the
// parts it handles (groups, destinations, \u with its stand-in characters, code pages, hidden
// text, paragraphs) and gives up, leaving the work to the reader, at anything else.
#include "platform/rtf/RtfPlainText.h"

#include "platform/rtf/PlainTextExport.h"
#include "platform/rtf/RtfFormat.h"
#include "platform/rtf/RtfTokenizer.h"

#include <QStringDecoder>

#include <algorithm>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rtf {
namespace {

constexpr int kMaxDepth = 300; // the reader stops reading groups deeper than this

enum class Word {
    Unknown, // the reader ignores it
    Format,  // changes formatting only
    GiveUp,  // tables, lists, fields, pictures...: left to the reader
    FontTbl, ColorTbl, SkipDest,
    Bin, Uc, U, Par, Break, Line, Char, Ansi, Mac, Pc, Pca, AnsiCpg, Deff, F, FCharset, Plain, V,
};

struct WordInfo {
    Word word;
    char16_t ch = 0; // Word::Char
};

const std::unordered_map<std::string_view, WordInfo>& words()
{
    static const std::unordered_map<std::string_view, WordInfo> table = [] {
        std::unordered_map<std::string_view, WordInfo> t;
        for (const char* w : {"pict", "field", "fldinst", "fldrslt", "listtable", "list", "listlevel", "leveltext",
                              "listoverridetable", "listoverride", "pn", "shppict", "result", "cell", "row",
                              "nestcell", "nestrow", "intbl", "ls", "ilvl", "pnlvlblt", "pnlvlbody", "pndec",
                              "pnucrm", "pnlcrm", "pnucltr", "pnlcltr", "trowd", "trleft", "cellx", "clmgf", "clmrg",
                              "clvmgf", "clvmrg", "clcbpat", "pngblip", "jpegblip", "emfblip", "wmetafile",
                              "dibitmap", "wbitmap", "macpict", "pmmetafile", "picw", "pich", "picwgoal", "pichgoal",
                              "picscalex", "picscaley", "listid", "levelnfc", "levelnfcn", "levelstartat", "bkmkstart",
                              "shp", "shpinst", "sp", "sn", "sv", "shprslt", "footnote", "chftn"})
            t[w] = {Word::GiveUp};
        for (const char* w : {"stylesheet", "info", "header", "footer", "headerl", "headerr", "headerf", "footerl",
                              "footerr", "footerf", "annotation", "pntext", "listtext", "listname",
                              "levelnumbers", "pntxta", "pntxtb", "objdata", "xe", "tc", "txe", "rxe", "private",
                              "revtbl", "filetbl", "rsidtbl", "nesttableprops", "nonshppict"})
            t[w] = {Word::SkipDest};
        for (const char* w : {"red", "green", "blue", "b", "i", "ul", "uld", "uldb", "ulw", "ulth", "uldash",
                              "uldashd", "uldashdd", "ulwave", "ulhwave", "ululdbwave", "ulldash", "ulthd",
                              "ulthdash", "ulnone", "strike", "striked", "fs", "cf", "cb", "highlight", "chcbpat",
                              "super", "sub", "nosupersub", "up", "dn", "pard", "ql", "qc", "qr", "qj", "li", "lin",
                              "ri", "rin", "fi", "sb", "sa", "sl", "slmult", "tx", "tqr", "tqc", "tqdec", "cbpat"})
            t[w] = {Word::Format};
        const std::pair<const char*, char16_t> chars[] = {
            {"tab", u'\t'},      {"emdash", 0x2014},    {"endash", 0x2013},  {"bullet", 0x2022},
            {"lquote", 0x2018},  {"rquote", 0x2019},    {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
            {"emspace", 0x2003}, {"enspace", 0x2002},   {"qmspace", 0x2005}, {"zwj", 0x200D},
            {"zwnj", 0x200C},    {"ltrmark", 0x200E},   {"rtlmark", 0x200F},
        };
        for (const auto& [w, c] : chars)
            t[w] = {Word::Char, c};
        t["fonttbl"] = {Word::FontTbl};
        t["colortbl"] = {Word::ColorTbl};
        t["bin"] = {Word::Bin};
        t["uc"] = {Word::Uc};
        t["u"] = {Word::U};
        t["par"] = {Word::Par};
        t["page"] = t["sect"] = {Word::Break};
        t["line"] = {Word::Line};
        t["ansi"] = {Word::Ansi};
        t["mac"] = {Word::Mac};
        t["pc"] = {Word::Pc};
        t["pca"] = {Word::Pca};
        t["ansicpg"] = {Word::AnsiCpg};
        t["deff"] = {Word::Deff};
        t["f"] = {Word::F};
        t["fcharset"] = {Word::FCharset};
        t["plain"] = {Word::Plain};
        t["v"] = {Word::V};
        return t;
    }();
    return table;
}

enum class Dest { Text, FontTable, ColorTable, Skip };

struct Group {
    Dest dest = Dest::Text;
    int font = -1;
    bool hidden = false;
    int uc = 1;
    bool first = true;
};

class Pass
{
public:
    explicit Pass(const QByteArray& rtf) : m_tok(rtf) {}

    // False when the RTF is not one this pass reads the way the reader does.
    bool run();
    const QStringList& blocks() const { return m_blocks; }

private:
    Group& top() { return m_groups.back(); }
    void controlWord(const RtfToken& t);
    void controlSymbol(char c);
    void hexByte(unsigned char b);
    void text(std::string_view run);
    void appendChar(char16_t c);
    void appendText(const QString& s);
    void ensureContext();
    void flushBytes();
    void openGroup();
    void closeGroup();

    RtfTokenizer m_tok;
    std::vector<Group> m_groups;
    QStringList m_blocks {QString()};
    bool m_needBlock = false;
    bool m_sawContent = false;
    bool m_pendingStar = false;
    bool m_giveUp = false;
    QByteArray m_bytes;
    int m_bytesFont = -1;
    int m_curFont = 0;
    DocumentCodePages m_codePages;
};

bool Pass::run()
{
    if (!m_tok.readDocumentStart())
        return false;
    m_groups.push_back(Group());
    top().first = false;
    for (;;) {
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
    while (m_groups.size() > 1)
        closeGroup();
    flushBytes();
    return !m_giveUp;
}

void Pass::openGroup()
{
    flushBytes();
    Group g = top();
    g.first = true;
    m_groups.push_back(g);
}

void Pass::closeGroup()
{
    flushBytes();
    m_groups.pop_back();
    m_pendingStar = false;
}

void Pass::controlWord(const RtfToken& t)
{
    // Bytes read so far take the format they were written in: the word may change it.
    flushBytes();
    Group& g = top();
    const bool wasFirst = g.first;
    g.first = false;
    const auto it = words().find(t.word);
    const WordInfo info = it == words().end() ? WordInfo {Word::Unknown} : it->second;
    const bool star = m_pendingStar;
    m_pendingStar = false;

    if (g.dest == Dest::Skip) {
        if (info.word == Word::Bin && t.param > 0)
            m_tok.takeBinary(t.param);
        return;
    }
    switch (info.word) {
    case Word::FontTbl: g.dest = Dest::FontTable; return;
    case Word::ColorTbl: g.dest = Dest::ColorTable; return;
    case Word::SkipDest: g.dest = Dest::Skip; return;
    case Word::GiveUp: m_giveUp = true; return;
    default: break;
    }
    if (star && wasFirst) {
        // An unknown destination marked as ignorable.
        g.dest = Dest::Skip;
        return;
    }
    if (info.word == Word::Unknown)
        return;
    if (info.word == Word::Bin) {
        m_tok.takeBinary(t.hasParam ? t.param : 0);
        return;
    }
    if (g.dest == Dest::FontTable) {
        if (info.word == Word::F) {
            m_curFont = t.param;
        } else if (info.word == Word::FCharset) {
            m_codePages.setCharset(m_curFont, t.param);
        } else if (info.word == Word::U) {
            m_tok.skipStandIns(g.uc);
        }
        return;
    }
    if (g.dest != Dest::Text)
        return;

    const bool on = !t.hasParam || t.param != 0;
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
    case Word::AnsiCpg: m_codePages.setDocumentCodePage(t.word, t.param); return;
    case Word::Deff: m_codePages.setDefaultFont(t.param); return;
    case Word::Par:
        ensureContext();
        m_needBlock = true;
        return;
    case Word::Break:
        // A break ends the paragraph it stands in; right after a paragraph's end it adds none.
        if (!m_needBlock && m_sawContent) {
            ensureContext();
            m_needBlock = true;
        }
        return;
    case Word::Line: appendChar(QChar::LineSeparator); return;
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
    if (c == '*') {
        if (wasFirst) {
            g.first = true;
            m_pendingStar = true;
        }
        return;
    }
    switch (c) {
    case '\\': text("\\"); return;
    case '{': text("{"); return;
    case '}': text("}"); return;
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
    if (!m_bytes.isEmpty() && m_bytesFont != g.font)
        flushBytes();
    m_bytesFont = g.font;
    m_bytes.append(static_cast<char>(b));
}

void Pass::text(std::string_view run)
{
    const Group& g = top();
    if (g.dest != Dest::Text)
        return;
    const bool ascii = std::all_of(run.begin(), run.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
    if (ascii && m_bytes.isEmpty()) {
        appendText(QString::fromLatin1(run.data(), static_cast<qsizetype>(run.size())));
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
    const QByteArray bytes = m_bytes;
    m_bytes.clear();
    appendText(m_codePages.decoderFor(m_bytesFont)->decode(bytes));
}

void Pass::appendChar(char16_t c)
{
    flushBytes();
    appendText(QString(QChar(c)));
}

void Pass::appendText(const QString& s)
{
    const Group& g = top();
    if (g.dest != Dest::Text || g.hidden)
        return;
    // Characters the document turns into paragraph or frame marks of its own.
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1) {
            m_giveUp = true;
            return;
        }
    }
    ensureContext();
    m_blocks.last() += s;
}

void Pass::ensureContext()
{
    if (m_needBlock) {
        m_blocks.append(QString());
        m_needBlock = false;
    }
    m_sawContent = true;
}

} // namespace

std::optional<QString> RtfPlainText::convert(const QByteArray& rtf, int lineWidth)
{
    Pass pass(rtf);
    if (!pass.run())
        return std::nullopt;
    QString out;
    for (QString block : pass.blocks()) {
        block.remove(QChar::ObjectReplacementCharacter);
        // A line break inside a paragraph starts a new line.
        for (const QString& line : block.split(QChar::LineSeparator))
            for (const QString& part : PlainTextExport::wrap(line, lineWidth)) {
                out += part;
                out += QLatin1String("\r\n");
            }
    }
    return out;
}

} // namespace rtf
