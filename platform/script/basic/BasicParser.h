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
    void forBody(Stmt* st);
    StmtPtr doStatement();
    StmtPtr selectStatement();
    StmtPtr tryStatement();
    StmtPtr onError();
    StmtPtr reDim();
    // A statement, or a label "Name:" when the line starts with one.
    StmtPtr lineStatement(bool lineStart);
    // On Error GoTo's labels must be on the routine's own level (not inside a block).
    void checkLabels();
    [[noreturn]] void unsupported(const QString& construct, const QString& instead) const;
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
    int m_blocks = 0;       // blocks open inside the routine (or the main code)
    QStringList m_labels;   // labels on the routine's own level, lower-cased
    std::vector<std::pair<QString, int>> m_gotos; // On Error GoTo targets and their lines
};

} // namespace script::basic
