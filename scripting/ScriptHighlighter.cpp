// Syntax highlighting of script text in the four script languages.
#include "scripting/ScriptHighlighter.h"

#include <QSet>

namespace scripting {

namespace {

// Turns a null-terminated word array into a set; with lower set, each word is folded to lower case
// so that isKeyword can match the lowered word it looks up for Pascal and Basic.
QSet<QString> wordSet(const char* const* words, bool lower)
{
    QSet<QString> set;
    // The loop ends at the nullptr that closes each keyword array.
    for (const char* const* w = words; *w; ++w)
        set.insert(lower ? QString::fromLatin1(*w).toLower() : QString::fromLatin1(*w));
    return set;
}

const QSet<QString>& keywords(ScriptLanguage language)
{
    static const char* const pascal[] = {
        "and", "array", "as", "begin", "break", "case", "class", "const", "constructor", "continue", "destructor",
        "div", "do", "downto", "else", "end", "except", "exit", "false", "finally", "for", "function", "if",
        "implementation", "in", "inherited", "interface", "is", "mod", "nil", "not", "of", "or", "procedure",
        "program", "property", "raise", "record", "repeat", "shl", "shr", "then", "to", "true", "try", "type",
        "unit", "until", "uses", "var", "while", "with", "xor", nullptr};
    static const char* const basic[] = {
        "And", "As", "ByRef", "ByVal", "Call", "Case", "Const", "Dim", "Do", "Each", "Else", "ElseIf", "End",
        "Exit", "False", "For", "Function", "GoTo", "If", "Imports", "In", "Is", "Loop", "Mod", "New", "Next", "Not",
        "Nothing", "On", "Or", "Preserve", "ReDim", "Resume", "Return", "Select", "Set", "Step", "Sub", "Then", "To",
        "True", "Until", "Wend", "While", "Xor", nullptr};
    static const char* const c[] = {
        "bool", "break", "case", "catch", "char", "const", "continue", "default", "delete", "do", "double", "else",
        "false", "float", "for", "if", "int", "long", "namespace", "new", "NULL", "null", "return", "string",
        "switch", "this", "throw", "true", "try", "using", "variant", "void", "while", nullptr};
    static const char* const js[] = {
        "break", "case", "catch", "const", "continue", "default", "delete", "do", "else", "false", "finally",
        "for", "function", "if", "in", "instanceof", "let", "new", "null", "return", "switch", "this", "throw",
        "true", "try", "typeof", "undefined", "var", "void", "while", nullptr};
    // The sets are built once, on the first call. Their order must follow the ScriptLanguage
    // values (Pascal 0, C 1, Basic 2, JavaScript 3), so Basic sits third even though its array is
    // declared second. Pascal and Basic are lowered to match caseInsensitive.
    static const QSet<QString> sets[] = {wordSet(pascal, true), wordSet(c, false), wordSet(basic, true),
                                         wordSet(js, false)};
    // The set is chosen by the enum's integer value, which is why the array order above matters.
    return sets[static_cast<int>(language)];
}

bool caseInsensitive(ScriptLanguage language)
{
    return language == ScriptLanguage::Pascal || language == ScriptLanguage::Basic;
}

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

bool isHex(QChar c)
{
    // Accepts a digit or a letter a–f in either case, so both "1F" and "1f" continue a hex run.
    return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
}

// Reads the rest of a quoted text from just after its opening quote; a doubled quote stands for one
// (Pascal and Basic), a backslash escapes the next character (all four). Returns the end (exclusive).
int quotedEnd(const QString& line, int pos, QChar quote, bool doubling)
{
    // Worked example for Pascal 'it''s' with pos after the first quote: "it" is skipped, the
    // doubled quote is skipped as a pair, then "s", and the result is the index just past the
    // closing quote.
    const int n = static_cast<int>(line.size());
    while (pos < n) {
        const QChar c = line[pos];
        // A trailing backslash pushes pos past n; the loop still ends and the function returns n.
        if (c == QLatin1Char('\\')) {
            pos += 2;
            continue;
        }
        if (c == quote) {
            if (doubling && pos + 1 < n && line[pos + 1] == quote) {
                pos += 2;
                continue;
            }
            return pos + 1;
        }
        ++pos;
    }
    // An unclosed string covers the rest of the line and does not change the line state, so the
    // next line starts fresh.
    return n;
}

// A number starting at pos (a digit); returns its end.
int numberEnd(const QString& line, int pos)
{
    const int n = static_cast<int>(line.size());
    // "0x" takes the hex branch even when no hex digit follows; "0x1F;" ends at 4.
    if (line[pos] == QLatin1Char('0') && pos + 1 < n && (line[pos + 1] == QLatin1Char('x') || line[pos + 1] == QLatin1Char('X'))) {
        pos += 2;
        while (pos < n && isHex(line[pos]))
            ++pos;
        return pos;
    }
    while (pos < n && line[pos].isDigit())
        ++pos;
    // A fraction is taken only when a digit follows the dot. In the Pascal range "1..5", the
    // number is just "1" and the dots are left alone.
    if (pos + 1 < n && line[pos] == QLatin1Char('.') && line[pos + 1].isDigit()) {
        ++pos;
        while (pos < n && line[pos].isDigit())
            ++pos;
    }
    // The exponent is taken only when digits follow the optional sign. With "2e", the number ends
    // at 'e', and the main loop then reads "e" as a word.
    if (pos < n && (line[pos] == QLatin1Char('e') || line[pos] == QLatin1Char('E'))) {
        int p = pos + 1;
        if (p < n && (line[p] == QLatin1Char('+') || line[p] == QLatin1Char('-')))
            ++p;
        if (p < n && line[p].isDigit()) {
            pos = p;
            while (pos < n && line[pos].isDigit())
                ++pos;
        }
    }
    return pos;
}

} // namespace

ScriptHighlighter::ScriptHighlighter(QTextDocument* document, ScriptLanguage language)
    : QSyntaxHighlighter(document), m_language(language)
{
}

void ScriptHighlighter::setLanguage(ScriptLanguage language)
{
    // Skips the full-document rehighlight when the language is unchanged.
    if (language == m_language)
        return;
    m_language = language;
    // Runs highlightBlock again for every block, so the line states are recomputed under the new
    // language's rules.
    rehighlight();
}

bool ScriptHighlighter::isKeyword(ScriptLanguage language, const QString& word)
{
    // For Pascal and Basic the word is lowered first, so "BEGIN", "Begin" and "begin" all match; C
    // and JavaScript match the exact case.
    return keywords(language).contains(caseInsensitive(language) ? word.toLower() : word);
}

QTextCharFormat ScriptHighlighter::format(Kind kind)
{
    QTextCharFormat f;
    switch (kind) {
    case Kind::Keyword:
        f.setForeground(QColor(0x00, 0x00, 0x80));
        f.setFontWeight(QFont::Bold);
        break;
    case Kind::String:
        f.setForeground(QColor(0x80, 0x00, 0x80));
        break;
    case Kind::Comment:
        f.setForeground(QColor(0x00, 0x80, 0x00));
        f.setFontItalic(true);
        break;
    case Kind::Number:
        f.setForeground(QColor(0x00, 0x00, 0xFF));
        break;
    case Kind::Directive:
        f.setForeground(QColor(0x80, 0x80, 0x00));
        break;
    }
    return f;
}

std::vector<ScriptHighlighter::Span> ScriptHighlighter::spans(ScriptLanguage language, const QString& line,
                                                              int& state)
{
    std::vector<Span> out;
    const int n = static_cast<int>(line.size());
    int pos = 0;
    // Zero-length spans are dropped, so callers never get a span with length 0.
    auto add = [&](int start, int end, Kind kind) {
        if (end > start)
            out.push_back({start, end - start, kind});
    };
    // A comment left open by the line before.
    auto closeComment = [&](int from, const QString& closer, Kind kind) {
        // The closer is searched from the start of the line. If it is missing, the whole line is
        // comment and state stays set for the next line. If it is found, the state returns to
        // Normal and scanning resumes after it; with PascalParen, "ab *) x" gives a span of 0..5
        // and pos 5.
        const int end = static_cast<int>(line.indexOf(closer, from));
        if (end < 0) {
            add(from, n, kind);
            return n;
        }
        add(from, end + static_cast<int>(closer.size()), kind);
        state = Normal;
        return end + static_cast<int>(closer.size());
    };
    const bool pascal = language == ScriptLanguage::Pascal;
    const bool basic = language == ScriptLanguage::Basic;
    const bool cFamily = language == ScriptLanguage::C || language == ScriptLanguage::JavaScript;
    // A carried state is honoured only when it belongs to the current language; any other state is
    // reset to Normal, so a CBlock left over from C does not swallow Pascal text.
    if (state == PascalBrace && pascal)
        pos = closeComment(0, QStringLiteral("}"), Kind::Comment);
    else if (state == PascalParen && pascal)
        pos = closeComment(0, QStringLiteral("*)"), Kind::Comment);
    else if (state == CBlock && cFamily)
        pos = closeComment(0, QStringLiteral("*/"), Kind::Comment);
    else
        state = Normal;

    // A C directive takes its whole line (not when the line ends a comment begun before it).
    if (pos == 0 && state == Normal && language == ScriptLanguage::C && line.trimmed().startsWith(QLatin1Char('#'))) {
        // Leading blanks are allowed, and the span starts at the '#'. The pos == 0 and Normal test
        // fails whenever the line began inside a comment.
        add(static_cast<int>(line.indexOf(QLatin1Char('#'))), n, Kind::Directive);
        return out;
    }

    // The loop also stops as soon as a comment is left open, because state is then no longer
    // Normal.
    while (pos < n && state == Normal) {
        const QChar c = line[pos];
        const QChar next = pos + 1 < n ? line[pos + 1] : QChar();
        // "{$" marks a directive, with the same closer. If it is unclosed, only this line gets the
        // Directive kind; later lines are closed as Comment through PascalBrace.
        if (pascal && c == QLatin1Char('{')) {
            state = PascalBrace;
            const Kind kind = next == QLatin1Char('$') ? Kind::Directive : Kind::Comment;
            const int end = static_cast<int>(line.indexOf(QLatin1Char('}'), pos + 1));
            if (end >= 0) {
                add(pos, end + 1, kind);
                state = Normal;
                pos = end + 1;
            } else {
                add(pos, n, kind);
                pos = n;
            }
            continue;
        }
        const bool parenComment = pascal && c == QLatin1Char('(') && next == QLatin1Char('*');
        const bool blockComment = cFamily && c == QLatin1Char('/') && next == QLatin1Char('*');
        if (parenComment || blockComment) {
            const QLatin1String closer = parenComment ? QLatin1String("*)") : QLatin1String("*/");
            // The closer is searched from pos + 2 so the opener's own '*' cannot close it; "(*)"
            // stays open.
            const int end = static_cast<int>(line.indexOf(closer, pos + 2));
            if (end < 0) {
                add(pos, n, Kind::Comment);
                state = parenComment ? PascalParen : CBlock;
                pos = n;
            } else {
                add(pos, end + 2, Kind::Comment);
                pos = end + 2;
            }
            continue;
        }
        if ((pascal || cFamily) && c == QLatin1Char('/') && next == QLatin1Char('/')) {
            add(pos, n, Kind::Comment);
            break;
        }
        if (basic && c == QLatin1Char('\'')) {
            add(pos, n, Kind::Comment);
            break;
        }
        // Pascal quotes with ', Basic with ", C and JavaScript with either, and JavaScript also
        // with a backtick. Doubling applies only to Pascal and Basic.
        const bool quote = (pascal && c == QLatin1Char('\'')) || (basic && c == QLatin1Char('"')) ||
                           (cFamily && (c == QLatin1Char('"') || c == QLatin1Char('\''))) ||
                           (language == ScriptLanguage::JavaScript && c == QLatin1Char('`'));
        if (quote) {
            const int end = quotedEnd(line, pos + 1, c, pascal || basic);
            add(pos, end, Kind::String);
            pos = end;
            continue;
        }
        // Pascal character codes such as #13 or #$0D count as strings. The next character has
        // already been checked, so the run starts at pos + 2, and "#$0D" ends at 4.
        if (pascal && c == QLatin1Char('#') && (next.isDigit() || next == QLatin1Char('$'))) {
            int end = pos + 2;
            while (end < n && isHex(line[end]))
                ++end;
            add(pos, end, Kind::String);
            pos = end;
            continue;
        }
        // A Pascal hex number like $FF; a '$' not followed by a hex digit is skipped as plain
        // text.
        if (pascal && c == QLatin1Char('$') && isHex(next)) {
            int end = pos + 1;
            while (end < n && isHex(line[end]))
                ++end;
            add(pos, end, Kind::Number);
            pos = end;
            continue;
        }
        if (basic && c == QLatin1Char('&') && (next == QLatin1Char('H') || next == QLatin1Char('h'))) {
            int end = pos + 2;
            while (end < n && isHex(line[end]))
                ++end;
            // "&H" with no hex digit after it is not a number and falls through; '&' then ends up
            // skipped as plain text.
            if (end > pos + 2) {
                add(pos, end, Kind::Number);
                pos = end;
                continue;
            }
        }
        if (c.isDigit()) {
            const int end = numberEnd(line, pos);
            add(pos, end, Kind::Number);
            pos = end;
            continue;
        }
        // Identifiers consume their trailing digits, so "x1" never yields a Number span; only a
        // digit outside a word starts a number.
        if (isIdentStart(c)) {
            int end = pos + 1;
            while (end < n && isIdentPart(line[end]))
                ++end;
            const QString word = line.mid(pos, end - pos);
            // Rem is a comment only as a whole word followed by a space or the line end: "Rem:"
            // stays plain, and "Remark" is read as a different word.
            if (basic && word.compare(QLatin1String("Rem"), Qt::CaseInsensitive) == 0 &&
                (end == n || line[end].isSpace())) {
                add(pos, n, Kind::Comment);
                break;
            }
            // A member name after a dot is not a keyword ("Log.End" stays plain).
            const bool member = pos > 0 && line[pos - 1] == QLatin1Char('.');
            if (!member && isKeyword(language, word))
                add(pos, end, Kind::Keyword);
            pos = end;
            continue;
        }
        // Any other character (operators, blanks) is left unformatted.
        ++pos;
    }
    return out;
}

void ScriptHighlighter::highlightBlock(const QString& text)
{
    // previousBlockState is -1 for the first block or for a block never highlighted; both are
    // treated as Normal.
    int state = previousBlockState();
    if (state < 0)
        state = Normal;
    for (const Span& s : spans(m_language, text, state))
        setFormat(s.start, s.length, format(s.kind));
    // Storing the end state lets QSyntaxHighlighter rehighlight the next block when the state
    // changes, which carries an opened or closed comment down the document.
    setCurrentBlockState(state);
}

} // namespace scripting
