// Character-level helpers shared by the four lexers.
#include "LexerBase.h"

#include "ScriptError.h"

#include <cstring>

namespace script {

QChar LexerBase::advance()
{
    // Callers such as readQuoted and readEscape check atEnd before calling, since this indexes
    // m_src with no bound check.
    const QChar c = m_src[m_pos++];
    // Counting line ends here keeps m_line current for every reader that goes through advance.
    if (c == QLatin1Char('\n'))
        ++m_line;
    return c;
}

QString LexerBase::readIdent()
{
    // Takes identifier characters from the current position on. Checking isIdentStart is left to
    // the caller, and the result is empty when the current character is not an identifier part.
    const int start = m_pos;
    while (!atEnd() && isIdentPart(peek()))
        ++m_pos;
    return m_src.mid(start, m_pos - start);
}

// Worked case "12.5e-3": digits "12", then the dot because a digit follows it, then "5", then "e-"
// because a digit follows the sign, then "3". isFloat is set and the token's value is 0.0125.
Token LexerBase::readNumber()
{
    Token t;
    t.kind = TokenKind::Number;
    t.line = m_line;
    const int start = m_pos;
    bool isFloat = false;
    while (!atEnd() && peek().isDigit())
        ++m_pos;
    // A dot with no digit after it stays out of the number, so "3." yields the integer 3 and
    // leaves the dot for the next token.
    if (peek() == QLatin1Char('.') && peek(1).isDigit()) {
        isFloat = true;
        ++m_pos;
        while (!atEnd() && peek().isDigit())
            ++m_pos;
    }
    if ((peek() == QLatin1Char('e') || peek() == QLatin1Char('E'))
        && (peek(1).isDigit() || ((peek(1) == QLatin1Char('+') || peek(1) == QLatin1Char('-')) && peek(2).isDigit()))) {
        isFloat = true;
        // Steps over the 'e' and either the sign or the first exponent digit; the loop takes the
        // rest.
        m_pos += 2;
        while (!atEnd() && peek().isDigit())
            ++m_pos;
    }
    t.text = m_src.mid(start, m_pos - start);
    bool ok = false;
    if (!isFloat) {
        const qint64 v = t.text.toLongLong(&ok);
        if (ok)
            t.value = Value(static_cast<int64_t>(v));
    }
    // Floats and integer texts too large for 64 bits (toLongLong fails on them) both end up as a
    // double.
    if (!ok)
        t.value = Value(t.text.toDouble());
    return t;
}

Token LexerBase::readHex(int prefixLength)
{
    Token t;
    t.kind = TokenKind::Number;
    t.line = m_line;
    // prefixLength covers the prefix the caller has already recognised, e.g. 2 for "0x".
    m_pos += prefixLength;
    const int start = m_pos;
    while (!atEnd() && (peek().isDigit() || (peek().toLower() >= QLatin1Char('a') && peek().toLower() <= QLatin1Char('f'))))
        ++m_pos;
    t.text = m_src.mid(start, m_pos - start);
    if (t.text.isEmpty())
        throw CompileError(QStringLiteral("Invalid number"), m_line);
    bool ok = false;
    // toULongLong fails only past 64 bits. A value above the signed range is kept by the cast, so
    // sixteen F digits give -1.
    const quint64 v = t.text.toULongLong(&ok, 16);
    if (!ok)
        throw CompileError(QStringLiteral("Number too large"), m_line);
    t.value = Value(static_cast<int64_t>(v));
    return t;
}

void LexerBase::readQuoted(QChar quote, QString& out, int line)
{
    for (;;) {
        // line is where the string began, so the error points at the opening quote rather than at
        // the place where reading stopped.
        if (atEnd() || peek() == QLatin1Char('\n'))
            throw CompileError(QStringLiteral("Unterminated string"), line);
        const QChar c = advance();
        // A quote followed by the same quote is one literal quote, so 'it''s' reads as it's; a
        // lone quote ends the piece.
        if (c == quote) {
            if (peek() == quote) {
                ++m_pos;
                out += c;
                continue;
            }
            break;
        }
        if (c == QLatin1Char('\\')) {
            readEscape(out);
            continue;
        }
        out += c;
    }
}

void LexerBase::readEscape(QString& out)
{
    // A backslash at the very end appends nothing; the loop in readQuoted then reports the
    // unterminated string.
    if (atEnd())
        return;
    const QChar c = advance();
    switch (c.unicode()) {
    case 'n':
        out += QLatin1Char('\n');
        break;
    case 't':
        out += QLatin1Char('\t');
        break;
    case 'r':
        out += QLatin1Char('\r');
        break;
    case '0':
        out += QChar(0);
        break;
    case 'b':
        out += QChar(8);
        break;
    case 'f':
        out += QChar(12);
        break;
    case 'v':
        out += QChar(11);
        break;
    // Takes at most two hex digits and stops early at a non-hex character: "\x7g" gives character
    // 7 and leaves 'g'. With no digits at all the character is 0.
    case 'x': {
        int value = 0, digits = 0;
        while (digits < 2 && !atEnd() && QString(peek()).toInt(nullptr, 16) >= 0
               && (peek().isDigit() || (peek().toLower() >= QLatin1Char('a') && peek().toLower() <= QLatin1Char('f')))) {
            value = value * 16 + QString(advance()).toInt(nullptr, 16);
            ++digits;
        }
        out += QChar(value);
        break;
    }
    // The same with up to four digits, giving one UTF-16 unit.
    case 'u': {
        int value = 0, digits = 0;
        while (digits < 4 && !atEnd()
               && (peek().isDigit() || (peek().toLower() >= QLatin1Char('a') && peek().toLower() <= QLatin1Char('f')))) {
            value = value * 16 + QString(advance()).toInt(nullptr, 16);
            ++digits;
        }
        out += QChar(value);
        break;
    }
    default:
        out += c; // \\ \' \" and any other character stand for themselves
    }
}

void LexerBase::push(TokenKind kind, const QString& text, int line, Value value)
{
    Token t;
    t.kind = kind;
    t.text = text;
    t.line = line;
    t.value = std::move(value);
    m_tokens.push_back(std::move(t));
}

// puncts ends with a null pointer. The first entry that matches wins, so a table must list longer
// texts before their prefixes (">=" before ">"). Near the end of the text mid returns a shorter
// string, which never equals a longer entry.
bool LexerBase::readPunct(const char* const* puncts)
{
    for (const char* const* p = puncts; *p; ++p) {
        const int n = static_cast<int>(std::strlen(*p));
        if (m_src.mid(m_pos, n) == QLatin1String(*p)) {
            push(TokenKind::Punct, QString::fromLatin1(*p), m_line);
            m_pos += n;
            return true;
        }
    }
    return false;
}

} // namespace script
