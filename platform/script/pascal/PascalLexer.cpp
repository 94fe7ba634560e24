// paxPascal lexer: identifiers, numbers ($hex), strings ('..', #nn, backslash escapes), comments, directives.
#include "PascalLexer.h"

#include "../ScriptError.h"

namespace script::pascal {

namespace {
// The two-character punctuators come before the single characters they begin with, so ":=" is
// listed ahead of ":" and "="; the nullptr marks the end of the list.
const char* const Puncts[] = {":=", "<=", ">=", "<>", "..", "+=", "-=", "(", ")", "[", "]", ",", ";", ":", ".",
                              "+",  "-",  "*",  "/",  "=",  "<",  ">",  "^", "@", nullptr};
}

// Text is active only while every open condition is true; with no $IFDEF open the empty stack
// counts as active.
bool PascalLexer::active() const
{
    for (bool b : m_conditions) {
        if (!b)
            return false;
    }
    return true;
}

void PascalLexer::directive(const QString& text, int line)
{
    // Only the first two words are used, both upper-cased: "{$ifdef  debug}" gives name IFDEF and
    // arg DEBUG, and a missing word comes back from value() as an empty string.
    const QStringList parts = text.simplified().split(QLatin1Char(' '));
    const QString name = parts.value(0).toUpper();
    const QString arg = parts.value(1).toUpper();
    if (name == QLatin1String("IFDEF")) {
        m_conditions.push_back(m_defines.contains(arg));
    } else if (name == QLatin1String("IFNDEF")) {
        m_conditions.push_back(!m_defines.contains(arg));
    } else if (name == QLatin1String("ELSE")) {
        if (m_conditions.empty())
            throw CompileError(QStringLiteral("$ELSE without $IFDEF"), line);
        // $ELSE flips the innermost condition, so the text after it is active exactly when the
        // text before it was not.
        m_conditions.back() = !m_conditions.back();
    } else if (name == QLatin1String("ENDIF")) {
        if (m_conditions.empty())
            throw CompileError(QStringLiteral("$ENDIF without $IFDEF"), line);
        m_conditions.pop_back();
    } else if (name == QLatin1String("DEFINE") && active()) {
        // $DEFINE and $UNDEF count only in active text, so a define inside a false branch has no
        // effect; directive names not listed here are ignored.
        m_defines.insert(arg);
    } else if (name == QLatin1String("UNDEF") && active()) {
        m_defines.remove(arg);
    }
    // The depth is checked after the push, so opening the 257th nested condition is the first to
    // fail.
    if (m_conditions.size() > 256)
        throw CompileError(QStringLiteral("Directives nested too deep"), line);
}

void PascalLexer::readString()
{
    // string -> { "'" chars "'" | '#' number } ; adjacent pieces form one string
    const int line = m_line;
    QString s;
    // Adjacent pieces are appended to one buffer: 'ab'#65'c' gives a single token "abAc".
    for (;;) {
        if (peek() == QLatin1Char('\'')) {
            ++m_pos;
            readQuoted(QLatin1Char('\''), s, line);
        } else if (peek() == QLatin1Char('#') && (peek(1).isDigit() || peek(1) == QLatin1Char('$'))) {
            ++m_pos;
            // After '#', a '$' selects the hex form, so #$41 and #65 give the same code; a number
            // that is not an integer is treated as code -1 and rejected.
            Token n = peek() == QLatin1Char('$') ? readHex(1) : readNumber();
            const int64_t code = n.value.isInt() ? n.value.intValue() : -1;
            // The code must fit one UTF-16 unit, so #65536 fails.
            if (code < 0 || code > 0xFFFF)
                throw CompileError(QStringLiteral("Invalid character code"), line);
            s += QChar(static_cast<char16_t>(code));
        } else {
            break;
        }
    }
    // The token carries the line where the first piece started, even when later pieces follow on
    // other lines.
    push(TokenKind::String, s, line, Value(s));
}

TokenList PascalLexer::tokenize()
{
    while (!atEnd()) {
        const QChar c = peek();
        if (c.isSpace()) {
            advance();
            continue;
        }
        const int line = m_line;
        // Both {...} and (*...*) comments end at their first closer, so they do not nest; the body
        // excludes the delimiters.
        if (c == QLatin1Char('{') || (c == QLatin1Char('(') && peek(1) == QLatin1Char('*'))) {
            const bool brace = c == QLatin1Char('{');
            m_pos += brace ? 1 : 2;
            const int start = m_pos;
            for (;;) {
                if (atEnd())
                    throw CompileError(QStringLiteral("Unterminated comment"), line);
                if (brace ? peek() == QLatin1Char('}') : (peek() == QLatin1Char('*') && peek(1) == QLatin1Char(')')))
                    break;
                advance();
            }
            const QString body = m_src.mid(start, m_pos - start);
            m_pos += brace ? 1 : 2;
            // Comments are handled before the active() check, so $IFDEF, $ELSE and $ENDIF inside a
            // false branch still move the condition stack.
            if (body.startsWith(QLatin1Char('$')))
                directive(body.mid(1), line);
            continue;
        }
        if (c == QLatin1Char('/') && peek(1) == QLatin1Char('/')) {
            // The newline itself is left in place and consumed as whitespace on the next pass.
            while (!atEnd() && peek() != QLatin1Char('\n'))
                ++m_pos;
            continue;
        }
        if (!active()) {
            // Skip the text of a false condition, but keep strings whole so a brace inside one is no comment.
            if (c == QLatin1Char('\'')) {
                // readString pushes a token; shrinking the list back to its earlier size discards
                // it, so only the string's length is skipped.
                const size_t before = m_tokens.size();
                readString();
                m_tokens.resize(before);
            } else {
                advance();
            }
            continue;
        }
        if (isIdentStart(c)) {
            push(TokenKind::Ident, readIdent(), line);
        } else if (c.isDigit()) {
            m_tokens.push_back(readNumber());
        } else if (c == QLatin1Char('$')) {
            Token t = readHex(1);
            m_tokens.push_back(t);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
            // '#' begins a string only when a digit or '$' follows it; any other use is an error.
            if (c == QLatin1Char('#') && !(peek(1).isDigit() || peek(1) == QLatin1Char('$')))
                throw CompileError(QStringLiteral("Illegal character '#'"), line);
            readString();
        } else if (!readPunct(Puncts)) {
            throw CompileError(QStringLiteral("Illegal character '%1'").arg(c), line);
        }
    }
    // Every $IFDEF or $IFNDEF must be closed by the end of the source.
    if (!m_conditions.empty())
        throw CompileError(QStringLiteral("Missing $ENDIF"), m_line);
    push(TokenKind::End, QString(), m_line);
    return std::move(m_tokens);
}

} // namespace script::pascal
