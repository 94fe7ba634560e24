// The notebook index file: writing the notes as XML and reading them back.
#include "core/notebook/IndexFile.h"

#include "core/DateText.h"
#include "core/notebook/TNote.h"

#include <QFile>
#include <QSet>
#include <QXmlStreamReader>

#include <array>
#include <cstring>

namespace core::notebook {
namespace {

// True for the code points the XML 1.0 Char production allows. For example, 0x1 and 0xFFFE are
// rejected, while 0x9 and 0x1F600 are accepted.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Skips the rest of the current element, children included.
void skipElement(QXmlStreamReader& r)
{
    r.skipCurrentElement();
}

QString attr(const QXmlStreamAttributes& a, QLatin1StringView name)
{
    return a.value(name).toString();
}

} // namespace

// Gives the text back unchanged when no UTF-16 unit is a control character other than tab, LF or
// CR, U+FFFE, U+FFFF or a surrogate. Otherwise it rebuilds the text from its code points and keeps
// only those isXmlChar accepts. A valid surrogate pair comes back from toUcs4 as one code point
// above 0xFFFF and is kept.
QString xmlText(const QString& text)
{
    bool clean = true;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if ((u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || u == 0xFFFE || u == 0xFFFF) {
            clean = false;
            break;
        }
        // Any surrogate sends the text to the rebuilding path, so a text with characters beyond
        // the BMP is rebuilt even when nothing is dropped.
        if (c.isSurrogate()) {
            clean = false;
            break;
        }
    }
    if (clean)
        return text;
    QString out;
    out.reserve(text.size());
    for (char32_t c : text.toUcs4())
        if (isXmlChar(c))
            out.append(QString::fromUcs4(&c, 1));
    return out;
}

// Tries the words first, then an integer, then a floating-point number, on the trimmed text. For
// example, " 2 " is true, "0.0" fails as an integer but reads as the double 0, so it is false.
// "yes" returns false and leaves *value untouched.
bool parseBoolean(const QString& text, bool* value)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        *value = true;
        return true;
    }
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        *value = false;
        return true;
    }
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (ok) {
        *value = n != 0;
        return true;
    }
    const double d = t.toDouble(&ok);
    if (ok) {
        *value = d != 0.0;
        return true;
    }
    return false;
}

// Escapes the four markup characters. Tab, LF and CR go out as character references, because a
// reader normalizes literal whitespace in an attribute value to spaces. Characters that need no
// escape are copied in runs.
void appendAttribute(QByteArray& out, const char* name, const QString& value)
{
    out += ' ';
    out += name;
    out += "=\"";
    // Runs without anything to escape go over in one piece.
    const QChar* begin = value.constData();
    const QChar* run = begin;
    const QChar* end = begin + value.size();
    // Copies the pending run [run, upTo) byte by byte when it is all ASCII, and through toUtf8
    // otherwise. For example, "a<b" flushes "a", appends "&lt;", moves run to "b", and the final
    // flush adds "b".
    auto flush = [&](const QChar* upTo) {
        if (upTo == run)
            return;
        bool ascii = true;
        for (const QChar* p = run; p < upTo && ascii; ++p)
            ascii = p->unicode() < 0x80;
        if (ascii) {
            const qsizetype at = out.size();
            out.resize(at + (upTo - run));
            char* dst = out.data() + at;
            for (const QChar* p = run; p < upTo; ++p)
                *dst++ = static_cast<char>(p->unicode());
        } else {
            out += QStringView(run, upTo - run).toUtf8();
        }
    };
    for (const QChar* p = begin; p < end; ++p) {
        const char* replacement = nullptr;
        switch (p->unicode()) {
        case '<': replacement = "&lt;"; break;
        case '>': replacement = "&gt;"; break;
        case '&': replacement = "&amp;"; break;
        case '"': replacement = "&quot;"; break;
        case '\t': replacement = "&#9;"; break;
        case '\n': replacement = "&#10;"; break;
        case '\r': replacement = "&#13;"; break;
        default: continue;
        }
        flush(p);
        out += replacement;
        run = p + 1;
    }
    flush(end);
    out += '"';
}

