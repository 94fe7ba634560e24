// Parses paxBasic tokens into the shared tree.
#pragma once

#include "../ParserBase.h"

namespace script::basic {

class BasicParser : public ParserBase {
public:
    BasicParser(TokenList tokens, Module& module) : ParserBase(std::move(tokens), module, false) {}
    void parseModule() override;

private:
    bool atLineEnd() const { return tok().kind == TokenKind::Newline || atEnd(); }
    bool atStatementEnd() const { return atLineEnd() || isPunct(":") || isKw("Else"); }
    void endLine();
    bool atBlockEnd(std::initializer_list<const char*> enders) const;
    StmtPtr block(std::initializer_list<const char*> enders);
    void routine(bool isFunction);
    TypeRef asType();
    StmtPtr statement();
    StmtPtr dim();
    StmtPtr ifStatement();
    StmtPtr forStatement();
    StmtPtr doStatement();
    StmtPtr selectStatement();
    StmtPtr tryStatement();
    void expectEnd(const char* what);
    ExprPtr expression();
    ExprPtr orExpr();
    ExprPtr andExpr();
    ExprPtr notExpr();
    ExprPtr comparison();
    ExprPtr concat();
    ExprPtr additive();
    ExprPtr modExpr();
    ExprPtr intDiv();
    ExprPtr multiplicative();
    ExprPtr unaryExpr();
    ExprPtr postfix();
    ExprPtr primary();

    int m_loops = 0;
};

} // namespace script::basic
