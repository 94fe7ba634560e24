// Token-stream helpers and tree builders the four parsers share.
#pragma once

#include "Ast.h"
#include "Token.h"

namespace script {

class ParserBase {
public:
    ParserBase(TokenList tokens, Module& module, bool caseSensitive);
    virtual ~ParserBase() = default;
    // Fills the module's globals, functions and main statements; throws CompileError.
    virtual void parseModule() = 0;

protected:
    const Token& tok() const { return m_tokens[m_pos]; }
    const Token& peekTok(int ahead = 1) const;
    int line() const { return tok().line; }
    void next()
    {
        if (m_pos + 1 < m_tokens.size())
            ++m_pos;
    }
    bool atEnd() const { return tok().kind == TokenKind::End; }
    bool isPunct(const char* p) const { return tok().kind == TokenKind::Punct && tok().text == QLatin1String(p); }
    bool acceptPunct(const char* p);
    void expectPunct(const char* p);
    // Keywords: identifiers compared by the language's case rule.
    bool isKw(const char* k) const;
    bool isKwAt(int ahead, const char* k) const;
    bool acceptKw(const char* k);
    void expectKw(const char* k);
    bool isIdent() const { return tok().kind == TokenKind::Ident; }
    QString expectIdent();
    [[noreturn]] void fail(const QString& message) const;
    [[noreturn]] void expected(const QString& what) const;
    QString tokenText(const Token& t) const;

    // Nesting guard: deep input gives a compile error, not a native stack overflow.
    struct DepthGuard {
        explicit DepthGuard(ParserBase& p);
        ~DepthGuard() { --m_p.m_depth; }
        ParserBase& m_p;
    };

    // Counts the links of a chain the parser builds in a loop (a + b + c..., a.b.c...), which nest in the
    // tree as deeply as recursion would; they share the nesting limit.
    struct ChainGuard {
        explicit ChainGuard(ParserBase& p) : m_p(p) {}
        ~ChainGuard() { m_p.m_depth -= m_links; }
        void step()
        {
            ++m_links;
            if (++m_p.m_depth > MaxDepth)
                m_p.fail(QStringLiteral("Expression too complex"));
        }
        ParserBase& m_p;
        int m_links = 0;
    };

    ExprPtr makeExpr(ExprKind k, int line) const;
    ExprPtr literal(const Value& v, int line) const;
    ExprPtr binary(Op op, ExprPtr a, ExprPtr b, int line) const;
    ExprPtr unary(Op op, ExprPtr a, int line) const;
    StmtPtr makeStmt(StmtKind k, int line) const { return std::make_unique<Stmt>(k, line); }

    // The items of a list whose opening bracket is already read: [item {',' item}] close.
    template <typename ParseItem>
    void itemList(std::vector<ExprPtr>& into, const char* close, ParseItem item)
    {
        if (acceptPunct(close))
            return;
        do {
            into.push_back(item());
        } while (acceptPunct(","));
        expectPunct(close);
    }
    // A number or string constant at the current token, read as a literal; null when there is none.
    ExprPtr constantLiteral();
    // The member name after a '.' already read; callWithoutParens marks it callable without parentheses.
    ExprPtr member(ExprPtr base, int line, bool callWithoutParens);
    // Whether the current token is one of = <> < <= > >= (left unread), and which.
    bool comparisonOp(Op& op) const;
    // A plain name at the current token; a reserved word (null-terminated list) there is an error.
    ExprPtr nameExpr(const char* const* reserved);

    TokenList m_tokens;
    size_t m_pos = 0;
    Module& m_module;
    bool m_caseSensitive;
    int m_depth = 0;
    static constexpr int MaxDepth = 400;
};

} // namespace script
