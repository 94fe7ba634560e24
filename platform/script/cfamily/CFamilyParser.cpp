// Parser of paxC and paxJavaScript into the shared tree.
#include "CFamilyParser.h"

#include "../ScriptError.h"

namespace script::cfamily {

namespace {
// Built-in type names: they start declarations, make up casts and may combine into multi-word
// types such as "unsigned int"; the nullptr ends the list.
const char* const CTypes[] = {"int",  "double",  "float",    "bool",   "string", "char", "void", "variant",
                              "long", "short",   "unsigned", "signed", "auto",   "byte", "TDateTime", nullptr};

bool isCType(const QString& s)
{
    for (const char* const* t = CTypes; *t; ++t) {
        if (s == QLatin1String(*t))
            return true;
    }
    return false;
}
} // namespace

// module -> { function-definition | statement }
void CFamilyParser::parseModule()
{
    // Top-level statements go into the main block in source order, while function definitions are
    // taken out into m_module.functions wherever they appear between them.
    auto main = makeStmt(StmtKind::Block, line());
    while (!atEnd()) {
        // Only a named 'function' is a definition; an unnamed one at statement start reaches
        // statement() and fails with "A function needs a name".
        if (m_js && isKw("function") && peekTok().kind == TokenKind::Ident) {
            functionDefinition(true);
        } else if (!m_js && isFunctionDefinition()) {
            functionDefinition(false);
        } else {
            main->stmts.push_back(statement());
        }
    }
    m_module.main = std::move(main);
}

bool CFamilyParser::isTypeStart() const
{
    if (!isIdent())
        return false;
    // Besides built-in names, a class name counts when another name follows ("TNote n") or when
    // '*', a name, and then '=', ';' or ',' follow ("TNote *n = x"); "a * b + c" is not a type
    // start because '+' comes fourth.
    if (isCType(tok().text))
        return true;
    // A class name followed by a name: "TNote n" or "TNote *n"
    const Token& n = peekTok();
    if (n.kind == TokenKind::Ident)
        return true;
    return n.kind == TokenKind::Punct && n.text == QLatin1String("*") && peekTok(2).kind == TokenKind::Ident
           && (peekTok(3).text == QLatin1String("=") || peekTok(3).text == QLatin1String(";")
               || peekTok(3).text == QLatin1String(","));
}

// function-definition (C) -> type {'*'} ident '(' params ')' block
bool CFamilyParser::isFunctionDefinition() const
{
    if (!isTypeStart())
        return false;
    // The count starts after the first type word, skips further built-in words, then '*' and '&',
    // and needs a name and '(': "unsigned int *f(" and "TNote f(" both qualify, while "int x = 1;"
    // does not.
    int i = 1;
    while (peekTok(i).kind == TokenKind::Ident && isCType(peekTok(i).text)) // unsigned int
        ++i;
    while (peekTok(i).kind == TokenKind::Punct && (peekTok(i).text == QLatin1String("*") || peekTok(i).text == QLatin1String("&")))
        ++i;
    return peekTok(i).kind == TokenKind::Ident && peekTok(i + 1).kind == TokenKind::Punct
           && peekTok(i + 1).text == QLatin1String("(");
}

// type -> ident {ident} {'*'}
TypeRef CFamilyParser::typeName()
{
    QString name = expectIdent();
    // Extra words are accepted only while both the name so far and the next word are built-in, and
    // only the last word is kept: "unsigned int" becomes "int".
    while (isIdent() && isCType(name) && isCType(tok().text)) // unsigned int, long long
        name = expectIdent();
    // Pointer stars are consumed and dropped from the type.
    while (acceptPunct("*")) {
    }
    // void and auto give a default TypeRef, meaning no declared type.
    if (name == QLatin1String("void") || name == QLatin1String("auto"))
        return TypeRef();
    return TypeRef::fromName(name);
}

// JavaScript: 'function' ident '(' [ident ['=' expr] {',' ...}] ')' block
// C: type ident '(' [type ['&'] ident ['=' expr] {',' ...}] ')' block
void CFamilyParser::functionDefinition(bool jsFunction)
{
    auto fn = std::make_unique<Function>();
    fn->module = &m_module;
    fn->line = line();
    if (jsFunction) {
        expectKw("function");
        fn->hasResult = false;
    } else {
        const TypeRef t = typeName();
        // A '&' after the result type is consumed and ignored.
        while (acceptPunct("&")) {
        }
        fn->resultType = t;
        // The result comes from 'return', so hasResult stays false in both languages.
        fn->hasResult = false; // C returns with 'return'
    }
    fn->name = expectIdent();
    expectPunct("(");
    if (!acceptPunct(")")) {
        // "f(void)" declares no parameters.
        if (!jsFunction && isKw("void") && peekTok().text == QLatin1String(")")) {
            next();
            expectPunct(")");
        } else {
            do {
                Param p;
                if (!jsFunction) {
                    p.type = typeName();
                    // A '&' after the parameter type makes it a reference parameter.
                    if (acceptPunct("&"))
                        p.byRef = true;
                } else if (isKw("var")) {
                    next();
                }
                p.name = expectIdent();
                if (!jsFunction && acceptPunct("[")) { // an array parameter
                    expectPunct("]");
                    // "int a[]" drops the element type, leaving the parameter untyped.
                    p.type = TypeRef();
                }
                ExprPtr def;
                if (acceptPunct("=")) {
                    p.hasDefault = true;
                    def = assignment();
                }
                // params and defaultExprs grow together and stay the same length, with a null
                // expression where there is no default.
                fn->params.push_back(p);
                fn->defaultExprs.push_back(std::move(def));
            } while (acceptPunct(","));
            expectPunct(")");
        }
    }
    // The '{' is checked here so a missing body reports "'{'".
    if (!isPunct("{"))
        expected(QStringLiteral("'{'"));
    // m_functionDepth counts the bodies being parsed; block() uses it to tell top-level JavaScript
    // function statements from nested ones.
    ++m_functionDepth;
    fn->body = block();
    --m_functionDepth;
    m_module.functions.push_back(std::move(fn));
}

void CFamilyParser::unsupported(const QString& construct) const
{
    fail(QStringLiteral("%1 not supported in %2")
             .arg(construct, m_js ? QStringLiteral("paxJavaScript") : QStringLiteral("paxC")));
}

void CFamilyParser::endStatement()
{
    // In paxC ';' is always required; in JavaScript it may be left out before a token on a new
    // line, before '}' or at the end.
    if (acceptPunct(";"))
        return;
    if (m_js && (tok().newlineBefore || isPunct("}") || atEnd()))
        return;
    expected(QStringLiteral("';'"));
}

// block -> '{' {statement} '}'
StmtPtr CFamilyParser::block()
{
    DepthGuard guard(*this);
    auto st = makeStmt(StmtKind::Block, line());
    expectPunct("{");
    std::vector<StmtPtr> hoisted;
    while (!isPunct("}")) {
        if (atEnd())
            expected(QStringLiteral("'}'"));
        // A named function inside a block of top-level code (such as the body of a top-level if)
        // becomes a module function; inside a function it becomes a closure variable.
        if (m_js && isKw("function") && peekTok().kind == TokenKind::Ident) {
            if (m_functionDepth == 0) {
                functionDefinition(true);
                continue;
            }
            // A function declared in a function sees that function's variables: it is a closure held
            // in a variable of its name, set before the block's first statement.
            auto decl = makeStmt(StmtKind::VarDecl, line());
            decl->target = makeExpr(ExprKind::Name, line());
            // The name is read from the token after 'function' before functionExpression consumes
            // both.
            decl->target->name = peekTok().text;
            decl->a = functionExpression();
            hoisted.push_back(std::move(decl));
            continue;
        }
        st->stmts.push_back(statement());
    }
    next();
    // Hoisted declarations go to the front in their own order: "{ g(); function g(){} }" becomes
    // [var g = closure, g()], so the call finds g set.
    if (!hoisted.empty())
        st->stmts.insert(st->stmts.begin(), std::make_move_iterator(hoisted.begin()), std::make_move_iterator(hoisted.end()));
    return st;
}

// declaration (JavaScript) -> ('var' | 'let' | 'const') declarator {',' declarator}
// declaration (C) -> type declarator {',' declarator} ; declarator -> {'*'} ident ['[' number ']'] ['=' expr]
StmtPtr CFamilyParser::declaration(bool jsKeyword)
{
    // A Block groups one VarDecl per declarator: "int a, b = 2" gives [VarDecl a, VarDecl b = 2],
    // all sharing the type t.
    auto group = makeStmt(StmtKind::Block, line());
    TypeRef t;
    // In JavaScript the keyword is skipped and the type stays unset.
    if (jsKeyword)
        next();
    else
        t = typeName();
    do {
        // Leading stars are dropped per declarator, so "int *p, *q" declares two
        // untyped-pointer-free ints.
        while (acceptPunct("*")) {
        }
        if (m_js && (isPunct("{") || isPunct("[")))
            unsupported(QStringLiteral("Destructuring declarations ('var %1...') are").arg(tok().text));
        auto st = makeStmt(StmtKind::VarDecl, line());
        st->target = makeExpr(ExprKind::Name, line());
        st->target->name = expectIdent();
        st->type = t;
        bool sized = true;
        // Arrays exist only in paxC, indexed from 0: "int a[5]" gives bounds 0..4.
        if (!jsKeyword && acceptPunct("[")) {
            TypeRef arr;
            arr.kind = TypeRef::Kind::Array;
            arr.low = 0;
            // "int a[] = {" is accepted without a size; high is -1 until the initializer fixes it.
            if (isPunct("]") && peekTok().text == QLatin1String("=") && peekTok(2).text == QLatin1String("{")) {
                sized = false; // int a[] = {...}: the initializer gives the size
                arr.high = -1;
            } else {
                // The size must be an integer literal from 1 to 10,000,000.
                if (tok().kind != TokenKind::Number || !tok().value.isInt() || tok().value.intValue() <= 0
                    || tok().value.intValue() > 10'000'000)
                    expected(QStringLiteral("Array size"));
                arr.high = tok().value.intValue() - 1;
                next();
            }
            expectPunct("]");
            arr.element = std::make_shared<TypeRef>(t);
            st->type = arr;
        }
        if (acceptPunct("=")) {
            st->a = assignment();
            if (!jsKeyword && st->a->kind == ExprKind::ArrayLit && st->type.kind == TypeRef::Kind::Array) {
                // int a[5] = {1, 2}: the rest are zero (filled when the declaration runs)
                const int64_t size = sized ? st->type.high + 1 : static_cast<int64_t>(st->a->args.size());
                if (static_cast<int64_t>(st->a->args.size()) > size)
                    fail(QStringLiteral("Too many initializers for '%1'").arg(st->target->name));
                st->type.high = size - 1;
            } else if (!sized) {
                expected(QStringLiteral("Array size"));
            }
        } else if (!sized) {
            expected(QStringLiteral("Array size"));
        }
        group->stmts.push_back(std::move(st));
    } while (acceptPunct(","));
    return group;
}

StmtPtr CFamilyParser::statement()
{
    DepthGuard guard(*this);
    const int l = line();
    if (isPunct("{"))
        return block();
    if (acceptPunct(";"))
        return makeStmt(StmtKind::Empty, l);
    if (isKw("class"))
        unsupported(QStringLiteral("Classes ('class') are"));
    if (!m_js) {
        if (isKw("struct") || isKw("union"))
            unsupported(QStringLiteral("Structure definitions ('%1') are").arg(tok().text));
        if (isKw("typedef"))
            unsupported(QStringLiteral("Type definitions ('typedef') are"));
        if (isKw("enum"))
            unsupported(QStringLiteral("Enumerations ('enum') are"));
        if (isKw("goto"))
            unsupported(QStringLiteral("'goto' is"));
    } else {
        if (isKw("import") || isKw("export"))
            unsupported(QStringLiteral("Modules ('%1') are").arg(tok().text));
        if (isKw("async") || isKw("await") || isKw("yield"))
            unsupported(QStringLiteral("'%1' is").arg(tok().text));
    }
    // var, let and const are parsed alike.
    if (m_js && (isKw("var") || isKw("let") || isKw("const"))) {
        StmtPtr d = declaration(true);
        endStatement();
        return d;
    }
    if (acceptKw("if")) {
        auto st = makeStmt(StmtKind::If, l);
        expectPunct("(");
        st->a = expression();
        expectPunct(")");
        st->body = statement();
        // A nested if tries its own 'else' first, so an else binds to the nearest if.
        if (acceptKw("else"))
            st->elseBody = statement();
        return st;
    }
    if (acceptKw("while")) {
        auto st = makeStmt(StmtKind::While, l);
        expectPunct("(");
        st->a = expression();
        expectPunct(")");
        st->body = statement();
        return st;
    }
    if (acceptKw("do")) {
        auto st = makeStmt(StmtKind::DoWhile, l);
        st->body = statement();
        expectKw("while");
        expectPunct("(");
        st->a = expression();
        expectPunct(")");
        endStatement();
        return st;
    }
    if (isKw("for"))
        return forStatement();
    if (isKw("switch"))
        return switchStatement();
    if (isKw("try"))
        return tryStatement();
    if (acceptKw("return")) {
        auto st = makeStmt(StmtKind::Return, l);
        // The value is left out before ';', '}', the end, or in JavaScript a new line: "return\nx"
        // returns nothing.
        if (!isPunct(";") && !isPunct("}") && !(m_js && tok().newlineBefore) && !atEnd())
            st->a = expression();
        endStatement();
        return st;
    }
    if (acceptKw("break")) {
        endStatement();
        return makeStmt(StmtKind::Break, l);
    }
    if (acceptKw("continue")) {
        endStatement();
        return makeStmt(StmtKind::Continue, l);
    }
    if (acceptKw("throw")) {
        auto st = makeStmt(StmtKind::Raise, l);
        // throw with no value is allowed only right before ';'.
        if (!isPunct(";"))
            st->a = expression();
        endStatement();
        return st;
    }
    if (m_js && isKw("function"))
        fail(QStringLiteral("A function needs a name"));
    // "return x" also looks like "Type name", so statement keywords are excluded before trying a
    // declaration.
    if (!m_js && isTypeStart() && !isKw("return") && !isKw("new") && !isKw("delete") && !isKw("throw")
        && !isKw("case") && !isKw("else")) {
        StmtPtr d = declaration(false);
        endStatement();
        return d;
    }
    // Anything else is an expression statement.
    auto st = makeStmt(StmtKind::ExprStmt, l);
    st->a = expression();
    endStatement();
    return st;
}

// for -> 'for' '(' [decl | expr] ';' [expr] ';' [expr] ')' statement
//      | 'for' '(' ['var'] ident 'in' expr ')' statement
StmtPtr CFamilyParser::forStatement()
{
    const int l = line();
    expectKw("for");
    expectPunct("(");
    // After a keyword the 'in'/'of' would be the third token ("var x in"), otherwise the second
    // ("x in").
    const bool declared = isKw("var") || isKw("let") || isKw("const");
    const Token& after = declared ? peekTok(2) : peekTok();
    if (m_js && (declared || isIdent()) && after.kind == TokenKind::Ident
        && (after.text == QLatin1String("in") || after.text == QLatin1String("of"))) {
        auto st = makeStmt(StmtKind::ForIn, l);
        // flag records whether the loop variable was declared.
        st->flag = acceptKw("var") || acceptKw("let") || acceptKw("const");
        st->target = makeExpr(ExprKind::Name, line());
        st->target->name = expectIdent();
        // compound marks 'of', which walks values instead of keys.
        st->compound = isKw("of"); // for (x of a): the values, not the keys
        next();
        st->a = expression();
        expectPunct(")");
        st->body = statement();
        // A declared loop variable becomes [VarDecl x, ForIn] inside a Block, and the ForIn's own
        // flag is cleared because the VarDecl now declares it.
        if (st->flag) {
            // declare the variable like 'var'
            auto decl = makeStmt(StmtKind::VarDecl, l);
            decl->target = makeExpr(ExprKind::Name, l);
            decl->target->name = st->target->name;
            auto group = makeStmt(StmtKind::Block, l);
            group->stmts.push_back(std::move(decl));
            st->flag = false;
            group->stmts.push_back(std::move(st));
            return group;
        }
        return st;
    }
    auto st = makeStmt(StmtKind::CFor, l);
    if (!isPunct(";")) {
        // In JavaScript only var and let start a declaration here; in paxC any type start does.
        if ((m_js && (isKw("var") || isKw("let"))) || (!m_js && isTypeStart()))
            st->init = declaration(m_js);
        else {
            st->init = makeStmt(StmtKind::ExprStmt, line());
            st->init->a = expression();
        }
    }
    // Each of the three parts may be empty, leaving init, a or step null.
    expectPunct(";");
    if (!isPunct(";"))
        st->a = expression();
    expectPunct(";");
    if (!isPunct(")")) {
        st->step = makeStmt(StmtKind::ExprStmt, line());
        st->step->a = expression();
    }
    expectPunct(")");
    st->body = statement();
    return st;
}

// switch -> 'switch' '(' expr ')' '{' {('case' expr | 'default') ':' {statement}} '}'
StmtPtr CFamilyParser::switchStatement()
{
    auto st = makeStmt(StmtKind::Case, line());
    // flag set means arms fall through as in C.
    st->flag = true; // falls through
    expectKw("switch");
    expectPunct("(");
    st->a = expression();
    expectPunct(")");
    expectPunct("{");
    while (!acceptPunct("}")) {
        if (atEnd())
            expected(QStringLiteral("'}'"));
        CaseArm arm;
        if (acceptKw("default")) {
            arm.isDefault = true;
        } else {
            expectKw("case");
            // Each case holds one value with no range end; conditional() is used so the ':' after
            // the value is left for expectPunct.
            arm.values.push_back(conditional());
            arm.rangeHigh.push_back(nullptr);
        }
        expectPunct(":");
        auto body = makeStmt(StmtKind::Block, line());
        // An arm's statements run up to the next case, default or the closing '}'.
        while (!isKw("case") && !isKw("default") && !isPunct("}")) {
            if (atEnd())
                expected(QStringLiteral("'}'"));
            body->stmts.push_back(statement());
        }
        arm.body = std::move(body);
        st->arms.push_back(std::move(arm));
    }
    return st;
}

// try -> 'try' block ['catch' ['(' [type] (ident | '...') ')'] block] ['finally' block]
StmtPtr CFamilyParser::tryStatement()
{
    const int l = line();
    expectKw("try");
    auto st = makeStmt(StmtKind::Try, l);
    st->body = block();
    if (acceptKw("catch")) {
        st->hasHandler = true;
        if (acceptPunct("(")) {
            if (isPunct(".")) {
                while (acceptPunct(".")) {
                }
            } else {
                // In paxC "catch (Type e)" skips the type name; '&' and '*' before the variable
                // are ignored.
                if (!m_js && isIdent() && peekTok().kind == TokenKind::Ident)
                    next(); // the exception's type
                while (acceptPunct("&") || acceptPunct("*")) {
                }
                st->catchVar = makeExpr(ExprKind::Name, line());
                st->catchVar->name = expectIdent();
            }
            expectPunct(")");
        }
        // The handler body is kept in elseBody.
        st->elseBody = block();
    }
    if (acceptKw("finally"))
        st->finallyBody = block();
    if (!st->hasHandler && !st->finallyBody)
        expected(QStringLiteral("'catch' or 'finally'"));
    // With both catch and finally, the try/catch is nested inside a try/finally: "try {A} catch
    // (e) {B} finally {C}" becomes try { try {A} catch (e) {B} } finally {C}, so C also runs after
    // B.
    if (st->hasHandler && st->finallyBody) {
        // try { try {...} catch {...} } finally {...}
        auto inner = makeStmt(StmtKind::Try, l);
        inner->body = std::move(st->body);
        inner->hasHandler = true;
        inner->catchVar = std::move(st->catchVar);
        inner->elseBody = std::move(st->elseBody);
        st->hasHandler = false;
        st->body = std::move(inner);
    }
    return st;
}

// expression -> assignment {',' assignment}
ExprPtr CFamilyParser::expression()
{
    ExprPtr e = assignment();
    ChainGuard chain(*this);
    // Commas bind left to right: "a, b, c" is built as ((a, b), c).
    while (isPunct(",")) {
        chain.step();
        // the comma operator: evaluate both, keep the last (only in for-steps in practice)
        const int l = line();
        next();
        auto seq = makeExpr(ExprKind::Binary, l);
        ExprPtr right = assignment();
        // "a, b" becomes a conditional whose test is (a && false) || false: the test is always
        // false, so a runs only for its effect and the result is b.
        auto t = makeExpr(ExprKind::Ternary, l);
        t->a = literal(Value(true), l);
        // evaluate e for its effect through a conditional that always takes the right side
        auto both = makeExpr(ExprKind::Binary, l);
        both->op = m_js ? Op::JsOr : Op::LogOr;
        auto left = makeExpr(ExprKind::Binary, l);
        left->op = Op::LogAnd;
        left->a = std::move(e);
        left->b = literal(Value(false), l);
        both->a = std::move(left);
        both->b = literal(Value(false), l);
        t->a = std::move(both);
        t->b = literal(Value(), l);
        t->c = std::move(right);
        e = std::move(t);
        (void)seq;
    }
    return e;
}

void CFamilyParser::requireAssignable(const Expr& target) const
{
    // Only names, member access and indexing can be assigned.
    if (target.kind != ExprKind::Name && target.kind != ExprKind::Member && target.kind != ExprKind::Index)
        fail(QStringLiteral("Left side cannot be assigned to"));
}

// assignment -> conditional [('=' | '+=' | '-=' | '*=' | '/=' | '%=' | '&=' | '|=' | '^=' | '<<=' | '>>=') assignment]
ExprPtr CFamilyParser::assignment()
{
    DepthGuard guard(*this);
    ExprPtr left = conditional();
    const int l = line();
    struct Compound {
        const char* text;
        Op op;
    };
    static const Compound compounds[] = {{"+=", Op::Add}, {"-=", Op::Sub},     {"*=", Op::Mul},    {"/=", Op::Div},
                                         {"%=", Op::Mod}, {"&=", Op::BitAnd}, {"|=", Op::BitOr}, {"^=", Op::BitXor},
                                         {"<<=", Op::Shl}, {">>=", Op::Shr},  {">>>=", Op::UShr}};
    // Right-associative through recursion: "a = b = c" parses as a = (b = c).
    if (acceptPunct("=")) {
        requireAssignable(*left);
        auto e = makeExpr(ExprKind::Assign, l);
        e->a = std::move(left);
        e->b = assignment();
        return e;
    }
    for (const Compound& c : compounds) {
        if (acceptPunct(c.text)) {
            requireAssignable(*left);
            auto e = makeExpr(ExprKind::Assign, l);
            // flag marks a compound assignment, with op as its operation.
            e->flag = true;
            e->op = c.op;
            // '+=' and '/=' take the same per-language operators as binary '+' and '/', so "a +=
            // b" acts like "a = a + b".
            if (c.op == Op::Add)
                e->op = m_js ? Op::JsAdd : Op::Add;
            if (c.op == Op::Div)
                e->op = m_js ? Op::Div : Op::CDiv;
            e->a = std::move(left);
            e->b = assignment();
            return e;
        }
    }
    return left;
}

// conditional -> logical-or ['?' assignment ':' assignment]
ExprPtr CFamilyParser::conditional()
{
    ExprPtr c = binaryLevel(0);
    if (isPunct("?")) {
        const int l = line();
        next();
        auto e = makeExpr(ExprKind::Ternary, l);
        e->a = std::move(c);
        // Both branches are parsed with assignment, so "a ? b : c ? d : e" nests to the right.
        e->b = assignment();
        expectPunct(":");
        e->c = assignment();
        return e;
    }
    return c;
}

// Binary levels, loosest first: || ; && ; | ; ^ ; & ; == != === !== ; < > <= >= ; << >> >>> ; + - ; * / %
ExprPtr CFamilyParser::binaryLevel(int level)
{
    // Each entry holds the paxC and the JavaScript operator; they differ only for ||, && ,'+' and
    // '/'.
    struct Entry {
        const char* text;
        Op c, js;
    };
    static const std::vector<std::vector<Entry>> levels = {
        {{"||", Op::LogOr, Op::JsOr}},
        {{"&&", Op::LogAnd, Op::JsAnd}},
        {{"|", Op::BitOr, Op::BitOr}},
        {{"^", Op::BitXor, Op::BitXor}},
        {{"&", Op::BitAnd, Op::BitAnd}},
        {{"===", Op::StrictEq, Op::StrictEq}, {"!==", Op::StrictNe, Op::StrictNe}, {"==", Op::Eq, Op::Eq}, {"!=", Op::Ne, Op::Ne}},
        {{"<=", Op::Le, Op::Le}, {">=", Op::Ge, Op::Ge}, {"<", Op::Lt, Op::Lt}, {">", Op::Gt, Op::Gt}},
        {{"<<", Op::Shl, Op::Shl}, {">>>", Op::UShr, Op::UShr}, {">>", Op::Shr, Op::Shr}},
        {{"+", Op::Add, Op::JsAdd}, {"-", Op::Sub, Op::Sub}},
        {{"*", Op::Mul, Op::Mul}, {"/", Op::CDiv, Op::Div}, {"%", Op::Mod, Op::Mod}},
    };
    // Past the last level the operand is a unary expression.
    if (level >= static_cast<int>(levels.size()))
        return unaryExpr();
    DepthGuard guard(*this);
    // Operands come from the next tighter level and the loop folds to the left: "a - b - c" gives
    // (a - b) - c, and in "1 + 2 * 3" the right operand of '+' is 2 * 3.
    ExprPtr left = binaryLevel(level + 1);
    ChainGuard chain(*this);
    for (;;) {
        chain.step();
        const Entry* found = nullptr;
        for (const Entry& en : levels[static_cast<size_t>(level)]) {
            if (isPunct(en.text)) {
                found = &en;
                break;
            }
        }
        if (!found)
            return left;
        const int l = line();
        next();
        left = binary(m_js ? found->js : found->c, std::move(left), binaryLevel(level + 1), l);
    }
}

// unary -> ('!' | '-' | '+' | '~' | '++' | '--' | 'typeof' | 'new' | 'delete') unary | postfix
ExprPtr CFamilyParser::unaryExpr()
{
    DepthGuard guard(*this);
    const int l = line();
    // Prefix operators recurse, so "!!x" and "- -x" nest, and they apply to a whole postfix chain:
    // "-a.b" negates a.b.
    if (acceptPunct("!"))
        return unary(Op::LogNot, unaryExpr(), l);
    if (acceptPunct("-"))
        return unary(Op::Neg, unaryExpr(), l);
    if (acceptPunct("+"))
        return unary(Op::Plus, unaryExpr(), l);
    if (acceptPunct("~"))
        return unary(Op::BitNot, unaryExpr(), l);
    if (isPunct("++") || isPunct("--")) {
        auto e = makeExpr(ExprKind::IncDec, l);
        e->op = isPunct("++") ? Op::Add : Op::Sub;
        // flag set marks prefix form; op is Add for '++' and Sub for '--'.
        e->flag = true; // prefix
        next();
        e->a = unaryExpr();
        requireAssignable(*e->a);
        return e;
    }
    if (m_js && acceptKw("typeof")) {
        auto e = makeExpr(ExprKind::Typeof, l);
        e->a = unaryExpr();
        return e;
    }
    if (!m_js && isCast()) {
        // Skips '('; isCast has already checked the shape up to ')'.
        next();
        auto e = makeExpr(ExprKind::Cast, l);
        QString name = expectIdent();
        // Unlike typeName, a cast keeps every word joined by spaces and appends the stars:
        // "(unsigned int*)" gives "unsigned int*".
        while (isIdent() && isCType(tok().text)) // unsigned int, long long
            name += QLatin1Char(' ') + expectIdent();
        while (acceptPunct("*"))
            name += QLatin1Char('*');
        expectPunct(")");
        e->name = name;
        // The cast applies to a whole unary expression: "(int)x.y" casts x.y.
        e->a = unaryExpr();
        return e;
    }
    // Unary '*' and '&' are rejected in paxC.
    if (!m_js && (isPunct("*") || isPunct("&")))
        unsupported(QStringLiteral("Pointers ('%1' on a value) are").arg(tok().text));
    if (m_js && isKw("delete"))
        unsupported(QStringLiteral("'delete' is"));
    if (acceptKw("new")) {
        auto e = makeExpr(ExprKind::New, l);
        e->a = makeExpr(ExprKind::Name, line());
        e->a->name = expectIdent();
        // Arguments are optional ("new TNote" is allowed), and postfix follows, so "new TNote().x"
        // reads a member of the new object.
        if (acceptPunct("("))
            itemList(e->args, ")", [this] { return assignment(); });
        return postfix(std::move(e));
    }
    return postfix(primary());
}

// postfix -> primary {'.' ident | '->' ident | '[' expr ']' | '(' args ')' | '++' | '--'}
ExprPtr CFamilyParser::postfix(ExprPtr base)
{
    ChainGuard chain(*this);
    for (;;) {
        chain.step();
        const int l = line();
        // '.' and '->' are treated alike.
        if (acceptPunct(".") || acceptPunct("->")) {
            base = member(std::move(base), l, false);
        } else if (acceptPunct("[")) {
            auto e = makeExpr(ExprKind::Index, l);
            e->a = std::move(base);
            // An index takes a full expression, while call arguments use assignment so commas
            // separate them.
            e->args.push_back(expression());
            expectPunct("]");
            base = std::move(e);
        } else if (isPunct("(")) {
            next();
            auto e = makeExpr(ExprKind::Call, l);
            e->a = std::move(base);
            itemList(e->args, ")", [this] { return assignment(); });
            base = std::move(e);
        } else if ((isPunct("++") || isPunct("--")) && !(m_js && tok().newlineBefore)) {
            requireAssignable(*base);
            auto e = makeExpr(ExprKind::IncDec, l);
            e->op = isPunct("++") ? Op::Add : Op::Sub;
            next();
            e->a = std::move(base);
            base = std::move(e);
        } else {
            return base;
        }
    }
}

// primary -> number | string | 'true' | 'false' | 'null' | 'undefined' | ident | '(' expr ')' | '[' [expr {',' expr}] ']'
ExprPtr CFamilyParser::primary()
{
    DepthGuard guard(*this);
    const int l = line();
    if (ExprPtr constant = constantLiteral())
        return constant;
    if (acceptKw("true"))
        return literal(Value(true), l);
    if (acceptKw("false"))
        return literal(Value(false), l);
    // null, NULL and nil all give the null value; undefined, in JavaScript only, gives an empty
    // Value.
    if (acceptKw("null") || acceptKw("NULL") || acceptKw("nil"))
        return literal(Value::null(), l);
    if (m_js && acceptKw("undefined"))
        return literal(Value(), l);
    // The arrow test comes before '(' because arrow parameters also start with '('.
    if (m_js && isArrowFunction())
        return arrowFunction();
    if (acceptPunct("(")) {
        ExprPtr e = expression();
        expectPunct(")");
        return e;
    }
    // statement() takes '{' as a block first, so an object literal starts only where an expression
    // is expected; in paxC braces are an array initializer.
    if (m_js && isPunct("{"))
        return objectLiteral();
    if (!m_js && acceptPunct("{")) { // an array's initializer: {1, 2, 3}
        auto e = makeExpr(ExprKind::ArrayLit, l);
        itemList(e->args, "}", [this] { return assignment(); });
        return e;
    }
    if (m_js && isKw("function"))
        return functionExpression();
    if (m_js && isKw("this"))
        unsupported(QStringLiteral("'this' is"));
    if (m_js && isKw("class"))
        unsupported(QStringLiteral("Classes ('class') are"));
    if (isPunct("..."))
        unsupported(QStringLiteral("Spread and rest ('...') are"));
    if (acceptPunct("[")) {
        auto e = makeExpr(ExprKind::ArrayLit, l);
        itemList(e->args, "]", [this] { return assignment(); });
        return e;
    }
    // The reserved words are handed to nameExpr with the identifier.
    if (isIdent()) {
        static const char* const reserved[] = {"if", "else", "while", "for", "do", "return", "var", "function",
                                               "switch", "case", "default", "break", "continue", "try", "catch",
                                               "finally", "throw", "let", "const", nullptr};
        return nameExpr(reserved);
    }
    expected(QStringLiteral("Expression"));
}

// object -> '{' [key ':' assignment {',' key ':' assignment} [',']] '}' ; key -> ident | string | number
ExprPtr CFamilyParser::objectLiteral()
{
    // args alternates key and value: {a: 1, "b": 2} gives ["a", 1, "b", 2]; numeric keys are
    // turned into their text.
    DepthGuard guard(*this);
    auto e = makeExpr(ExprKind::ObjectLit, line());
    expectPunct("{");
    while (!acceptPunct("}")) {
        const int l = line();
        QString key;
        if (isIdent() || tok().kind == TokenKind::String) {
            key = tok().kind == TokenKind::String ? tok().value.toString() : tok().text;
        } else if (tok().kind == TokenKind::Number) {
            key = tok().value.toString(true);
        } else if (isPunct("[")) {
            unsupported(QStringLiteral("Computed property names ('[key]: ...') are"));
        } else {
            expected(QStringLiteral("Property name"));
        }
        next();
        if (isPunct("(") || isPunct(",") || isPunct("}"))
            unsupported(QStringLiteral("Shorthand properties and methods ('%1') are").arg(key));
        expectPunct(":");
        e->args.push_back(literal(Value(key), l));
        e->args.push_back(assignment());
        // The loop tests for '}' again after each ',', so a trailing comma as in {a: 1,} is
        // accepted.
        if (!acceptPunct(",")) {
            expectPunct("}");
            break;
        }
    }
    return e;
}

// '(' [ident ['=' assignment] {',' ...}] ')'
void CFamilyParser::jsParams(Function& fn)
{
    // Parameters follow the same rule as named functions: a name, an optional default, and a
    // parallel defaultExprs entry.
    expectPunct("(");
    if (acceptPunct(")"))
        return;
    do {
        if (isPunct("..."))
            unsupported(QStringLiteral("Spread and rest ('...') are"));
        if (isPunct("{") || isPunct("["))
            unsupported(QStringLiteral("Destructuring parameters are"));
        Param p;
        p.name = expectIdent();
        ExprPtr def;
        if (acceptPunct("=")) {
            p.hasDefault = true;
            def = assignment();
        }
        fn.params.push_back(p);
        fn.defaultExprs.push_back(std::move(def));
    } while (acceptPunct(","));
    expectPunct(")");
}

// function-expression -> 'function' [ident] params block
ExprPtr CFamilyParser::functionExpression()
{
    const int l = line();
    expectKw("function");
    auto fn = std::make_unique<Function>();
    fn->module = &m_module;
    fn->line = l;
    // An unnamed function is called "(anonymous)".
    if (isIdent())
        fn->name = expectIdent();
    else
        fn->name = QStringLiteral("(anonymous)");
    jsParams(*fn);
    if (!isPunct("{"))
        expected(QStringLiteral("'{'"));
    ++m_functionDepth;
    fn->body = block();
    --m_functionDepth;
    auto e = makeExpr(ExprKind::Closure, l);
    // The Closure expression keeps a raw pointer while m_module.closures owns the Function; moving
    // the unique_ptr does not move the Function, so the pointer stays valid.
    e->function = fn.get();
    m_module.closures.push_back(std::move(fn));
    return e;
}

// ident '=>' or '(' [ident {',' ident}] ')' '=>' (default values allowed in the list)
bool CFamilyParser::isArrowFunction() const
{
    if (isIdent())
        return peekTok().kind == TokenKind::Punct && peekTok().text == QLatin1String("=>");
    if (!isPunct("("))
        return false;
    // Only a lookahead: from '(' it counts all bracket kinds until the matching close, then checks
    // for '=>'. "(a, b = [1]) => a" reaches depth 0 at ')' and sees '=>'; "(a + b) * c" does not;
    // reaching End gives false.
    int depth = 0;
    for (int i = 0;; ++i) {
        const Token& t = peekTok(i);
        if (t.kind == TokenKind::End)
            return false;
        if (t.kind != TokenKind::Punct)
            continue;
        if (t.text == QLatin1String("(") || t.text == QLatin1String("[") || t.text == QLatin1String("{"))
            ++depth;
        else if (t.text == QLatin1String(")") || t.text == QLatin1String("]") || t.text == QLatin1String("}")) {
            if (--depth == 0) {
                const Token& n = peekTok(i + 1);
                return n.kind == TokenKind::Punct && n.text == QLatin1String("=>");
            }
        }
    }
}

// arrow -> (ident | params) '=>' (block | assignment)
ExprPtr CFamilyParser::arrowFunction()
{
    DepthGuard guard(*this);
    const int l = line();
    auto fn = std::make_unique<Function>();
    fn->module = &m_module;
    fn->line = l;
    fn->name = QStringLiteral("(arrow)");
    // A single name without parentheses is a one-parameter list with no default.
    if (isIdent()) {
        Param p;
        p.name = expectIdent();
        fn->params.push_back(p);
        fn->defaultExprs.push_back(nullptr);
    } else {
        jsParams(*fn);
    }
    expectPunct("=>");
    // The depth is raised so function statements in the body become closures.
    ++m_functionDepth;
    if (isPunct("{")) {
        fn->body = block();
    } else {
        // An expression body is wrapped as a block returning it: "x => x * 2" becomes { return x *
        // 2; }.
        auto body = makeStmt(StmtKind::Block, line());
        auto ret = makeStmt(StmtKind::Return, line());
        ret->a = assignment();
        body->stmts.push_back(std::move(ret));
        fn->body = std::move(body);
    }
    --m_functionDepth;
    auto e = makeExpr(ExprKind::Closure, l);
    e->function = fn.get();
    m_module.closures.push_back(std::move(fn));
    return e;
}

// '(' C-type {C-type} {'*'} ')' followed by a value
bool CFamilyParser::isCast() const
{
    // The first word must be a built-in type, so "(TNote)x" and "(a) + b" are not casts; further
    // built-in words and '*' may follow before ')', as in "(unsigned int *)".
    if (!isPunct("(") || peekTok().kind != TokenKind::Ident || !isCType(peekTok().text))
        return false;
    int i = 2;
    while (peekTok(i).kind == TokenKind::Ident && isCType(peekTok(i).text))
        ++i;
    while (peekTok(i).kind == TokenKind::Punct && peekTok(i).text == QLatin1String("*"))
        ++i;
    return peekTok(i).kind == TokenKind::Punct && peekTok(i).text == QLatin1String(")");
}

} // namespace script::cfamily
