// paxBasic lexer: identifiers, numbers (&H hex), "strings" with "" and backslash escapes, ' and Rem comments.
#include "BasicLexer.h"

#include "../ScriptError.h"

namespace script::basic {

namespace {
const char* const Puncts[] = {"<>", "<=", ">=", "+=", "-=", "&=", "(", ")", ",", ":", ".", "+", "-", "*", "/", "\\",
                              "&",  "=",  "<",  ">",  "^",  nullptr};
}

void BasicLexer::readString()
{
    // The string's start line is taken before anything is consumed, so a string that runs over
    // several lines is reported at the line where it opens.
    const int line = m_line;
    // Steps over the opening quote, so readQuoted starts on the first character of the content.
    ++m_pos;
    QString s;
    readQuoted(QLatin1Char('"'), s, line);
    push(TokenKind::String, s, line, Value(s));
}

TokenList BasicLexer::tokenize()
{
    // Adds a Newline token only when the list is not empty and its last token is not already a
    // Newline, so leading and repeated blank lines never produce more than one line-end token.
    auto newline = [this](int line) {
        if (!m_tokens.empty() && m_tokens.back().kind != TokenKind::Newline)
            push(TokenKind::Newline, QString(), line);
    };
    while (!atEnd()) {
        const QChar c = peek();
        const int line = m_line;
        if (c == QLatin1Char('\n')) {
            advance();
            newline(line);
            continue;
        }
        if (c.isSpace()) {
            advance();
            continue;
        }
        // An apostrophe comment runs up to the newline but does not consume it, so the newline
        // still ends the statement.
        if (c == QLatin1Char('\'')) {
            while (!atEnd() && peek() != QLatin1Char('\n'))
                ++m_pos;
            continue;
        }
        // " _" at the end of a line continues the statement on the next line
        if (c == QLatin1Char('_') && !isIdentPart(peek(1))) {
            // Scans past any blanks after the underscore. If only blanks remain before the newline
            // or the end, the underscore, the blanks and the newline are all consumed without a
            // Newline token. For example, "x = 1 _\n+ 2" lexes as x = 1 + 2, on one logical line.
            int p = m_pos + 1;
            while (p < m_src.size() && m_src[p] != QLatin1Char('\n') && m_src[p].isSpace())
                ++p;
            if (p >= m_src.size() || m_src[p] == QLatin1Char('\n')) {
                m_pos = p;
                if (!atEnd())
                    advance();
                continue;
            }
        }
        if (isIdentStart(c)) {
            const QString word = readIdent();
            // Rem is matched only as a whole word, because readIdent has already read the full
            // identifier, so a name such as Remark stays an identifier.
            if (word.compare(QLatin1String("Rem"), Qt::CaseInsensitive) == 0) {
                while (!atEnd() && peek() != QLatin1Char('\n'))
                    ++m_pos;
                continue;
            }
            push(TokenKind::Ident, word, line);
        } else if (c.isDigit() || (c == QLatin1Char('.') && peek(1).isDigit())) {
            // For ".5", a '0' is inserted into the source at the current position, so readNumber
            // reads "0.5". m_pos then points at the new '0'.
            if (c == QLatin1Char('.'))
                m_src.insert(m_pos, QLatin1Char('0'));
            m_tokens.push_back(readNumber());
        } else if (c == QLatin1Char('&') && (peek(1) == QLatin1Char('H') || peek(1) == QLatin1Char('h'))
                   && (peek(2).isDigit() || (peek(2).toLower() >= QLatin1Char('a') && peek(2).toLower() <= QLatin1Char('f')))) {
            m_tokens.push_back(readHex(2));
        } else if (c == QLatin1Char('"')) {
            readString();
        } else if (!readPunct(Puncts)) {
            // Any character that starts no token and is not punctuation in Puncts stops lexing,
            // reporting the line it is on.
            throw CompileError(QStringLiteral("Illegal character '%1'").arg(c), line);
        }
    }
    // Ensures the last statement ends with a Newline before the End token, even when the source
    // has no final line break.
    newline(m_line);
    push(TokenKind::End, QString(), m_line);
    return std::move(m_tokens);
}

} // namespace script::basic
