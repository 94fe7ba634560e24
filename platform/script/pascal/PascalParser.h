// Parses paxPascal tokens into the shared tree.
#pragma once

#include "../ParserBase.h"

namespace script::pascal {

// Turns a token list into the module it is given. The constructor hands the tokens and the module
// to ParserBase, and parseModule, which overrides the base's entry point, is the only public way
// in. The private routines split the work into declarations, statements and expressions. The types
// a script declares are kept in m_types between those calls.
class PascalParser : public ParserBase {
public:
    PascalParser(TokenList tokens, Module& module) : ParserBase(std::move(tokens), module, false) {}
    void parseModule() override;

private:
    void declarations(Function* fn, std::vector<StmtPtr>& inits, bool interfacePart);
    void varSection(Function* fn, std::vector<StmtPtr>& inits);
    void constSection(Function* fn, std::vector<StmtPtr>& inits);
    void typeSection();
    void routine(bool interfacePart);
    void params(Function& fn);
    TypeRef type();
    StmtPtr statement();
    void statementList(std::vector<StmtPtr>& out, std::initializer_list<const char*> enders);
    StmtPtr compound();
    StmtPtr ifStatement();
    StmtPtr forStatement();
    StmtPtr caseStatement();
    StmtPtr tryStatement();
    ExprPtr expression();
    ExprPtr simpleExpression();
    ExprPtr term();
    ExprPtr factor();
    ExprPtr designator(ExprPtr base);
    bool atStatementEnd() const;

    QHash<QString, TypeRef> m_types; // the types the script declared, by lower-cased name
};

} // namespace script::pascal