// Reserves 6 bytes per UTF-16 unit, the length of "&quot;", the longest escape. The extra 4 bytes
// are the space, '=' and the two quotes. For example, name "ID" with value "x" grows the buffer by
// 12 bytes, writes the 7 bytes ` ID="x"`, and truncates the rest.
void appendXmlAttribute(QByteArray& out, const char* name, const QString& value)
{
    const qsizetype start = out.size();
    const qsizetype nameLength = static_cast<qsizetype>(std::strlen(name));
    // Room for the longest escape of every character; what is not used is cut off at the end.
    out.resize(start + nameLength + 4 + value.size() * 6);
    char* dst = out.data() + start;
    *dst++ = ' ';
    std::memcpy(dst, name, static_cast<size_t>(nameLength));
    dst += nameLength;
    *dst++ = '=';
    *dst++ = '"';
    auto put = [&](const char* text, size_t length) {
        std::memcpy(dst, text, length);
        dst += length;
    };
    // The printable ASCII characters that stand for themselves in an attribute.
    static constexpr auto kPlain = [] {
        std::array<bool, 128> t {};
        for (int c = 0x20; c < 0x7F; ++c)
            t[static_cast<size_t>(c)] = c != '<' && c != '>' && c != '&' && c != '"';
        return t;
    }();
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u < 0x80 && kPlain[u]) {
            *dst++ = static_cast<char>(u);
            continue;
        }
        switch (u) {
        case '<': put("&lt;", 4); continue;
        case '>': put("&gt;", 4); continue;
        case '&': put("&amp;", 5); continue;
        case '"': put("&quot;", 6); continue;
        case '\t': put("&#9;", 4); continue;
        case '\n': put("&#10;", 5); continue;
        case '\r': put("&#13;", 5); continue;
        default: break;
        }
        // Reached by controls other than tab, LF and CR, and by non-ASCII characters. Everything
        // written for this attribute is cut away and the value is written again by the general
        // path. DEL is the only character that falls past this test to the line below.
        if (u < 0x20 || u >= 0x80) {
            // Characters XML cannot hold, or beyond ASCII: the general way.
            out.truncate(start);
            appendAttribute(out, name, xmlText(value));
            return;
        }
        *dst++ = static_cast<char>(u);
    }
    *dst++ = '"';
    // Cuts the buffer back to the bytes actually written.
    out.truncate(dst - out.constData());
}

namespace {
// Only a hint to the processor for the note's strings and its tag and link objects. It has no
// effect on the output.
void prefetchTexts(const TNote& note)
{
    for (const QString* text : {&note.ID, &note.ParentID, &note.Caption})
        __builtin_prefetch(text->constData());
    for (int i = 0; i < note.TagCollection.Count(); ++i)
        __builtin_prefetch(note.TagCollection.at(i));
    for (int i = 0; i < note.LinkCollection.Count(); ++i)
        __builtin_prefetch(note.LinkCollection.at(i));
}
} // namespace

// Writes the root "Notebook" with a self-closed "Notes" when there are no notes. Otherwise each
// note writes its own element through Save, sharing one date writer. The reserve is only an
// estimate of about 400 bytes per note; the array grows past it if needed.
QByteArray writeIndex(const TNoteCollection& notes)
{
    QByteArray out;
    out.reserve(256 + notes.Count() * 400);
    out += "<Notebook>\n";
    if (notes.Count() == 0) {
        out += "  <Notes/>\n";
    } else {
        out += "  <Notes>\n";
        const core::DateTimeWriter dates;
        const auto at = [&notes](int i) { return NoteAccess::at(notes, i); };
        for (int i = 0; i < notes.Count(); ++i) {
            // The notes and their texts lie all over the heap: asking for the next ones ahead of
            // their turn keeps a large notebook from waiting on the memory note by note.
            if (i + 8 < notes.Count())
                __builtin_prefetch(at(i + 8));
            // The note object is fetched 8 notes ahead and its texts 4 ahead, so the object is
            // already near by the time its text pointers are read.
            if (i + 4 < notes.Count())
                prefetchTexts(*at(i + 4));
            at(i)->Save(out, dates);
        }
        out += "  </Notes>\n";
    }
    out += "</Notebook>\n";
    return out;
}

// Turns both kinds of failure into a message naming the path. A parse failure's detail carries
// readIndex's "line N: ..." text. The IndexRead warnings and hasNotes are not passed on.
Result<> readIndexFile(const QString& path, TNoteCollection& out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("Can't open the notebook index %1: %2").arg(path, file.errorString()),
                       path + QStringLiteral(": ") + file.errorString()};
    const Result<IndexRead> read = readIndex(file.readAll(), out);
    if (!read)
        return Failure{QStringLiteral("Specified file ") + path + QStringLiteral("is not notebook file"),
                       path + QLatin1Char(' ') + read.error().detail};
    return {};
}

