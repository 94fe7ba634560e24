// Lexer of the C-like languages: identifiers, numbers (0x hex), strings, comments, preprocessor conditions.
#include "CFamilyLexer.h"

#include "../ScriptError.h"

namespace script::cfamily {

namespace {
// Multi-character operators are listed before their prefixes ('>>>=' before '>>=' and '>>', '==='
// before '=='), so a scan in list order takes the longest match; the nullptr ends the list.
const char* const Puncts[] = {">>>=", "===", "!==", "<<=", ">>=", ">>>", "...", "=>", "++", "--", "+=", "-=", "*=",
                              "/=", "%=", "&=", "|=", "^=", "&&", "||", "==", "!=", "<=", ">=", "<<", ">>", "->",
                              "::", "?", ":", ";", ",", ".", "(", ")", "[", "]", "{", "}", "+", "-", "*", "/", "%",
                              "<", ">", "=", "!", "~", "&", "|", "^", nullptr};
}

// Code is active only when every open #ifdef/#ifndef/#else branch is true; with no open condition
// the empty stack gives true.
bool CFamilyLexer::active() const
{
    for (bool b : m_conditions) {
        if (!b)
            return false;
    }
    return true;
}

// directive -> '#' ('ifdef' | 'ifndef' | 'else' | 'endif' | 'define' | 'undef' | other) rest-of-line
void CFamilyLexer::directive(int line)
{
    // Reads up to the newline but leaves it in place, so tokenize sees it and marks the next line
    // as a line start again.
    const int start = m_pos;
    while (!atEnd() && peek() != QLatin1Char('\n'))
        ++m_pos;
    // simplified() collapses runs of blanks, so "#  ifdef   X" splits into the name "ifdef" and
    // the argument "X".
    const QStringList parts = m_src.mid(start, m_pos - start).simplified().split(QLatin1Char(' '));
    const QString name = parts.value(0);
    const QString arg = parts.value(1);
    // Conditions are pushed even inside an inactive branch, so a nested #endif pops its own entry;
    // active() ANDs the whole stack, so a nested true condition cannot reopen a false outer one.
    if (name == QLatin1String("ifdef"))
        m_conditions.push_back(m_defines.contains(arg));
    else if (name == QLatin1String("ifndef"))
        m_conditions.push_back(!m_defines.contains(arg));
    else if (name == QLatin1String("else")) {
        if (m_conditions.empty())
            throw CompileError(QStringLiteral("#else without #ifdef"), line);
        // #else flips only the innermost condition.
        m_conditions.back() = !m_conditions.back();
    } else if (name == QLatin1String("endif")) {
        if (m_conditions.empty())
            throw CompileError(QStringLiteral("#endif without #ifdef"), line);
        m_conditions.pop_back();
    } else if (name == QLatin1String("define") && active())
        m_defines.insert(arg);
    else if (name == QLatin1String("undef") && active())
        m_defines.remove(arg);
    // The depth limit is checked after every directive, so the 257th open condition fails at once.
    if (m_conditions.size() > 256)
        throw CompileError(QStringLiteral("Directives nested too deep"), line);
}

void CFamilyLexer::readString(QChar quote)
{
    // The starting line is kept so errors and the token point at the opening quote, even after a
    // backslash-newline continuation.
    const int line = m_line;
    ++m_pos;
    QString s;
    for (;;) {
        // A raw newline inside a string is an error; only a backslash right before the newline
        // continues the string.
        if (atEnd() || peek() == QLatin1Char('\n'))
            throw CompileError(QStringLiteral("Unterminated string"), line);
        const QChar c = advance();
        if (c == quote)
            break;
        if (c == QLatin1Char('\\')) {
            if (peek() == QLatin1Char('\n')) { // line continuation inside a string
                advance();
                continue;
            }
            // Any other escape is decoded by readEscape, which appends to s.
            readEscape(s);
            continue;
        }
        s += c;
    }
    // Both quote kinds give String tokens, so 'a' is a one-character string; the token text is the
    // decoded content, not the source spelling.
    push(TokenKind::String, s, line, Value(s));
}

TokenList CFamilyLexer::tokenize()
{
    // lineStart stays true across whitespace and comments, so '#' opens a directive only as the
    // first token of a line; newline is carried to the next token pushed and fed into
    // newlineBefore.
    bool lineStart = true;
    bool newline = false;
    while (!atEnd()) {
        const QChar c = peek();
        if (c == QLatin1Char('\n')) {
            advance();
            lineStart = true;
            newline = true;
            continue;
        }
        if (c.isSpace()) {
            advance();
            continue;
        }
        const int line = m_line;
        // A line comment stops before its newline, so the newline branch above still sets
        // lineStart and newline.
        if (c == QLatin1Char('/') && peek(1) == QLatin1Char('/')) {
            while (!atEnd() && peek() != QLatin1Char('\n'))
                ++m_pos;
            continue;
        }
        if (c == QLatin1Char('/') && peek(1) == QLatin1Char('*')) {
            m_pos += 2;
            while (!(peek() == QLatin1Char('*') && peek(1) == QLatin1Char('/'))) {
                if (atEnd())
                    throw CompileError(QStringLiteral("Unterminated comment"), line);
                // A newline inside a block comment still counts as a line break before the next
                // token, but it does not make a following '#' a directive.
                if (advance() == QLatin1Char('\n'))
                    newline = true;
            }
            m_pos += 2;
            continue;
        }
        // In JavaScript '#' never starts a directive.
        if (!m_js && lineStart && c == QLatin1Char('#')) {
            ++m_pos;
            directive(line);
            continue;
        }
        lineStart = false;
        // Directives are handled before this check, so nesting is tracked inside skipped code.
        // Strings there are still read and their tokens dropped, so quotes and "//" inside a
        // string cannot derail skipping; an unterminated string still fails.
        if (!active()) {
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                const size_t before = m_tokens.size();
                readString(c);
                m_tokens.resize(before);
            } else {
                advance();
            }
            continue;
        }
        // The token count is kept to find out whether this step pushed a token that should take
        // newlineBefore.
        const size_t before = m_tokens.size();
        if (isIdentStart(c) || c == QLatin1Char('$')) {
            const int start = m_pos++;
            while (!atEnd() && (isIdentPart(peek()) || peek() == QLatin1Char('$')))
                ++m_pos;
            push(TokenKind::Ident, m_src.mid(start, m_pos - start), line);
        } else if (c == QLatin1Char('0') && (peek(1) == QLatin1Char('x') || peek(1) == QLatin1Char('X'))) {
            m_tokens.push_back(readHex(2));
        } else if (c.isDigit() || (c == QLatin1Char('.') && peek(1).isDigit())) {
            if (c == QLatin1Char('.')) {
                // Inserting '0' shifts the rest of the source by one; m_pos now points at the
                // inserted '0', so readNumber reads "0.5".
                m_src.insert(m_pos, QLatin1Char('0')); // ".5" reads as "0.5"
            }
            m_tokens.push_back(readNumber());
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            readString(c);
        } else if (m_js && c == QLatin1Char('`')) {
            throw CompileError(QStringLiteral("Template literals (`...`) are not supported in paxJavaScript"), line);
        } else if (m_js && c == QLatin1Char('/') && regexCanStart()) {
            throw CompileError(
                QStringLiteral("Regular expression literals (/.../) are not supported in paxJavaScript"), line);
        } else if (!readPunct(Puncts)) {
            throw CompileError(QStringLiteral("Illegal character '%1'").arg(c), line);
        }
        // Only a pushed token takes the pending newline flag, which is then cleared.
        if (m_tokens.size() > before) {
            m_tokens.back().newlineBefore = newline;
            newline = false;
        }
    }
    // An #ifdef still open at the end of the source is reported at the last line.
    if (!m_conditions.empty())
        throw CompileError(QStringLiteral("Missing #endif"), m_line);
    push(TokenKind::End, QString(), m_line);
    // The End token always counts as starting a new line, so a JavaScript statement without ';'
    // before the end of input is ended.
    m_tokens.back().newlineBefore = true;
    return std::move(m_tokens);
}

// A '/' where a value is expected (at the start, after an operator, '(' or ',' or after return) opens a
// regular expression in JavaScript; after a value it divides.
bool CFamilyLexer::regexCanStart() const
{
    // At the very start a value is expected, so '/' would open a regular expression.
    if (m_tokens.empty())
        return true;
    const Token& t = m_tokens.back();
    // Keywords are Ident tokens, and only return and typeof expect a value; any other identifier
    // is itself a value, so "x / 2" divides.
    if (t.kind == TokenKind::Ident)
        return t.text == QLatin1String("return") || t.text == QLatin1String("typeof");
    // Numbers and strings are values, so a following '/' divides.
    if (t.kind != TokenKind::Punct)
        return false;
    // A closing bracket or postfix ++/-- ends a value: "a++ / 2" divides, while "x = /re/" opens a
    // regular expression and fails.
    return t.text != QLatin1String(")") && t.text != QLatin1String("]") && t.text != QLatin1String("}")
           && t.text != QLatin1String("++") && t.text != QLatin1String("--");
}

} // namespace script::cfamily
