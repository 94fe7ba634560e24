// paxPascal parser: programs, units, routines, statements and expressions into the shared tree.
#include "PascalParser.h"

#include "../ScriptError.h"

namespace script::pascal {

// module -> ['program' ident ';' | 'unit' ident ';'] {'uses' idlist ';' | 'interface' | 'implementation' | decl}
//           [('begin' | 'initialization') stmtlist] ['end' ['.']]
void PascalParser::parseModule()
{
    // Assignments produced by top-level var and const initialisers are placed first in the main
    // block, so they run before the begin part.
    std::vector<StmtPtr> inits;
    const int startLine = line();
    // A dotted header name such as "program My.App;" is read and thrown away.
    if (acceptKw("program") || acceptKw("unit") || acceptKw("library")) {
        expectIdent();
        while (acceptPunct("."))
            expectIdent();
        expectPunct(";");
    }
    // While this is true, routine headers are stored as forward declarations with no body, until
    // 'implementation' resets it.
    bool interfacePart = false;
    for (;;) {
        if (acceptKw("interface")) {
            interfacePart = true;
        } else if (acceptKw("implementation")) {
            interfacePart = false;
        } else if (acceptKw("uses")) {
            do {
                QString name = expectIdent();
                while (acceptPunct("."))
                    name += QLatin1Char('.') + expectIdent();
                // For "uses X in 'x.pas'", the file name string is skipped and only the dotted
                // unit name is recorded.
                if (acceptKw("in")) {
                    if (tok().kind != TokenKind::String)
                        expected(QStringLiteral("string constant"));
                    next();
                }
                m_module.uses << name;
            } while (acceptPunct(","));
            expectPunct(";");
        } else if (isKw("var") || isKw("const") || isKw("type") || isKw("label") || isKw("procedure") || isKw("function")) {
            // isKw rather than acceptKw leaves the keyword in place, so declarations() picks the
            // section kind itself.
            declarations(nullptr, inits, interfacePart);
        } else {
            break;
        }
    }
    auto main = makeStmt(StmtKind::Block, startLine);
    main->stmts = std::move(inits);
    if (acceptKw("begin") || acceptKw("initialization")) {
        statementList(main->stmts, {"end", "finalization"});
        // Finalization statements are appended to the same main block, so they run straight after
        // the initialization statements.
        if (acceptKw("finalization"))
            statementList(main->stmts, {"end"});
        expectKw("end");
        acceptPunct(".");
    } else if (acceptKw("end")) {
        // A unit with no begin or initialization part may close with a bare "end." instead.
        acceptPunct(".");
    }
    // Any token left after the closing end is an error.
    if (!atEnd())
        expected(QStringLiteral("end of file"));
    m_module.main = std::move(main);
}

// decl -> var-section | const-section | routine
void PascalParser::declarations(Function* fn, std::vector<StmtPtr>& inits, bool interfacePart)
{
    // fn is null at module level, where routines may be declared; inside a routine a nested
    // procedure or function fails. The loop returns at the first token that starts no section.
    for (;;) {
        if (acceptKw("var"))
            varSection(fn, inits);
        else if (acceptKw("const"))
            constSection(fn, inits);
        else if (acceptKw("type"))
            typeSection();
        else if (isKw("label"))
            fail(QStringLiteral("'label' and 'goto' are not supported in paxPascal; use loops, Break, Continue and Exit"));
        else if (!fn && (isKw("procedure") || isKw("function")))
            routine(interfacePart);
        else if (fn && (isKw("procedure") || isKw("function")))
            fail(QStringLiteral("Nested routines are not supported"));
        else
            return;
    }
}

// var-section -> { idlist ':' type ['=' expr] ';' }
void PascalParser::varSection(Function* fn, std::vector<StmtPtr>& inits)
{
    // The section runs until a token that is not an identifier, or is one of these keywords,
    // begins the next part.
    while (isIdent() && !isKw("begin") && !isKw("var") && !isKw("const") && !isKw("procedure")
           && !isKw("function") && !isKw("type") && !isKw("implementation") && !isKw("end")
           && !isKw("initialization")) {
        std::vector<std::pair<QString, int>> names;
        do {
            names.push_back({expectIdent(), line()});
        } while (acceptPunct(","));
        expectPunct(":");
        const TypeRef t = type();
        ExprPtr init;
        if (acceptPunct("="))
            init = expression();
        expectPunct(";");
        // "var a, b: Integer = 1;" fails, and only after the whole declaration has been read.
        if (init && names.size() > 1)
            fail(QStringLiteral("Only one variable can be initialised at a time"));
        for (const auto& [name, l] : names)
            (fn ? fn->locals : m_module.globals).push_back({name, t, l});
        // The initialiser becomes an Assign to the first name, which runs at the start of the
        // routine body or the main block.
        if (init) {
            auto st = makeStmt(StmtKind::Assign, names[0].second);
            st->target = makeExpr(ExprKind::Name, names[0].second);
            st->target->name = names[0].first;
            st->a = std::move(init);
            inits.push_back(std::move(st));
        }
    }
}

// const-section -> { ident [':' type] '=' expr ';' }
void PascalParser::constSection(Function* fn, std::vector<StmtPtr>& inits)
{
    while (isIdent() && !isKw("begin") && !isKw("var") && !isKw("const") && !isKw("procedure")
           && !isKw("function") && !isKw("type") && !isKw("implementation") && !isKw("end")) {
        const int l = line();
        const QString name = expectIdent();
        TypeRef t;
        if (acceptPunct(":"))
            t = type();
        expectPunct("=");
        ExprPtr init = expression();
        expectPunct(";");
        // Only a module-level constant whose value parses to a single Literal node goes into the
        // constants table, keyed in lower case, and any declared type is dropped; every other
        // constant becomes a variable assigned at start-up like an initialised var.
        if (init->kind == ExprKind::Literal && !fn) {
            m_module.constants.insert(name.toLower(), init->literal);
            continue;
        }
        (fn ? fn->locals : m_module.globals).push_back({name, t, l});
        auto st = makeStmt(StmtKind::Assign, l);
        st->target = makeExpr(ExprKind::Name, l);
        st->target->name = name;
        st->a = std::move(init);
        inits.push_back(std::move(st));
    }
}

// type-section -> { ident '=' (record | enumeration | type) ';' }
// record -> ['packed'] 'record' {idlist ':' type [';']} 'end'; enumeration -> '(' idlist ')'
void PascalParser::typeSection()
{
    while (isIdent() && !isKw("begin") && !isKw("var") && !isKw("const") && !isKw("procedure")
           && !isKw("function") && !isKw("type") && !isKw("implementation") && !isKw("end")
           && !isKw("initialization")) {
        const QString name = expectIdent();
        expectPunct("=");
        // 'packed' is accepted before any type and has no effect.
        acceptKw("packed");
        TypeRef t;
        if (acceptKw("record")) {
            RecordType& r = m_module.recordTypes.emplace_back();
            r.name = name;
            // The ';' after the last field is optional: if no ';' follows a field list, the loop
            // ends and 'end' must come next.
            while (!isKw("end") && !atEnd()) {
                if (isKw("case"))
                    fail(QStringLiteral("Variant parts of records are not supported"));
                if (isKw("procedure") || isKw("function") || isKw("constructor") || isKw("property"))
                    fail(QStringLiteral("Methods of records are not supported"));
                QStringList names{expectIdent()};
                while (acceptPunct(","))
                    names << expectIdent();
                expectPunct(":");
                const TypeRef fieldType = type();
                for (const QString& n : names) {
                    // Names are checked one by one against the fields added so far, so "a, a:
                    // Integer" fails as well as a repeat on a later line.
                    if (r.fieldIndex(n) >= 0)
                        fail(QStringLiteral("Duplicate field '%1'").arg(n));
                    r.fieldNames << n;
                    r.fieldTypes.push_back(fieldType);
                }
                if (!acceptPunct(";"))
                    break;
            }
            expectKw("end");
            t.kind = TypeRef::Kind::Named;
            t.name = name;
            t.record = &r;
        } else if (acceptPunct("(")) {
            // "(Red, Green, Blue)" defines the constants red = 0, green = 1 and blue = 2 in lower
            // case, and the type name stands for Int.
            int64_t ordinal = 0;
            do {
                m_module.constants.insert(expectIdent().toLower(), Value(ordinal++));
            } while (acceptPunct(","));
            expectPunct(")");
            t.kind = TypeRef::Kind::Int;
        } else if (isKw("class") || isKw("object") || isKw("interface")) {
            fail(QStringLiteral("Classes are not supported in paxPascal ('%1 = %2'); use records and routines")
                     .arg(name, tok().text));
        } else if (isKw("set")) {
            fail(QStringLiteral("Sets are not supported in paxPascal ('%1 = set of'); use an array of Boolean")
                     .arg(name));
        } else if (isKw("procedure") || isKw("function") || isKw("reference")) {
            fail(QStringLiteral("Procedural types are not supported in paxPascal ('%1')").arg(name));
        } else if (isPunct("^")) {
            fail(QStringLiteral("Pointer types are not supported in paxPascal ('%1')").arg(name));
        } else if (isKw("file")) {
            fail(QStringLiteral("File types are not supported in paxPascal ('%1'); use TStringList").arg(name));
        } else {
            t = type();
        }
        expectPunct(";");
        // Type names are stored in lower case, so type() finds them regardless of case; a second
        // declaration with the same name replaces the first.
        m_types.insert(name.toLower(), t);
    }
}

// routine -> ('procedure'|'function') ident ['(' params ')'] [':' type] ';'
//            ['forward' ';' | {decl} 'begin' stmtlist 'end' ';']
void PascalParser::routine(bool interfacePart)
{
    // The keyword is tested before next() consumes it. fn->line is the line of the routine's name.
    const bool isFunction = isKw("function");
    next();
    auto fn = std::make_unique<Function>();
    fn->line = line();
    fn->name = expectIdent();
    fn->module = &m_module;
    if (acceptPunct("("))
        params(*fn);
    if (isFunction) {
        expectPunct(":");
        fn->resultType = type();
        fn->hasResult = true;
    }
    expectPunct(";");
    // Each of these directives must be followed by its own ';' and is otherwise discarded.
    while (acceptKw("overload") || acceptKw("stdcall") || acceptKw("register") || acceptKw("cdecl"))
        expectPunct(";");
    // In the interface part the header alone is the declaration; an explicit 'forward' needs its
    // own ';'. Both are stored as forward functions with no body.
    if (interfacePart || acceptKw("forward")) {
        if (!interfacePart)
            expectPunct(";");
        fn->forward = true;
        m_module.functions.push_back(std::move(fn));
        return;
    }
    std::vector<StmtPtr> inits;
    // The routine's own var and const initialisers become the first statements of its body.
    declarations(fn.get(), inits, false);
    const int bodyLine = line();
    expectKw("begin");
    auto body = makeStmt(StmtKind::Block, bodyLine);
    body->stmts = std::move(inits);
    statementList(body->stmts, {"end"});
    expectKw("end");
    expectPunct(";");
    fn->body = std::move(body);
    m_module.functions.push_back(std::move(fn));
}

// params -> param {';' param} ')' ; param -> ['var'|'const'|'out'] idlist [':' type] ['=' expr]
void PascalParser::params(Function& fn)
{
    // An empty list "()" adds no parameters.
    if (acceptPunct(")"))
        return;
    for (;;) {
        bool byRef = false;
        // 'var' and 'out' parameters are both by reference; 'const' parameters are treated like
        // plain value parameters.
        if (acceptKw("var") || acceptKw("out"))
            byRef = true;
        else
            acceptKw("const");
        QStringList names{expectIdent()};
        while (acceptPunct(","))
            names << expectIdent();
        TypeRef t;
        if (acceptPunct(":"))
            t = type();
        ExprPtr def;
        if (acceptPunct("="))
            def = expression();
        // "a, b: Integer = 0" marks both as having a default, but the expression is attached only
        // to the last name, so defaultExprs becomes {nullptr, expr} and stays parallel to params.
        for (int i = 0; i < names.size(); ++i) {
            Param p;
            p.name = names[i];
            p.type = t;
            p.byRef = byRef;
            p.hasDefault = def != nullptr;
            fn.params.push_back(p);
            if (def && i + 1 == names.size())
                fn.defaultExprs.push_back(std::move(def));
            else
                fn.defaultExprs.push_back(nullptr);
        }
        if (acceptPunct(")"))
            return;
        expectPunct(";");
    }
}

// type -> ident ['[' number ']'] | 'array' ['[' const '..' const ']'] 'of' type
TypeRef PascalParser::type()
{
    // The guard bounds the recursion that nested types such as "array of array of ..." cause.
    DepthGuard guard(*this);
    if (acceptKw("array")) {
        TypeRef t;
        t.kind = TypeRef::Kind::Array;
        if (acceptPunct("[")) {
            // A bound may carry a leading '-': "[-5..5]" gives low -5 and high 5.
            auto bound = [this]() -> int64_t {
                const bool neg = acceptPunct("-");
                if (tok().kind != TokenKind::Number || !tok().value.isInt())
                    expected(QStringLiteral("Integer constant"));
                const int64_t v = tok().value.intValue();
                next();
                return neg ? -v : v;
            };
            t.low = bound();
            expectPunct("..");
            t.high = bound();
            // At most ten million elements are allowed: [0..9999999] passes, [0..10000000] fails,
            // and so does a high bound below the low one.
            if (t.high < t.low || t.high - t.low >= 10'000'000)
                fail(QStringLiteral("Invalid array bounds"));
            expectPunct("]");
        }
        // Without brackets the array keeps TypeRef's default bounds.
        expectKw("of");
        t.element = std::make_shared<TypeRef>(type());
        return t;
    }
    if (isKw("set"))
        fail(QStringLiteral("Sets are not supported in paxPascal; use an array of Boolean"));
    if (isKw("record"))
        fail(QStringLiteral("A record must be declared as a type ('type TName = record ... end;')"));
    if (isPunct("(") || isPunct("^"))
        fail(QStringLiteral("%1 must be declared as a type").arg(isPunct("(") ? QStringLiteral("An enumeration")
                                                                              : QStringLiteral("A pointer type")));
    QString name = expectIdent();
    // Declared type names are tried first, unless a '.' follows and marks a qualified name.
    if (const auto it = m_types.constFind(name.toLower()); it != m_types.constEnd() && !isPunct("."))
        return *it;
    while (acceptPunct("."))
        name = expectIdent(); // a namespace-qualified type: the class name is enough
    // The length in string[20] is read and dropped, so the result is the plain string type.
    if (acceptPunct("[")) { // string[n]
        if (tok().kind != TokenKind::Number)
            expected(QStringLiteral("Integer constant"));
        next();
        expectPunct("]");
    }
    return TypeRef::fromName(name);
}

bool PascalParser::atStatementEnd() const
{
    // raise uses this to tell a bare re-raise from one that names an exception.
    return isPunct(";") || isKw("end") || isKw("else") || isKw("until") || isKw("except") || isKw("finally")
           || atEnd();
}

// stmtlist -> stmt {';' stmt}
void PascalParser::statementList(std::vector<StmtPtr>& out, std::initializer_list<const char*> enders)
{
    for (;;) {
        // Enders are checked before each statement, so "begin end" yields an empty list, and a ';'
        // just before an ender is allowed.
        bool done = atEnd();
        for (const char* e : enders)
            done = done || isKw(e);
        if (done)
            return;
        out.push_back(statement());
        if (acceptPunct(";"))
            continue;
        for (const char* e : enders)
            done = done || isKw(e);
        // A statement that is neither followed by ';' nor by one of the enders is an error,
        // including when the source ends there.
        if (!done)
            expected(QStringLiteral("';'"));
        return;
    }
}

StmtPtr PascalParser::statement()
{
    DepthGuard guard(*this);
    const int l = line();
    // The empty statement consumes nothing, which covers "begin ; end" and "if x then else y".
    if (isPunct(";") || isKw("end") || isKw("until") || isKw("else") || isKw("except") || isKw("finally"))
        return makeStmt(StmtKind::Empty, l);
    if (isKw("begin"))
        return compound();
    if (isKw("if"))
        return ifStatement();
    if (acceptKw("while")) {
        auto st = makeStmt(StmtKind::While, l);
        st->a = expression();
        expectKw("do");
        st->body = statement();
        return st;
    }
    if (acceptKw("repeat")) {
        auto st = makeStmt(StmtKind::DoWhile, l);
        st->flag = true; // until
        // The body is a block of statements, so several statements between repeat and until need
        // no begin/end.
        auto body = makeStmt(StmtKind::Block, l);
        statementList(body->stmts, {"until"});
        expectKw("until");
        st->body = std::move(body);
        st->a = expression();
        return st;
    }
    if (isKw("for"))
        return forStatement();
    if (isKw("case"))
        return caseStatement();
    if (isKw("try"))
        return tryStatement();
    if (acceptKw("raise")) {
        auto st = makeStmt(StmtKind::Raise, l);
        // A bare 'raise' leaves the expression null.
        if (!atStatementEnd())
            st->a = expression();
        return st;
    }
    if (acceptKw("exit")) {
        auto st = makeStmt(StmtKind::Return, l);
        st->flag = true; // keeps the function's result
        // "Exit" and "Exit()" keep the result; only "Exit(x)" supplies a value and clears the
        // flag.
        if (acceptPunct("(")) {
            if (!acceptPunct(")")) {
                st->a = expression();
                st->flag = false;
                expectPunct(")");
            }
        }
        return st;
    }
    if (acceptKw("break"))
        return makeStmt(StmtKind::Break, l);
    if (acceptKw("continue"))
        return makeStmt(StmtKind::Continue, l);
    if (isKw("with"))
        fail(QStringLiteral("'with' is not supported in paxPascal; name the record or object in each statement"));
    if (isKw("goto"))
        fail(QStringLiteral("'goto' is not supported in paxPascal; use loops, Break, Continue and Exit"));
    if (isKw("inherited"))
        fail(QStringLiteral("'inherited' is not supported in paxPascal: scripts declare no classes"));
    if (isKw("asm"))
        fail(QStringLiteral("'asm' is not supported in paxPascal"));
    // designator [':=' expr]
    if (!isIdent() && !isPunct("("))
        expected(QStringLiteral("Statement"));
    // designator covers plain names, members, indexing and calls, so both "a.b[i] := 1" and
    // "Writeln(x)" start here.
    ExprPtr target = designator(nullptr);
    if (acceptPunct(":=")) {
        auto st = makeStmt(StmtKind::Assign, l);
        st->target = std::move(target);
        st->a = expression();
        return st;
    }
    // "x += 1" becomes a compound Assign whose op is Add; "x -= 1" uses Sub.
    if (isPunct("+=") || isPunct("-=")) {
        auto st = makeStmt(StmtKind::Assign, l);
        st->compound = true;
        st->op = isPunct("+=") ? Op::Add : Op::Sub;
        next();
        st->target = std::move(target);
        st->a = expression();
        return st;
    }
    // A designator with no assignment becomes an expression statement; "x + 1" is rejected,
    // because statementList expects ';' when it sees the '+'.
    auto st = makeStmt(StmtKind::ExprStmt, l);
    st->a = std::move(target);
    st->flag = true; // a bare routine name is a call
    return st;
}

// compound -> 'begin' stmtlist 'end'
StmtPtr PascalParser::compound()
{
    auto st = makeStmt(StmtKind::Block, line());
    expectKw("begin");
    statementList(st->stmts, {"end"});
    expectKw("end");
    return st;
}

// if -> 'if' expr 'then' stmt ['else' stmt]
StmtPtr PascalParser::ifStatement()
{
    auto st = makeStmt(StmtKind::If, line());
    expectKw("if");
    st->a = expression();
    expectKw("then");
    // The statement after 'then' claims an 'else' first, so a dangling else binds to the nearest
    // if.
    st->body = statement();
    if (acceptKw("else"))
        st->elseBody = statement();
    return st;
}

// for -> 'for' ident (':=' expr ('to'|'downto') expr | 'in' expr) 'do' stmt
StmtPtr PascalParser::forStatement()
{
    auto st = makeStmt(StmtKind::For, line());
    expectKw("for");
    // The loop variable must be a plain identifier; no member or index is allowed.
    st->target = makeExpr(ExprKind::Name, line());
    st->target->name = expectIdent();
    if (acceptKw("in")) {
        // for X in A do: the items of an array, the characters of a string, a collection's Items
        st->kind = StmtKind::ForEach;
        st->a = expression();
        expectKw("do");
        st->body = statement();
        return st;
    }
    expectPunct(":=");
    st->a = expression();
    // The flag marks a descending loop, as in "for i := 10 downto 1".
    if (acceptKw("downto"))
        st->flag = true;
    else
        expectKw("to");
    st->b = expression();
    expectKw("do");
    st->body = statement();
    return st;
}

// case -> 'case' expr 'of' {label {',' label} ':' stmt ';'} ['else' stmtlist] 'end'
// label -> expr ['..' expr]
StmtPtr PascalParser::caseStatement()
{
    auto st = makeStmt(StmtKind::Case, line());
    expectKw("case");
    st->a = expression();
    expectKw("of");
    while (!isKw("end") && !isKw("else") && !isKw("otherwise") && !atEnd()) {
        CaseArm arm;
        do {
            // "1, 3..5: ..." gives values {1, 3} and rangeHigh {null, 5}; the two vectors stay
            // parallel.
            arm.values.push_back(expression());
            arm.rangeHigh.push_back(acceptPunct("..") ? expression() : nullptr);
        } while (acceptPunct(","));
        expectPunct(":");
        arm.body = statement();
        st->arms.push_back(std::move(arm));
        // The ';' after the last arm is optional.
        if (!acceptPunct(";"))
            break;
    }
    // The else or otherwise part is a block of statements added as the final arm, marked
    // isDefault.
    if (acceptKw("else") || acceptKw("otherwise")) {
        CaseArm arm;
        arm.isDefault = true;
        auto body = makeStmt(StmtKind::Block, line());
        statementList(body->stmts, {"end"});
        arm.body = std::move(body);
        st->arms.push_back(std::move(arm));
    }
    expectKw("end");
    return st;
}

// try -> 'try' stmtlist ('except' (handlers | stmtlist) | 'finally' stmtlist) 'end'
// handlers -> {'on' [ident ':'] type 'do' stmt ';'} ['else' stmtlist]
StmtPtr PascalParser::tryStatement()
{
    auto st = makeStmt(StmtKind::Try, line());
    expectKw("try");
    auto body = makeStmt(StmtKind::Block, line());
    statementList(body->stmts, {"except", "finally"});
    st->body = std::move(body);
    // A finally form has no handler, so hasHandler stays unset.
    if (acceptKw("finally")) {
        auto fin = makeStmt(StmtKind::Block, line());
        statementList(fin->stmts, {"end"});
        st->finallyBody = std::move(fin);
        expectKw("end");
        return st;
    }
    expectKw("except");
    st->hasHandler = true;
    auto handler = makeStmt(StmtKind::Block, line());
    if (isKw("on")) {
        bool first = true;
        while (acceptKw("on")) {
            const int l = line();
            QString var;
            // Peeking for ':' after an identifier tells "on E: Exception do" from "on Exception
            // do"; the type name is then parsed and discarded.
            if (isIdent() && peekTok().kind == TokenKind::Punct && peekTok().text == QLatin1String(":")) {
                var = expectIdent();
                next();
            }
            type();
            expectKw("do");
            StmtPtr handlerBody = statement();
            acceptPunct(";");
            if (first) { // every exception is an Exception: the first handler takes it
                if (!var.isEmpty()) {
                    st->catchVar = makeExpr(ExprKind::Name, l);
                    st->catchVar->name = var;
                }
                handler->stmts.push_back(std::move(handlerBody));
                first = false;
            }
        }
        if (acceptKw("else") && first)
            statementList(handler->stmts, {"end"});
        else
            statementList(handler->stmts, {"end"}); // an else part after a handler never runs
    } else {
        // A plain except part has no catch variable; its statements form the whole handler.
        statementList(handler->stmts, {"end"});
    }
    // The handler block is stored in elseBody, and hasHandler tells it apart from an if's else.
    st->elseBody = std::move(handler);
    expectKw("end");
    return st;
}

// expr -> simple [relop simple]; relop -> '=' | '<>' | '<' | '<=' | '>' | '>=' | 'is' | 'in'
ExprPtr PascalParser::expression()
{
    DepthGuard guard(*this);
    // Relations bind loosest, so "x > 0 and y > 0" parses as x > (0 and y) > 0, and comparisons
    // chain left to right.
    ExprPtr left = simpleExpression();
    ChainGuard chain(*this);
    for (;;) {
        chain.step();
        const int l = line();
        if (isKw("in"))
            fail(QStringLiteral("Sets are not supported in paxPascal ('in'); compare with '=' joined by 'or'"));
        // "x is TFoo" builds an Is node that holds the type name rather than a parsed expression.
        if (acceptKw("is")) {
            auto e = makeExpr(ExprKind::Is, l);
            e->a = std::move(left);
            e->name = expectIdent();
            left = std::move(e);
            continue;
        }
        Op op;
        // comparisonOp does not consume the token; next() does that once a relational operator is
        // found.
        if (!comparisonOp(op))
            return left;
        next();
        left = binary(op, std::move(left), simpleExpression(), l);
    }
}

// simple -> term {('+' | '-' | 'or' | 'xor') term}
ExprPtr PascalParser::simpleExpression()
{
    ExprPtr left = term();
    ChainGuard chain(*this);
    for (;;) {
        chain.step();
        const int l = line();
        Op op;
        if (isPunct("+"))
            op = Op::Add;
        else if (isPunct("-"))
            op = Op::Sub;
        else if (isKw("or"))
            op = Op::Or;
        else if (isKw("xor"))
            op = Op::Xor;
        else
            return left;
        next();
        left = binary(op, std::move(left), term(), l);
    }
}

// term -> factor {('*' | '/' | 'div' | 'mod' | 'and' | 'shl' | 'shr' | 'as') factor}
ExprPtr PascalParser::term()
{
    ExprPtr left = factor();
    ChainGuard chain(*this);
    for (;;) {
        chain.step();
        const int l = line();
        Op op;
        if (isPunct("*"))
            op = Op::Mul;
        else if (isPunct("/"))
            op = Op::Div;
        else if (isKw("div"))
            op = Op::IntDiv;
        else if (isKw("mod"))
            op = Op::Mod;
        else if (isKw("and"))
            op = Op::And;
        else if (isKw("shl"))
            op = Op::Shl;
        else if (isKw("shr"))
            op = Op::Shr;
        else if (acceptKw("as")) {
            // 'as' sits at the multiplying level, so "a as T + b" applies the cast before the
            // addition.
            auto e = makeExpr(ExprKind::As, l);
            e->a = std::move(left);
            e->name = expectIdent();
            left = std::move(e);
            continue;
        } else
            return left;
        next();
        left = binary(op, std::move(left), factor(), l);
    }
}

// factor -> number | string | 'nil' | 'true' | 'false' | 'not' factor | '-' factor | '+' factor
//         | '(' expr ')' | '[' [expr {',' expr}] ']' | designator
ExprPtr PascalParser::factor()
{
    DepthGuard guard(*this);
    const int l = line();
    if (ExprPtr constant = constantLiteral())
        return constant;
    if (acceptKw("nil"))
        return literal(Value::null(), l);
    if (acceptKw("true"))
        return literal(Value(true), l);
    if (acceptKw("false"))
        return literal(Value(false), l);
    // 'not' applies to a single factor: "not a = b" means (not a) = b.
    if (acceptKw("not"))
        return unary(Op::Not, factor(), l);
    if (acceptPunct("-"))
        return unary(Op::Neg, factor(), l);
    if (acceptPunct("+"))
        return unary(Op::Plus, factor(), l);
    // '@' is dropped, so "@x" parses the same as x.
    if (acceptPunct("@"))
        return factor();
    if (acceptPunct("[")) {
        auto e = makeExpr(ExprKind::ArrayLit, l);
        itemList(e->args, "]", [this] { return expression(); });
        return e;
    }
    // A parenthesised expression also goes through designator, so suffixes can follow it, as in
    // "(a).b" or "(f)(x)".
    if (isPunct("(") || isIdent())
        return designator(nullptr);
    expected(QStringLiteral("Expression"));
}

// designator -> (ident | '(' expr ')') {'.' ident | '[' exprlist ']' | '(' args ')' | '^'}
ExprPtr PascalParser::designator(ExprPtr base)
{
    const int l = line();
    // With a null base, the designator starts from a name or a parenthesised expression; a given
    // base only gains suffixes.
    if (!base) {
        if (acceptPunct("(")) {
            base = expression();
            expectPunct(")");
        } else {
            base = makeExpr(ExprKind::Name, l);
            base->name = expectIdent();
        }
    }
    ChainGuard chain(*this);
    for (;;) {
        chain.step();
        const int ll = line();
        // Suffixes nest left to right: "a.b[1](x)" gives a Call on an Index on a Member.
        if (acceptPunct(".")) {
            base = member(std::move(base), ll, true);
        } else if (acceptPunct("[")) {
            // "m[i, j]" builds one Index node with two arguments, not two nested ones.
            auto e = makeExpr(ExprKind::Index, ll);
            e->a = std::move(base);
            itemList(e->args, "]", [this] { return expression(); });
            base = std::move(e);
        } else if (acceptPunct("(")) {
            auto e = makeExpr(ExprKind::Call, ll);
            e->a = std::move(base);
            itemList(e->args, ")", [this] { return expression(); });
            base = std::move(e);
        } else if (acceptPunct("^")) {
            // dereference: objects are references already
        } else {
            // Any other token ends the designator; a trailing '^' adds no node.
            return base;
        }
    }
}

} // namespace script::pascal
