// Parser of the C-like languages; paxC and paxJavaScript differ in declarations and operators.
#pragma once

#include "../ParserBase.h"

namespace script::cfamily {

class CFamilyParser : public ParserBase {
public:
    CFamilyParser(TokenList tokens, Module& module, bool javaScript)
        : ParserBase(std::move(tokens), module, true), m_js(javaScript) {}
    void parseModule() override;

private:
    bool isTypeStart() const;
    bool isFunctionDefinition() const;
    TypeRef typeName();
    void functionDefinition(bool jsFunction);
    StmtPtr statement();
    StmtPtr block();
    StmtPtr declaration(bool jsKeyword);
    StmtPtr forStatement();
    StmtPtr switchStatement();
    StmtPtr tryStatement();
    void endStatement();
    ExprPtr expression();
    ExprPtr assignment();
    ExprPtr conditional();
    ExprPtr binaryLevel(int level);
    ExprPtr unaryExpr();
    ExprPtr postfix(ExprPtr base);
    ExprPtr primary();
    // JavaScript: {key: value, ...}, function (params) {...} and params => body as values.
    ExprPtr objectLiteral();
    ExprPtr functionExpression();
    bool isArrowFunction() const;
    ExprPtr arrowFunction();
    void jsParams(Function& fn);
    // C: (type) value
    bool isCast() const;
    // One clear message for a construct this dialect does not have.
    [[noreturn]] void unsupported(const QString& construct) const;
    // Only a name, a member or an element can take an assignment or ++/--.
    void requireAssignable(const Expr& target) const;

    bool m_js;
    int m_functionDepth = 0;
};

} // namespace script::cfamily
