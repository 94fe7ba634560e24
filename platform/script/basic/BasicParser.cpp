// paxBasic parser: Sub/Function, Dim, If/For/Do/While/Select/Try, calls without parentheses.
#include "BasicParser.h"

#include "../ScriptError.h"

#include <utility>

namespace script::basic {

// module -> { [statement {':' statement}] NEWLINE | routine }
void BasicParser::parseModule()
{
    // Top-level statements go into this block. Sub and Function bodies go to m_module.functions
    // instead.
    auto main = makeStmt(StmtKind::Block, line());
    // lineStart tells lineStatement whether the next statement begins a physical line, since
    // labels are only recognised there. Colons between statements do not set it; only a Newline
    // does.
    bool lineStart = true;
    for (;;) {
        while (tok().kind == TokenKind::Newline || isPunct(":")) {
            lineStart = lineStart || tok().kind == TokenKind::Newline;
            next();
        }
        if (atEnd())
            break;
        if (isKw("Sub") || isKw("Function")) {
            routine(isKw("Function"));
            continue;
        }
        // Public and Private are taken here only before Sub or Function. In any other position
        // they reach statement() and are parsed as a declaration.
        if ((isKw("Public") || isKw("Private")) && (isKwAt(1, "Sub") || isKwAt(1, "Function"))) {
            next();
            routine(isKw("Function"));
            continue;
        }
        // Each Imports line adds one identifier to the module's uses list.
        if (isKw("Imports")) {
            next();
            m_module.uses << expectIdent();
            endLine();
            continue;
        }
        // Option lines are skipped up to the line end without any effect.
        if (isKw("Option")) {
            while (!atLineEnd())
                next();
            continue;
        }
        if (isKw("Class") || isKw("Structure") || isKw("Module") || isKw("Type") || isKw("Enum")
            || isKw("Declare"))
            unsupported(QStringLiteral("'%1'").arg(tok().text),
                        isKw("Enum") ? QStringLiteral("use Const") : QStringLiteral("use Sub, Function and Dim"));
        // After a statement, a ':' keeps the loop on the same line with lineStart false. Anything
        // else must be a Newline, which starts a fresh line.
        main->stmts.push_back(lineStatement(lineStart));
        lineStart = false;
        if (!isPunct(":")) {
            endLine();
            lineStart = true;
        }
    }
    // Checks the main code's On Error GoTo targets against its top-level labels. Each routine is
    // checked separately in routine().
    checkLabels();
    m_module.main = std::move(main);
}

void BasicParser::unsupported(const QString& construct, const QString& instead) const
{
    fail(QStringLiteral("%1 is not supported in paxBasic; %2").arg(construct, instead));
}

void BasicParser::checkLabels()
{
    // Labels were stored lower-cased, so each target is lower-cased before the lookup; this makes
    // the match case-insensitive.
    for (const auto& [name, l] : m_gotos) {
        if (!m_labels.contains(name.toLower()))
            throw CompileError(QStringLiteral("Label '%1' not found: On Error GoTo needs a label outside any "
                                              "If, loop or other block of the same routine").arg(name),
                               l);
    }
    // Both lists are emptied so the next scope starts with no labels or targets.
    m_labels.clear();
    m_gotos.clear();
}

StmtPtr BasicParser::lineStatement(bool lineStart)
{
    // A line-start identifier followed by ':' is a label, unless it is Else. For example,
    // "Cleanup: x = 1" yields an Empty statement labelled Cleanup, and x = 1 is then parsed as the
    // next statement.
    if (lineStart && isIdent() && peekTok().kind == TokenKind::Punct && peekTok().text == QLatin1String(":")
        && !isKw("Else")) {
        auto st = makeStmt(StmtKind::Empty, line());
        st->label = expectIdent();
        next(); // ':'
        // Labels inside a block still become statements, but only those at block depth 0 are
        // recorded. Such labels therefore cannot satisfy an On Error GoTo.
        if (m_blocks == 0)
            m_labels << st->label.toLower();
        return st;
    }
    return statement();
}

// on-error -> 'On' 'Error' ('Resume' 'Next' | 'GoTo' (ident | '0'))
StmtPtr BasicParser::onError()
{
    // flag true means Resume Next. A label names a handler. Neither set means GoTo 0.
    auto st = makeStmt(StmtKind::OnError, line());
    expectKw("On");
    if (!acceptKw("Error"))
        unsupported(QStringLiteral("'On ... GoTo' and 'On ... GoSub'"), QStringLiteral("use Select Case"));
    if (acceptKw("Resume")) {
        expectKw("Next");
        st->flag = true;
        return st;
    }
    if (!acceptKw("GoTo"))
        expected(QStringLiteral("'Resume Next' or 'GoTo'"));
    // "GoTo 0" is recognised only as an integer Number token equal to 0, and leaves both the label
    // and the flag unset.
    if (tok().kind == TokenKind::Number && tok().value.isInt() && tok().value.intValue() == 0) {
        next();
        return st;
    }
    if (tok().kind == TokenKind::Number && tok().value.isInt() && tok().value.intValue() == -1)
        unsupported(QStringLiteral("'On Error GoTo -1'"), QStringLiteral("use On Error GoTo 0"));
    st->label = expectIdent();
    // The target's line is kept so that checkLabels can report a missing label where the GoTo was
    // written.
    m_gotos.emplace_back(st->label, st->line);
    return st;
}

void BasicParser::endLine()
{
    // At the End token no Newline is demanded, so the final statement of the source needs no line
    // break.
    if (atEnd())
        return;
    if (tok().kind != TokenKind::Newline)
        expected(QStringLiteral("End of statement"));
    next();
}

bool BasicParser::atBlockEnd(std::initializer_list<const char*> enders) const
{
    // The End token counts as a block end, so that block() can stop and report which ender is
    // missing.
    if (atEnd())
        return true;
    for (const char* e : enders) {
        if (isKw(e))
            return true;
    }
    return false;
}

// block -> { [statement {':' statement}] NEWLINE } up to one of the enders
StmtPtr BasicParser::block(std::initializer_list<const char*> enders)
{
    DepthGuard guard(*this);
    auto st = makeStmt(StmtKind::Block, line());
    ++m_blocks;
    bool lineStart = true;
    for (;;) {
        while (tok().kind == TokenKind::Newline || isPunct(":")) {
            lineStart = lineStart || tok().kind == TokenKind::Newline;
            next();
        }
        if (atBlockEnd(enders))
            break;
        if (isKw("Sub") || isKw("Function"))
            fail(QStringLiteral("Nested routines are not supported"));
        st->stmts.push_back(lineStatement(lineStart));
        lineStart = false;
        if (!isPunct(":") && !atBlockEnd(enders)) {
            endLine();
            lineStart = true;
        }
    }
    --m_blocks;
    // Running out of tokens before any ender is an error that names the first ender in the list,
    // for example 'Next' for a For body.
    if (atEnd())
        expected(QStringLiteral("'%1'").arg(QLatin1String(*enders.begin())));
    return st;
}

void BasicParser::expectEnd(const char* what)
{
    if (acceptKw("End")) {
        expectKw(what);
        return;
    }
    // Also accepts the one-word form such as "EndIf" or "EndSelect", compared without regard to
    // case.
    const QString joined = QStringLiteral("End") + QLatin1String(what);
    if (isIdent() && tok().text.compare(joined, Qt::CaseInsensitive) == 0) {
        next();
        return;
    }
    expected(QStringLiteral("'End %1'").arg(QLatin1String(what)));
}

// type -> 'As' ['New'] ident
TypeRef BasicParser::asType()
{
    // Without As, the declaration gets a default TypeRef.
    if (!acceptKw("As"))
        return TypeRef();
    if (isKw("New"))
        fail(QStringLiteral("'As New' is not supported; use Set X = T.Create"));
    QString name = expectIdent();
    // Only the last segment of a dotted type name is kept, so "As System.String" becomes the name
    // String.
    while (acceptPunct("."))
        name = expectIdent();
    return TypeRef::fromName(name);
}

// routine -> ('Sub' | 'Function') ident ['(' [param {',' param}] ')'] ['As' type] NEWLINE block 'End' ('Sub' | 'Function')
// param -> ['ByVal' | 'ByRef'] ['Optional'] ident ['(' ')'] ['As' type] ['=' expr]
void BasicParser::routine(bool isFunction)
{
    // Steps over the Sub or Function keyword; the caller has already skipped any Public or
    // Private.
    next();
    auto fn = std::make_unique<Function>();
    fn->module = &m_module;
    fn->line = line();
    fn->name = expectIdent();
    if (acceptPunct("(")) {
        if (!acceptPunct(")")) {
            do {
                Param p;
                // ByVal is the default. Optional is accepted but not recorded; only a "=" default
                // sets hasDefault.
                if (acceptKw("ByRef"))
                    p.byRef = true;
                else
                    acceptKw("ByVal");
                acceptKw("Optional");
                p.name = expectIdent();
                // An empty "()" after a parameter name is accepted and discarded.
                if (acceptPunct("("))
                    expectPunct(")");
                p.type = asType();
                ExprPtr def;
                if (acceptPunct("=")) {
                    p.hasDefault = true;
                    def = expression();
                }
                fn->params.push_back(p);
                // defaultExprs stays parallel to params, with a null entry for each parameter
                // without a default.
                fn->defaultExprs.push_back(std::move(def));
            } while (acceptPunct(","));
            expectPunct(")");
        }
    }
    // A Function always has a result, even without As, in which case resultType is the default
    // TypeRef.
    if (isFunction) {
        fn->resultType = asType();
        fn->hasResult = true;
    }
    endLine();
    // The routine's own level counts as no block for its labels.
    QStringList outerLabels = std::exchange(m_labels, {});
    // The outer scope's GoTo targets are set aside as well, so that the routine's targets are
    // checked only against the routine's own labels.
    auto outerGotos = std::exchange(m_gotos, {});
    // Lowering m_blocks before block() cancels that block's own increment, so statements directly
    // in the body run at the same depth the caller had. From the top level, 0 becomes -1 and then
    // 0 again, so body labels are recorded.
    --m_blocks;
    fn->body = block({"End"});
    ++m_blocks;
    checkLabels();
    m_labels = std::move(outerLabels);
    m_gotos = std::move(outerGotos);
    // The body stops at the keyword End, and only then is "End Sub" or "End Function" required to
    // match the routine kind.
    expectEnd(isFunction ? "Function" : "Sub");
    m_module.functions.push_back(std::move(fn));
}

// dim -> ('Dim' | 'Private' | 'Public') var {',' var}; var -> ident ['(' [number] ')'] [type] ['=' expr]
StmtPtr BasicParser::dim()
{
    // Each declared variable becomes its own VarDecl inside one Block. next() steps over Dim,
    // Private, Public or Static.
    auto group = makeStmt(StmtKind::Block, line());
    next();
    do {
        auto st = makeStmt(StmtKind::VarDecl, line());
        st->target = makeExpr(ExprKind::Name, line());
        st->target->name = expectIdent();
        TypeRef arr;
        bool isArray = false;
        // "Dim a(10)" gives 10 elements, indices 0 to 9 (high = 9). "Dim a()" leaves high at -1,
        // an empty array. The size must be an integer literal from 0 to 10,000,000.
        if (acceptPunct("(")) {
            isArray = true;
            arr.kind = TypeRef::Kind::Array;
            arr.low = 0;
            arr.high = -1;
            if (!acceptPunct(")")) {
                if (tok().kind != TokenKind::Number || !tok().value.isInt() || tok().value.intValue() < 0
                    || tok().value.intValue() > 10'000'000)
                    expected(QStringLiteral("Array size"));
                arr.high = tok().value.intValue() - 1; // N elements, 0 to N-1
                next();
                expectPunct(")");
            }
        }
        const TypeRef t = asType();
        if (isArray) {
            // For an array, the As type describes the elements rather than the variable.
            arr.element = std::make_shared<TypeRef>(t);
            st->type = arr;
        } else {
            st->type = t;
        }
        if (acceptPunct("="))
            st->a = expression();
        group->stmts.push_back(std::move(st));
    } while (acceptPunct(","));
    return group;
}

StmtPtr BasicParser::statement()
{
    DepthGuard guard(*this);
    const int l = line();
    if (isKw("Dim") || ((isKw("Private") || isKw("Public") || isKw("Static")) && isIdent()))
        return dim();
    // Const is parsed as a VarDecl whose initializer is required; no separate constant kind is
    // produced.
    if (acceptKw("Const")) {
        auto st = makeStmt(StmtKind::VarDecl, l);
        st->target = makeExpr(ExprKind::Name, l);
        st->target->name = expectIdent();
        st->type = asType();
        expectPunct("=");
        st->a = expression();
        return st;
    }
    if (isKw("If"))
        return ifStatement();
    if (isKw("For"))
        return forStatement();
    if (acceptKw("While")) {
        auto st = makeStmt(StmtKind::While, l);
        st->a = expression();
        endLine();
        // m_loops is raised only while loop bodies are parsed, so it counts the enclosing loops.
        ++m_loops;
        st->body = block({"Wend", "End"});
        --m_loops;
        // The loop can be closed by Wend or by "End While".
        if (!acceptKw("Wend"))
            expectEnd("While");
        return st;
    }
    if (isKw("Do"))
        return doStatement();
    if (isKw("Select"))
        return selectStatement();
    if (isKw("Try"))
        return tryStatement();
    if (isKw("On"))
        return onError();
    if (isKw("GoTo"))
        unsupported(QStringLiteral("'GoTo'"), QStringLiteral("use loops, Exit For, Exit Do or Exit Sub"));
    if (isKw("GoSub"))
        unsupported(QStringLiteral("'GoSub'"), QStringLiteral("call a Sub"));
    if (isKw("Resume"))
        unsupported(QStringLiteral("'Resume'"),
                    QStringLiteral("end the handler with Exit Sub, or use On Error Resume Next"));
    if (isKw("With"))
        unsupported(QStringLiteral("'With'"), QStringLiteral("name the object in each statement"));
    if (isKw("ReDim"))
        return reDim();
    if (isKw("Erase"))
        unsupported(QStringLiteral("'Erase'"), QStringLiteral("use ReDim"));
    if ((isKw("Open") && peekTok().kind == TokenKind::String)
        || ((isKw("Print") || isKw("Close") || isKw("Input") || isKw("Write"))
            && peekTok().kind == TokenKind::Punct && peekTok().text == QLatin1String("#")))
        unsupported(QStringLiteral("The file statement '%1'").arg(tok().text),
                    QStringLiteral("use TStringList's LoadFromFile and SaveToFile"));
    if (isKw("Class") || isKw("Structure") || isKw("Type") || isKw("Enum") || isKw("Property"))
        unsupported(QStringLiteral("'%1'").arg(tok().text),
                    isKw("Enum") ? QStringLiteral("use Const") : QStringLiteral("use Sub, Function and Dim"));
    if (acceptKw("Exit")) {
        // "Exit Sub" and "Exit Function" become a Return with flag set and no value.
        if (acceptKw("Sub") || acceptKw("Function")) {
            auto st = makeStmt(StmtKind::Return, l);
            st->flag = true;
            return st;
        }
        // "Exit For", "Exit Do" and "Exit While" all become the same Break statement.
        if (acceptKw("For") || acceptKw("Do") || acceptKw("While"))
            return makeStmt(StmtKind::Break, l);
        expected(QStringLiteral("'Sub', 'Function', 'For' or 'Do'"));
    }
    if (acceptKw("Return")) {
        auto st = makeStmt(StmtKind::Return, l);
        // The value is optional. atStatementEnd also stops at ':' and Else, so "If x Then Return
        // Else ..." works on one line.
        if (!atStatementEnd())
            st->a = expression();
        return st;
    }
    if (acceptKw("Throw")) {
        auto st = makeStmt(StmtKind::Raise, l);
        if (!atStatementEnd())
            st->a = expression();
        return st;
    }
    if (acceptKw("Call")) {
        auto st = makeStmt(StmtKind::ExprStmt, l);
        // After Call, only the postfix expression is parsed, so arguments must be in parentheses.
        st->a = postfix();
        return st;
    }
    // Set and Let are accepted and ignored, so "Set x = y" and "x = y" give the same tree.
    acceptKw("Set");
    acceptKw("Let");
    if (!isIdent())
        expected(QStringLiteral("Statement"));
    // target '=' expr | callee [arg {',' arg}]
    ExprPtr target = postfix();
    // At statement level a "=" after the target is always assignment, never comparison.
    if (acceptPunct("=")) {
        auto st = makeStmt(StmtKind::Assign, l);
        st->target = std::move(target);
        st->a = expression();
        return st;
    }
    if (isPunct("+=") || isPunct("-=") || isPunct("&=")) {
        auto st = makeStmt(StmtKind::Assign, l);
        st->compound = true;
        // The compound operator is recorded in op: "+=" is Add, "-=" is Sub, and "&=" is Concat.
        st->op = isPunct("+=") ? Op::Add : (isPunct("-=") ? Op::Sub : Op::Concat);
        next();
        st->target = std::move(target);
        st->a = expression();
        return st;
    }
    auto st = makeStmt(StmtKind::ExprStmt, l);
    // Without parentheses, the remaining comma-separated expressions become call arguments. For
    // example, MsgBox "hi", 1 gives Call(MsgBox, ["hi", 1]). A bare name such as "DoIt" stays a
    // Name expression statement.
    if (!atStatementEnd()) {
        auto call = makeExpr(ExprKind::Call, l);
        call->a = std::move(target);
        do {
            call->args.push_back(expression());
        } while (acceptPunct(","));
        st->a = std::move(call);
    } else {
        st->a = std::move(target);
    }
    return st;
}

// redim -> 'ReDim' ['Preserve'] ident '(' expr ')' [type] {',' ident '(' expr ')' [type]}
// The array gets that many items, as Dim gives it; without Preserve they all start empty.
StmtPtr BasicParser::reDim()
{
    // ReDim is rewritten into plain statements. For example, "ReDim a(5)" becomes a = Empty
    // followed by SetLength(a, 5). With Preserve, only the SetLength call is produced.
    auto group = makeStmt(StmtKind::Block, line());
    expectKw("ReDim");
    const bool preserve = acceptKw("Preserve");
    do {
        const int l = line();
        const QString name = expectIdent();
        auto nameExpr = [&] {
            auto e = makeExpr(ExprKind::Name, l);
            e->name = name;
            return e;
        };
        expectPunct("(");
        ExprPtr size = expression();
        if (isPunct(","))
            unsupported(QStringLiteral("'ReDim' of more than one dimension"), QStringLiteral("use an array of arrays"));
        expectPunct(")");
        // The type after the size is parsed and discarded.
        asType();
        if (!preserve) {
            auto clear = makeStmt(StmtKind::Assign, l);
            clear->target = nameExpr();
            clear->a = literal(Value(), l);
            group->stmts.push_back(std::move(clear));
        }
        auto st = makeStmt(StmtKind::ExprStmt, l);
        auto call = makeExpr(ExprKind::Call, l);
        call->a = makeExpr(ExprKind::Name, l);
        call->a->name = QStringLiteral("SetLength");
        call->args.push_back(nameExpr());
        call->args.push_back(std::move(size));
        st->a = std::move(call);
        group->stmts.push_back(std::move(st));
    } while (acceptPunct(","));
    return group;
}

// if -> 'If' expr 'Then' NEWLINE block {'ElseIf' expr 'Then' NEWLINE block} ['Else' NEWLINE block] 'End' 'If'
//     | 'If' expr 'Then' statement {':' statement} ['Else' statement {':' statement}]
StmtPtr BasicParser::ifStatement()
{
    auto st = makeStmt(StmtKind::If, line());
    expectKw("If");
    st->a = expression();
    expectKw("Then");
    // Text after Then on the same line makes a single-line If. Its statements are separated by
    // ':', and an Else on the same line starts the else part. A ':' at the end of the line ends
    // the list.
    if (!atLineEnd()) {
        auto body = makeStmt(StmtKind::Block, line());
        do {
            body->stmts.push_back(statement());
        } while (acceptPunct(":") && !atLineEnd());
        st->body = std::move(body);
        if (acceptKw("Else")) {
            auto other = makeStmt(StmtKind::Block, line());
            do {
                other->stmts.push_back(statement());
            } while (acceptPunct(":") && !atLineEnd());
            st->elseBody = std::move(other);
        }
        return st;
    }
    endLine();
    // The multi-line form's blocks stop at ElseIf, Else, End or the single word EndIf.
    st->body = block({"ElseIf", "Else", "End", "EndIf"});
    // Each ElseIf becomes an If nested in the previous If's elseBody, and last follows the
    // innermost one so the final Else attaches there. For example, If a / ElseIf b / Else gives
    // If(a, …, If(b, …, else)).
    Stmt* last = st.get();
    ChainGuard chain(*this);
    while (isKw("ElseIf")) {
        chain.step();
        auto elif = makeStmt(StmtKind::If, line());
        next();
        elif->a = expression();
        expectKw("Then");
        endLine();
        elif->body = block({"ElseIf", "Else", "End", "EndIf"});
        Stmt* next = elif.get();
        last->elseBody = std::move(elif);
        last = next;
    }
    if (acceptKw("Else")) {
        endLine();
        last->elseBody = block({"End", "EndIf"});
    }
    expectEnd("If");
    return st;
}

// for -> 'For' ident '=' expr 'To' expr ['Step' expr] NEWLINE block 'Next' [ident]
StmtPtr BasicParser::forStatement()
{
    auto st = makeStmt(StmtKind::For, line());
    expectKw("For");
    // For Each reuses the statement with kind ForEach: target is the loop variable, a is the
    // collection, and any As type is discarded.
    if (acceptKw("Each")) {
        // for-each -> 'For' 'Each' ident ['As' type] 'In' expr NEWLINE block 'Next' [ident]
        st->kind = StmtKind::ForEach;
        st->target = makeExpr(ExprKind::Name, line());
        st->target->name = expectIdent();
        asType();
        expectKw("In");
        st->a = expression();
        forBody(st.get());
        return st;
    }
    // In a counted For, a is the start, b is the limit and c is the Step, which stays null when
    // absent.
    st->target = makeExpr(ExprKind::Name, line());
    st->target->name = expectIdent();
    expectPunct("=");
    st->a = expression();
    expectKw("To");
    st->b = expression();
    if (acceptKw("Step"))
        st->c = expression();
    forBody(st.get());
    return st;
}

// The rest of either 'For': NEWLINE block 'Next' [ident]
void BasicParser::forBody(Stmt* st)
{
    endLine();
    ++m_loops;
    st->body = block({"Next"});
    --m_loops;
    expectKw("Next");
    // A name after Next is skipped without checking it against the loop variable.
    if (isIdent())
        next();
}

// do -> 'Do' [('While' | 'Until') expr] NEWLINE block 'Loop' [('While' | 'Until') expr]
StmtPtr BasicParser::doStatement()
{
    const int l = line();
    expectKw("Do");
    ExprPtr pre;
    bool preUntil = false;
    // A condition after Do produces a While statement, with Until wrapped in Not. For example, "Do
    // Until x" tests Not x before each pass.
    if (isKw("While") || isKw("Until")) {
        preUntil = isKw("Until");
        next();
        pre = expression();
    }
    endLine();
    ++m_loops;
    StmtPtr body = block({"Loop"});
    --m_loops;
    expectKw("Loop");
    if (pre) {
        auto st = makeStmt(StmtKind::While, l);
        st->a = preUntil ? unary(Op::Not, std::move(pre), l) : std::move(pre);
        st->body = std::move(body);
        // Only one of the two ends of a Do loop may carry a condition.
        if (isKw("While") || isKw("Until"))
            fail(QStringLiteral("A loop has one condition"));
        return st;
    }
    auto st = makeStmt(StmtKind::DoWhile, l);
    st->body = std::move(body);
    // A condition after Loop produces a DoWhile statement, where flag true marks Until.
    if (isKw("While") || isKw("Until")) {
        st->flag = isKw("Until");
        next();
        st->a = expression();
    } else {
        st->a = literal(Value(true), l); // Do ... Loop runs until Exit Do
        st->flag = false;
    }
    return st;
}

// select -> 'Select' 'Case' expr NEWLINE {'Case' ('Else' | item {',' item}) NEWLINE block} 'End' 'Select'
// item -> expr ['To' expr]
StmtPtr BasicParser::selectStatement()
{
    auto st = makeStmt(StmtKind::Case, line());
    expectKw("Select");
    expectKw("Case");
    st->a = expression();
    endLine();
    while (tok().kind == TokenKind::Newline)
        next();
    while (acceptKw("Case")) {
        // Case Else sets isDefault. Otherwise values and rangeHigh stay parallel: "Case 1 To 5, 9"
        // gives values [1, 9] and rangeHigh [5, null].
        CaseArm arm;
        if (acceptKw("Else")) {
            arm.isDefault = true;
        } else {
            do {
                arm.values.push_back(expression());
                arm.rangeHigh.push_back(acceptKw("To") ? expression() : nullptr);
            } while (acceptPunct(","));
        }
        // Allows the arm's first statement on the Case line, as in "Case 1: x = 1".
        if (!acceptPunct(":"))
            endLine();
        // An arm's body runs until the next Case or the End of the Select.
        arm.body = block({"Case", "End"});
        st->arms.push_back(std::move(arm));
    }
    expectEnd("Select");
    return st;
}

// try -> 'Try' NEWLINE block ['Catch' [ident ['As' type]] NEWLINE block] ['Finally' NEWLINE block] 'End' 'Try'
StmtPtr BasicParser::tryStatement()
{
    const int l = line();
    expectKw("Try");
    endLine();
    auto st = makeStmt(StmtKind::Try, l);
    st->body = block({"Catch", "Finally", "End"});
    if (acceptKw("Catch")) {
        st->hasHandler = true;
        if (isIdent()) {
            st->catchVar = makeExpr(ExprKind::Name, line());
            st->catchVar->name = expectIdent();
            // The catch variable's As type is parsed and discarded.
            asType();
        }
        endLine();
        st->elseBody = block({"Finally", "End"});
    }
    if (acceptKw("Finally")) {
        endLine();
        st->finallyBody = block({"End"});
    }
    expectEnd("Try");
    // With both Catch and Finally present, the try body and its handler move into an inner Try.
    // The outer Try keeps only the Finally, so the Finally also covers the handler.
    if (st->hasHandler && st->finallyBody) {
        auto inner = makeStmt(StmtKind::Try, l);
        inner->body = std::move(st->body);
        inner->hasHandler = true;
        inner->catchVar = std::move(st->catchVar);
        inner->elseBody = std::move(st->elseBody);
        st->hasHandler = false;
        st->body = std::move(inner);
    }
    // A Try needs at least a Catch or a Finally.
    if (!st->hasHandler && !st->finallyBody)
        expected(QStringLiteral("'Catch' or 'Finally'"));
    return st;
}

// expr -> and {('Or' | 'Xor') and}
ExprPtr BasicParser::expression()
{
    DepthGuard guard(*this);
    return orExpr();
}

ExprPtr BasicParser::orExpr()
{
    ExprPtr left = andExpr();
    ChainGuard chain(*this);
    for (;;) {
        chain.step();
        const int l = line();
        if (acceptKw("Or"))
            left = binary(Op::Or, std::move(left), andExpr(), l);
        else if (acceptKw("Xor"))
            left = binary(Op::Xor, std::move(left), andExpr(), l);
        else
            return left;
    }
}

// and -> not {'And' not}
ExprPtr BasicParser::andExpr()
{
    ExprPtr left = notExpr();
    ChainGuard chain(*this);
    while (isKw("And")) {
        chain.step();
        const int l = line();
        next();
        left = binary(Op::And, std::move(left), notExpr(), l);
    }
    return left;
}

// not -> 'Not' not | comparison
ExprPtr BasicParser::notExpr()
{
    DepthGuard guard(*this);
    const int l = line();
    // Not applies to a whole comparison, so "Not a = b" means Not (a = b).
    if (acceptKw("Not"))
        return unary(Op::Not, notExpr(), l);
    return comparison();
}

// comparison -> concat {('=' | '<>' | '<' | '<=' | '>' | '>=' | 'Is') concat}
ExprPtr BasicParser::comparison()
{
    ExprPtr left = concat();
    ChainGuard chain(*this);
    for (;;) {
        chain.step();
        const int l = line();
        // If no comparison operator matches but the token is Is, op stays Eq; next() then steps
        // over the operator or Is. Chains group to the left: "a < b = c" is (a < b) = c.
        Op op = Op::Eq; // 'Is' compares as '='
        if (!comparisonOp(op) && !isKw("Is"))
            return left;
        next();
        left = binary(op, std::move(left), concat(), l);
    }
}

// concat -> additive {'&' additive}
ExprPtr BasicParser::concat()
{
    ExprPtr left = additive();
    ChainGuard chain(*this);
    while (isPunct("&")) {
        chain.step();
        const int l = line();
        next();
        left = binary(Op::Concat, std::move(left), additive(), l);
    }
    return left;
}

// additive -> mod {('+' | '-') mod}
ExprPtr BasicParser::additive()
{
    ExprPtr left = modExpr();
    ChainGuard chain(*this);
    for (;;) {
        chain.step();
        const int l = line();
        // The loop builds left-associative trees, so "a - b - c" is (a - b) - c.
        if (acceptPunct("+"))
            left = binary(Op::Add, std::move(left), modExpr(), l);
        else if (acceptPunct("-"))
            left = binary(Op::Sub, std::move(left), modExpr(), l);
        else
            return left;
    }
}

// mod -> intdiv {'Mod' intdiv}
ExprPtr BasicParser::modExpr()
{
    ExprPtr left = intDiv();
    ChainGuard chain(*this);
    while (isKw("Mod")) {
        chain.step();
        const int l = line();
        next();
        left = binary(Op::Mod, std::move(left), intDiv(), l);
    }
    return left;
}

// intdiv -> multiplicative {'\' multiplicative}
ExprPtr BasicParser::intDiv()
{
    ExprPtr left = multiplicative();
    ChainGuard chain(*this);
    while (isPunct("\\")) {
        chain.step();
        const int l = line();
        next();
        left = binary(Op::IntDiv, std::move(left), multiplicative(), l);
    }
    return left;
}

// multiplicative -> unary {('*' | '/') unary}
ExprPtr BasicParser::multiplicative()
{
    ExprPtr left = unaryExpr();
    ChainGuard chain(*this);
    for (;;) {
        chain.step();
        const int l = line();
        if (acceptPunct("*"))
            left = binary(Op::Mul, std::move(left), unaryExpr(), l);
        else if (acceptPunct("/"))
            left = binary(Op::Div, std::move(left), unaryExpr(), l);
        else
            return left;
    }
}

// unary -> ('-' | '+') unary | postfix
ExprPtr BasicParser::unaryExpr()
{
    DepthGuard guard(*this);
    const int l = line();
    if (acceptPunct("-"))
        return unary(Op::Neg, unaryExpr(), l);
    if (acceptPunct("+"))
        return unary(Op::Plus, unaryExpr(), l);
    // Not after a sign or an operator is passed to notExpr, so "x * Not y" parses, and Not takes
    // in a full comparison.
    if (isKw("Not"))
        return notExpr();
    return postfix();
}

// postfix -> primary {'.' ident | '(' [expr {',' expr}] ')'}
ExprPtr BasicParser::postfix()
{
    ExprPtr base = primary();
    ChainGuard chain(*this);
    for (;;) {
        chain.step();
        const int l = line();
        // Member access and calls chain to the left. For example, "a(1).b" is member b of Call(a,
        // [1]). Parentheses always produce a Call, whether the base is a routine or an array.
        if (acceptPunct(".")) {
            base = member(std::move(base), l, true);
        } else if (acceptPunct("(")) {
            auto e = makeExpr(ExprKind::Call, l);
            e->a = std::move(base);
            itemList(e->args, ")", [this] { return expression(); });
            base = std::move(e);
        } else {
            return base;
        }
    }
}

// primary -> number | string | 'True' | 'False' | 'Nothing' | 'Null' | 'Empty' | ident | '(' expr ')'
ExprPtr BasicParser::primary()
{
    DepthGuard guard(*this);
    const int l = line();
    if (ExprPtr constant = constantLiteral())
        return constant;
    if (acceptKw("True"))
        return literal(Value(true), l);
    if (acceptKw("False"))
        return literal(Value(false), l);
    // Nothing and Null both become the null value, while Empty becomes a default Value.
    if (acceptKw("Nothing") || acceptKw("Null"))
        return literal(Value::null(), l);
    if (acceptKw("Empty"))
        return literal(Value(), l);
    if (acceptPunct("(")) {
        ExprPtr e = expression();
        expectPunct(")");
        return e;
    }
    // "New T" takes an optional argument list in parentheses.
    if (acceptKw("New")) {
        auto e = makeExpr(ExprKind::New, l);
        e->a = makeExpr(ExprKind::Name, line());
        e->a->name = expectIdent();
        if (acceptPunct("(")) {
            itemList(e->args, ")", [this] { return expression(); });
        }
        return e;
    }
    // Only Err.Number, Err.Description and Err.Clear are accepted. Each becomes a call of the
    // single name "Err.<member>", which may be followed only by an empty "()".
    if (isKw("Err") && peekTok().kind == TokenKind::Punct && peekTok().text == QLatin1String(".")) {
        // Err.Number, Err.Description, Err.Clear: the engine's routines for the last error caught
        next();
        next();
        const QString member = expectIdent();
        if (member.compare(QLatin1String("Number"), Qt::CaseInsensitive) != 0
            && member.compare(QLatin1String("Description"), Qt::CaseInsensitive) != 0
            && member.compare(QLatin1String("Clear"), Qt::CaseInsensitive) != 0)
            unsupported(QStringLiteral("'Err.%1'").arg(member), QStringLiteral("use Err.Number, Err.Description, Err.Clear"));
        auto call = makeExpr(ExprKind::Call, l);
        call->a = makeExpr(ExprKind::Name, l);
        call->a->name = QStringLiteral("Err.") + member;
        if (acceptPunct("("))
            expectPunct(")");
        return call;
    }
    if (isIdent()) {
        // These words are handed to nameExpr as the ones not to be read as a plain name here.
        static const char* const reserved[] = {"Then", "Else", "End", "If", "For", "Next", "Dim", "Sub",
                                               "Function", "Loop", "Wend", "Do", "While", "To", "Step", "Case",
                                               "Select", "Return", "Exit", "And", "Or", "Mod", "Is", nullptr};
        return nameExpr(reserved);
    }
    // Any other token where an operand is expected fails with "Expression".
    expected(QStringLiteral("Expression"));
}

} // namespace script::basic