Result<IndexRead> readIndex(const QByteArray& data, TNoteCollection& out)
{
    IndexRead result;
    QXmlStreamReader r(data);
    // Every failure carries the reader's current line number, both in the user message and as the
    // detail.
    auto fail = [&](const QString& why) {
        const QString where = QStringLiteral("line %1: %2").arg(r.lineNumber()).arg(why);
        return Failure{QStringLiteral("The notebook index can't be read (%1).").arg(where), where};
    };

    // The root element; its own name does not matter.
    while (!r.atEnd() && !r.isStartElement())
        r.readNext();
    if (!r.isStartElement())
        return fail(r.hasError() ? r.errorString() : QStringLiteral("no root element"));

    QSet<QString> seen;
    const core::DateTimeReader dates;
    const QDateTime zero = core::zeroDateTime();
    bool notesDone = false;
    // Only the first "Notes" child of the root is read. Any other child of the root, and any later
    // "Notes", is skipped whole.
    while (r.readNextStartElement()) {
        if (notesDone || r.name() != QLatin1String("Notes")) {
            skipElement(r);
            continue;
        }
        notesDone = true;
        result.hasNotes = true;
        // Every child of "Notes" is a note, whatever its name.
        while (r.readNextStartElement()) {
            const QXmlStreamAttributes a = r.attributes();
            const QString id = attr(a, QLatin1StringView("ID"));
            // The note is added to 'out' before its attributes are checked, so a failure below
            // leaves it there.
            TNote* note = NoteAccess::add(out, id, attr(a, QLatin1StringView("ParentID")), QString());
            if (!a.hasAttribute(QLatin1StringView("Locked")))
                return fail(QStringLiteral("note \"%1\" has no \"Locked\" attribute").arg(id));
            const QString lockedText = attr(a, QLatin1StringView("Locked"));
            if (!parseBoolean(lockedText, &note->Locked))
                return fail(QStringLiteral("'%1' is not a valid boolean value").arg(lockedText));
            note->Caption = attr(a, QLatin1StringView("Caption"));
            // A missing "Created" attribute, or one the date reader cannot read (nullopt), gives
            // the zero date.
            std::optional<QDateTime> created;
            if (a.hasAttribute(QLatin1StringView("Created")))
                created = dates.read(attr(a, QLatin1StringView("Created")));
            note->CreationTime = created ? *created : zero;
            // Without "PasswordHash" the note keeps whatever hash it had when it was added.
            if (a.hasAttribute(QLatin1StringView("PasswordHash")))
                note->PasswordHash = attr(a, QLatin1StringView("PasswordHash"));
            // A duplicate identifier is not fatal. Both notes stay in 'out' and only a warning is
            // recorded.
            if (seen.contains(id))
                result.warnings.append(QStringLiteral("Duplicate note identifier %1 at line %2")
                                           .arg(id)
                                           .arg(r.lineNumber()));
            seen.insert(id);

            bool tagsDone = false;
            bool linksDone = false;
            while (r.readNextStartElement()) {
                // Only the first "Tags" and the first "Links" element of a note are read. Each of
                // their children, whatever its name, gives one tag or link from its attributes,
                // and its contents are skipped.
                if (!tagsDone && r.name() == QLatin1String("Tags")) {
                    tagsDone = true;
                    while (r.readNextStartElement()) {
                        const QXmlStreamAttributes t = r.attributes();
                        note->TagCollection.AddTag(attr(t, QLatin1StringView("TagName")),
                                                   attr(t, QLatin1StringView("TagValue")),
                                                   attr(t, QLatin1StringView("DefValue")));
                        skipElement(r);
                    }
                } else if (!linksDone && r.name() == QLatin1String("Links")) {
                    linksDone = true;
                    while (r.readNextStartElement()) {
                        const QXmlStreamAttributes l = r.attributes();
                        // The owner is the note the link sits under, whatever the file says.
                        note->LinkCollection.AddLink(id, attr(l, QLatin1StringView("ChildId")),
                                                     attr(l, QLatin1StringView("Comment")));
                        skipElement(r);
                    }
                } else {
                    skipElement(r);
                }
            }
        }
    }
    // The rest of the document must be well-formed too.
    while (!r.atEnd())
        r.readNext();
    if (r.hasError())
        return fail(r.errorString());
    return result;
}

} // namespace core::notebook
