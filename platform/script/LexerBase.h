// Character-level helpers the four lexers share: position, line counting, numbers, escapes.
#pragma once

#include "Token.h"

#include <QString>

namespace script {

class LexerBase {
public:
    explicit LexerBase(const QString& source) : m_src(source) {}
    virtual ~LexerBase() = default;
    // Throws CompileError for text it cannot read (an unclosed string or comment).
    virtual TokenList tokenize() = 0;

protected:
    QChar peek(int ahead = 0) const
    {
        const int p = m_pos + ahead;
        return p < m_src.size() ? m_src[p] : QChar();
    }
    bool atEnd() const { return m_pos >= m_src.size(); }
    QChar advance();
    bool isIdentStart(QChar c) const { return c.isLetter() || c == QLatin1Char('_'); }
    bool isIdentPart(QChar c) const { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
    QString readIdent();
    // decimal integer or float (with fraction and exponent)
    Token readNumber();
    Token readHex(int prefixLength);
    // Reads a backslash escape after the backslash; appends its character(s).
    void readEscape(QString& out);
    // Reads a quoted piece after its opening quote, up to the closing one; a doubled quote stands for one
    // quote and a backslash starts an escape. A line end or the end of the text before the close throws.
    void readQuoted(QChar quote, QString& out, int line);
    void push(TokenKind kind, const QString& text, int line, Value value = Value());
    // Longest match among the given punctuation texts, longest first.
    bool readPunct(const char* const* puncts);

    QString m_src;
    int m_pos = 0;
    int m_line = 1;
    TokenList m_tokens;
};

} // namespace script
