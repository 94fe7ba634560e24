// Token-stream helpers and tree builders shared by the parsers.
#include "ParserBase.h"

#include "ScriptError.h"

namespace script {

// Supplies the token cursor, keyword and punctuation matching, error reporting and expression-node
// builders that a concrete parser calls while walking one token list. The constructor makes sure
// the list ends with an End token, so tok(), peekTok() and next() never step past the last
// element: next() stops on that token and peekTok() clamps to it. Errors go through expected() and
// fail(), which throw CompileError with the current token's line. Every node built by makeExpr
// records the module's jsStyle and the parser's case rule.
ParserBase::ParserBase(TokenList tokens, Module& module, bool caseSensitive)
    : m_tokens(std::move(tokens)), m_module(module), m_caseSensitive(caseSensitive)
{
    // An End token is appended only when missing; it takes the last token's line, or 1 for an
    // empty list, so an end-of-file error points at the final line.
    if (m_tokens.empty() || m_tokens.back().kind != TokenKind::End) {
        Token end;
        end.line = m_tokens.empty() ? 1 : m_tokens.back().line;
        m_tokens.push_back(end);
    }
}

const Token& ParserBase::peekTok(int ahead) const
{
    // Clamping to the last index makes any lookahead past the end return the End token; with 3
    // tokens, position 1 and ahead 5 read index 2.
    const size_t p = std::min(m_pos + static_cast<size_t>(ahead), m_tokens.size() - 1);
    return m_tokens[p];
}

bool ParserBase::acceptPunct(const char* p)
{
    if (!isPunct(p))
        return false;
    next();
    return true;
}

void ParserBase::expectPunct(const char* p)
{
    if (!acceptPunct(p))
        expected(QStringLiteral("'%1'").arg(QLatin1String(p)));
}

bool ParserBase::isKwAt(int ahead, const char* k) const
{
    const Token& t = peekTok(ahead);
    // Only identifier tokens can be keywords, so a string token whose text matches never counts.
    if (t.kind != TokenKind::Ident)
        return false;
    return m_caseSensitive ? t.text == QLatin1String(k) : t.text.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
}

bool ParserBase::isKw(const char* k) const
{
    return isKwAt(0, k);
}

bool ParserBase::acceptKw(const char* k)
{
    if (!isKw(k))
        return false;
    next();
    return true;
}

void ParserBase::expectKw(const char* k)
{
    if (!acceptKw(k))
        expected(QStringLiteral("'%1'").arg(QLatin1String(k)));
}

QString ParserBase::expectIdent()
{
    // expected() throws, so the text is read only when the token really is an identifier.
    if (!isIdent())
        expected(QStringLiteral("Identifier"));
    QString s = tok().text;
    next();
    return s;
}

QString ParserBase::tokenText(const Token& t) const
{
    // End, newline and string tokens are described rather than quoted, so messages read like "';'
    // expected but end of line found".
    switch (t.kind) {
    case TokenKind::End:
        return QStringLiteral("end of file");
    case TokenKind::Newline:
        return QStringLiteral("end of line");
    case TokenKind::String:
        return QStringLiteral("string constant");
    case TokenKind::Number:
        return QStringLiteral("'%1'").arg(t.text);
    default:
        return QStringLiteral("'%1'").arg(t.text);
    }
}

void ParserBase::fail(const QString& message) const
{
    throw CompileError(message, line());
}

void ParserBase::expected(const QString& what) const
{
    fail(QStringLiteral("%1 expected but %2 found").arg(what, tokenText(tok())));
}

ParserBase::DepthGuard::DepthGuard(ParserBase& p) : m_p(p)
{
    // The counter rises before the check, so with MaxDepth 400 the 401st guard alive at once
    // throws.
    if (++m_p.m_depth > MaxDepth)
        m_p.fail(QStringLiteral("Nesting too deep"));
}

ExprPtr ParserBase::makeExpr(ExprKind k, int line) const
{
    auto e = std::make_unique<Expr>(k, line);
    e->jsStyle = m_module.jsStyle;
    e->caseSensitive = m_caseSensitive;
    return e;
}

ExprPtr ParserBase::literal(const Value& v, int line) const
{
    auto e = makeExpr(ExprKind::Literal, line);
    e->literal = v;
    return e;
}

ExprPtr ParserBase::binary(Op op, ExprPtr a, ExprPtr b, int line) const
{
    auto e = makeExpr(ExprKind::Binary, line);
    e->op = op;
    e->a = std::move(a);
    e->b = std::move(b);
    return e;
}

ExprPtr ParserBase::constantLiteral()
{
    const Token& t = tok();
    // The token is consumed only when it is a constant, so on null the caller can try another rule
    // at the same position.
    if (t.kind != TokenKind::Number && t.kind != TokenKind::String)
        return nullptr;
    const int l = t.line;
    Value v = t.value;
    next();
    return literal(v, l);
}

ExprPtr ParserBase::member(ExprPtr base, int line, bool callWithoutParens)
{
    auto e = makeExpr(ExprKind::Member, line);
    e->name = expectIdent();
    // The lowercased spelling is kept beside the original so case-insensitive lookups need no
    // conversion later.
    e->lowerName = e->name.toLower();
    e->flag = callWithoutParens;
    e->a = std::move(base);
    return e;
}

bool ParserBase::comparisonOp(Op& op) const
{
    // Each entry is compared with the whole token text, so a "<=" token matches only "<=" whatever
    // the order; the token is left for the caller to consume.
    static const struct {
        const char* text;
        Op op;
    } ops[] = {{"=", Op::Eq}, {"<>", Op::Ne}, {"<", Op::Lt}, {"<=", Op::Le}, {">", Op::Gt}, {">=", Op::Ge}};
    for (const auto& o : ops) {
        if (isPunct(o.text)) {
            op = o.op;
            return true;
        }
    }
    return false;
}

ExprPtr ParserBase::nameExpr(const char* const* reserved)
{
    // The reserved list must end with a null pointer; a reserved word at the cursor throws
    // "Expression expected".
    for (const char* const* r = reserved; *r; ++r) {
        if (isKw(*r))
            expected(QStringLiteral("Expression"));
    }
    auto e = makeExpr(ExprKind::Name, line());
    e->name = tok().text;
    next();
    return e;
}

ExprPtr ParserBase::unary(Op op, ExprPtr a, int line) const
{
    auto e = makeExpr(ExprKind::Unary, line);
    e->op = op;
    e->a = std::move(a);
    return e;
}

} // namespace script
