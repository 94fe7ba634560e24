// Name resolution: locals, module globals across modules, scripter objects, the registry, the library.
#include "Resolver.h"

#include "Builtins.h"
#include "ScriptError.h"

namespace script {

// Runs in two passes over all modules: first every module's globals and function names are
// collected, then each module's uses list, function bodies and main code are resolved. Collecting
// first lets a body name a global or function declared in a module that comes later in m_modules.
void Resolver::resolve()
{
    for (Module* m : m_modules) {
        m_current = m;
        collectGlobals(*m);
    }
    for (Module* m : m_modules) {
        m_current = m;
        const Registry& reg = Registry::instance();
        for (const QString& u : m->uses) {
            bool known = reg.findNamespace(u) != nullptr;
            for (Module* other : m_modules)
                known = known || other->name.compare(u, Qt::CaseInsensitive) == 0;
            if (!known && u.compare(QLatin1String("SysUtils"), Qt::CaseInsensitive) != 0
                && u.compare(QLatin1String("Classes"), Qt::CaseInsensitive) != 0)
                throw CompileError(QStringLiteral("Unknown unit or namespace: '%1'").arg(u), 1);
        }
        for (auto& fn : m->functions) {
            // A forward declaration with no body is an error only while the function index still
            // points at it. collectGlobals replaces it with the bodied definition when one exists,
            // and that definition is resolved in its own turn of this loop.
            if (fn->forward && !fn->body) {
                if (m->functionIndex.value(m->key(fn->name)) == fn.get())
                    throw CompileError(QStringLiteral("Unsatisfied forward declaration: '%1'").arg(fn->name), fn->line);
                continue;
            }
            resolveFunction(*fn);
        }
        // The main code is resolved with no current function, so its declarations and names go to
        // module globals rather than local slots.
        m_function = nullptr;
        m_locals.clear();
        if (m->main)
            stmt(m->main.get());
    }
}

void Resolver::collectGlobals(Module& m)
{
    // Declared globals get slots in declaration order; a global's slot is its position in
    // globalNames, and globalTypes is kept parallel to it. A repeated name is an error here,
    // unlike in main-code declarations.
    for (const VarDeclInfo& d : m.globals) {
        const QString k = m.key(d.name);
        if (m.globalIndex.contains(k))
            throw CompileError(QStringLiteral("Identifier redeclared: '%1'").arg(d.name), d.line);
        m.globalIndex.insert(k, m.globalNames.size());
        m.globalNames << d.name;
        m.globalTypes.push_back(d.type);
    }
    // Main-code declarations come after the var section, so they only append slots for names not
    // already taken.
    if (m.main)
        collectDecls(m.main.get(), m);
    for (auto& fn : m.functions) {
        const QString k = m.key(fn->name);
        Function* existing = m.functionIndex.value(k);
        // A name may appear twice only when at most one copy has a body, as with a forward
        // declaration and its definition. Two bodies are an error.
        if (existing && existing->body && fn->body)
            throw CompileError(QStringLiteral("Identifier redeclared: '%1'").arg(fn->name), fn->line);
        // The index keeps the bodied copy. For forward Foo followed by Foo with a body, the second
        // replaces the first; for the reverse order, the bodied first one stays.
        if (!existing || fn->body)
            m.functionIndex.insert(k, fn.get());
    }
}

// Declarations in the main code (C, JavaScript and Basic declare globals there).
void Resolver::collectDecls(Stmt* s, Module& m)
{
    if (!s)
        return;
    // Redeclaring a name in main code is not an error. The first declaration's slot and type are
    // kept.
    auto declare = [&](const QString& name, const TypeRef& t) {
        const QString k = m.key(name);
        if (m.globalIndex.contains(k))
            return;
        m.globalIndex.insert(k, m.globalNames.size());
        m.globalNames << name;
        m.globalTypes.push_back(t);
    };
    if (s->kind == StmtKind::VarDecl && s->target)
        declare(s->target->name, s->type);
    // A catch variable becomes an untyped global.
    if (s->kind == StmtKind::Try && s->catchVar)
        declare(s->catchVar->name, TypeRef());
    // Walks every child position a statement can have, so declarations nested in blocks, loops,
    // try parts and case arms are all found.
    for (auto& c : s->stmts)
        collectDecls(c.get(), m);
    collectDecls(s->body.get(), m);
    collectDecls(s->elseBody.get(), m);
    collectDecls(s->init.get(), m);
    collectDecls(s->step.get(), m);
    collectDecls(s->finallyBody.get(), m);
    for (CaseArm& arm : s->arms)
        collectDecls(arm.body.get(), m);
}

// Returns the existing slot when the name is already a local, so a name declared twice shares one
// slot. Otherwise it appends a slot, keeping slotCount, slotTypes and slotNames in step. It needs
// m_function to be set.
int Resolver::declareLocal(const QString& name, const TypeRef& type, int line)
{
    const QString k = m_current->key(name);
    auto it = m_locals.constFind(k);
    if (it != m_locals.constEnd())
        return *it;
    const int slot = m_function->slotCount++;
    m_function->slotTypes.push_back(type);
    m_function->slotNames << name;
    m_locals.insert(k, slot);
    return slot;
}

// Slots are laid out as follows: parameters in order, then the Result slot, then declared locals,
// then names met later in the body, then captured outer variables. The slot data is cleared first,
// so resolving the same function again starts from an empty layout.
void Resolver::resolveFunction(Function& fn)
{
    m_function = &fn;
    m_locals.clear();
    fn.slotCount = 0;
    fn.slotTypes.clear();
    fn.slotNames.clear();
    for (const Param& p : fn.params) {
        // Duplicate parameter names are rejected here, because declareLocal alone would quietly
        // give both the same slot.
        if (m_locals.contains(m_current->key(p.name)))
            throw CompileError(QStringLiteral("Identifier redeclared: '%1'").arg(p.name), fn.line);
        declareLocal(p.name, p.type, fn.line);
    }
    // Default expressions are resolved once all parameters are in scope, but before Result and the
    // declared locals exist.
    for (auto& d : fn.defaultExprs) {
        if (d)
            expr(d);
    }
    // Only a case-insensitive module maps the lower-case key "result" to this slot. Otherwise the
    // slot is reached only by assigning to the function's own name in lookup.
    if (fn.hasResult && !m_current->jsStyle) {
        fn.resultSlot = fn.slotCount++;
        fn.slotTypes.push_back(fn.resultType);
        fn.slotNames << QStringLiteral("Result");
        if (!m_current->caseSensitive)
            m_locals.insert(QStringLiteral("result"), fn.resultSlot);
    }
    // Locals are also checked against parameters and the Result key.
    for (const VarDeclInfo& d : fn.locals) {
        if (m_locals.contains(m_current->key(d.name)))
            throw CompileError(QStringLiteral("Identifier redeclared: '%1'").arg(d.name), d.line);
        declareLocal(d.name, d.type, d.line);
    }
    // JavaScript: a "var" anywhere in a function belongs to the whole function.
    if (m_current->jsStyle && fn.body)
        hoistDecls(fn.body.get());
    if (fn.body)
        stmt(fn.body.get());
    // Clearing the function here makes later main-code statements resolve to globals.
    m_function = nullptr;
    m_locals.clear();
}

// Gives every var in the body, and each for-in loop that declares its variable (flag set), a slot
// before any statement is resolved. A use above the declaration then finds the local instead of an
// implicit global.
void Resolver::hoistDecls(const Stmt* s)
{
    if (!s)
        return;
    if (s->kind == StmtKind::VarDecl && s->target)
        declareLocal(s->target->name, s->type, s->line);
    if (s->kind == StmtKind::ForIn && s->flag)
        declareLocal(s->target->name, TypeRef(), s->line);
    for (const auto& c : s->stmts)
        hoistDecls(c.get());
    hoistDecls(s->body.get());
    hoistDecls(s->elseBody.get());
    hoistDecls(s->init.get());
    hoistDecls(s->step.get());
    hoistDecls(s->finallyBody.get());
    for (const CaseArm& arm : s->arms)
        hoistDecls(arm.body.get());
}

// Inside a function a declaration takes its slot when met. In main code m_function is null, and
// the name resolves to the global that collectDecls created.
void Resolver::stmt(Stmt* s)
{
    if (!s)
        return;
    switch (s->kind) {
    case StmtKind::VarDecl:
        if (m_function)
            declareLocal(s->target->name, s->type, s->line);
        // The target is resolved as an assignment target. That maps a function's own name to its
        // Result slot and keeps a routine name from being turned into a call.
        expr(s->target, false, true);
        if (s->a)
            expr(s->a);
        break;
    case StmtKind::Assign:
    case StmtKind::For:
    case StmtKind::ForEach:
        expr(s->target, false, true);
        break;
    case StmtKind::Try:
        if (s->catchVar && m_function)
            declareLocal(s->catchVar->name, TypeRef(), s->line);
        if (s->catchVar)
            expr(s->catchVar, false, true);
        break;
    case StmtKind::ForIn:
        if (m_function && s->flag)
            declareLocal(s->target->name, TypeRef(), s->line);
        expr(s->target, false, true);
        break;
    default:
        break;
    }
    // A loop's own declarations come first: its condition and step use them.
    stmt(s->init.get());
    if (s->a)
        expr(s->a);
    if (s->b)
        expr(s->b);
    if (s->c)
        expr(s->c);
    for (auto& c : s->stmts)
        stmt(c.get());
    stmt(s->body.get());
    stmt(s->elseBody.get());
    stmt(s->step.get());
    stmt(s->finallyBody.get());
    for (CaseArm& arm : s->arms) {
        for (auto& v : arm.values)
            expr(v);
        // rangeHigh entries can be null for arms with a single value rather than a range.
        for (auto& v : arm.rangeHigh) {
            if (v)
                expr(v);
        }
        stmt(arm.body.get());
    }
}

// Outside a function there are no locals, so the result is always -1.
int Resolver::findLocal(const QString& name) const
{
    if (!m_function)
        return -1;
    return m_locals.value(m_current->key(name), -1);
}

// Matching is exact only when both this module and the one being searched are case sensitive. A
// case-insensitive module is searched by the lowered name. A case-sensitive module searched from a
// case-insensitive one is scanned in slot order, and the first match wins; for example, "count"
// from a Pascal module finds a JavaScript global "Count".
bool Resolver::findGlobalIn(Module& m, const QString& name, ExprPtr& e)
{
    const bool exact = m.caseSensitive && m_current->caseSensitive;
    auto match = [&](const QString& candidate) {
        return exact ? candidate == name : candidate.compare(name, Qt::CaseInsensitive) == 0;
    };
    int slot = -1;
    if (exact || !m.caseSensitive) {
        slot = m.globalIndex.value(exact ? name : name.toLower(), -1);
    } else {
        for (int i = 0; i < m.globalNames.size() && slot < 0; ++i) {
            if (match(m.globalNames[i]))
                slot = i;
        }
    }
    if (slot >= 0) {
        const int line = e->line;
        const bool js = e->jsStyle;
        // The expression is replaced by a new Global node that keeps only its line and jsStyle;
        // slot indexes that module's globalNames.
        e = std::make_unique<Expr>(ExprKind::Global, line);
        e->jsStyle = js;
        e->module = &m;
        e->slot = slot;
        return true;
    }
    Function* fn = nullptr;
    if (exact || !m.caseSensitive) {
        fn = m.functionIndex.value(exact ? name : name.toLower());
    } else {
        for (auto it = m.functionIndex.constBegin(); it != m.functionIndex.constEnd() && !fn; ++it) {
            if (match(it.key()))
                fn = it.value();
        }
    }
    if (fn) {
        e->kind = ExprKind::ScriptFunc;
        e->function = fn;
        return true;
    }
    // Constants of a module are found only when it is the current one, and they become literals.
    if (&m == m_current) {
        auto it = m.constants.constFind(m.key(name));
        if (it != m.constants.constEnd()) {
            e->kind = ExprKind::Literal;
            e->literal = *it;
            return true;
        }
    }
    return false;
}

// Order of search: locals and captured outer locals, the function's own name as an assignment
// target, globals of the current module, then the other modules in list order, scripter objects,
// the registry, module names, builtins. If none match, the name becomes an implicit global or is
// an error.
void Resolver::lookup(ExprPtr& e, bool callee, bool assignTarget)
{
    const QString& name = e->name;
    int slot = findLocal(name);
    // m_outer.size() names the function being resolved; captured walks outward from there through
    // the enclosing functions.
    if (slot < 0 && m_function && !m_outer.empty())
        slot = captured(m_outer.size(), m_current->key(name));
    if (slot >= 0) {
        e->kind = ExprKind::Local;
        e->slot = slot;
        return;
    }
    // Pascal and Basic: a function's own name on the left of an assignment is its result.
    if (m_function && assignTarget && m_function->resultSlot >= 0
        && m_current->key(m_function->name) == m_current->key(name)) {
        e->kind = ExprKind::Local;
        e->slot = m_function->resultSlot;
        return;
    }
    if (findGlobalIn(*m_current, name, e))
        return;
    for (Module* m : m_modules) {
        if (m != m_current && findGlobalIn(*m, name, e))
            return;
    }
    for (size_t i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            e->kind = ExprKind::ScripterObject;
            e->objectIndex = static_cast<int>(i);
            return;
        }
    }
    // Registry order is constant, enumeration value, variable, routine, Self accessor, class,
    // record, namespace. The first kind that matches decides.
    const Registry& reg = Registry::instance();
    Value constant;
    int64_t ordinal = 0;
    if (reg.findConstant(name, constant)) {
        e->kind = ExprKind::Literal;
        e->literal = constant;
    } else if (reg.findEnumValue(name, ordinal)) {
        e->kind = ExprKind::Literal;
        e->literal = Value(ordinal);
    } else if (const VariableInfo* v = reg.findVariable(name)) {
        e->kind = ExprKind::RegVar;
        e->variable = v;
    } else if (const MethodInfo* r = reg.findRoutine(name)) {
        e->kind = ExprKind::HostRoutine;
        e->method = r;
    } else if (const MethodInfo* a = reg.findAccessor(name)) {
        e->kind = ExprKind::HostRoutine;
        e->method = a;
    } else if (const ClassInfo* c = reg.findClass(name)) {
        e->kind = ExprKind::ClassRef;
        e->cls = c;
    } else if (const RecordType* rt = reg.findRecord(name)) {
        e->kind = ExprKind::RecordTypeRef;
        e->record = rt;
    } else if (const NamespaceInfo* ns = reg.findNamespace(name)) {
        e->kind = ExprKind::NamespaceRef;
        e->ns = ns;
    } else {
        Module* mod = nullptr;
        // No break, so the last module with a matching name wins.
        for (Module* m : m_modules) {
            if (m->name.compare(name, Qt::CaseInsensitive) == 0)
                mod = m;
        }
        if (mod) {
            e->kind = ExprKind::ModuleRef;
            e->module = mod;
        } else if (const Builtin* b = findBuiltin(name)) {
            e->kind = ExprKind::BuiltinFunc;
            e->builtin = b;
        } else if (!m_current->mustDeclare) {
            // JavaScript: an undeclared name is a global of its module.
            const QString k = m_current->key(name);
            // The new global is appended after all collected globals. findGlobalIn then rewrites
            // the expression to the new slot.
            m_current->globalIndex.insert(k, m_current->globalNames.size());
            m_current->globalNames << name;
            m_current->globalTypes.push_back(TypeRef());
            findGlobalIn(*m_current, name, e);
            return;
        } else {
            throw CompileError(QStringLiteral("Undeclared identifier: '%1'").arg(name), e->line);
        }
    }
    (void)callee;
}

// JavaScript's Math.sqrt, console.log and the like: library routines under a dotted name, unless the
// script has a variable of that name.
bool Resolver::libraryMember(ExprPtr& e, bool callee, bool assignTarget)
{
    // Applies only in JavaScript and only when the base is a bare name that is neither a local nor
    // a global of the current module. A script variable named like a library object therefore
    // keeps its members.
    if (!m_current->jsStyle || e->a->kind != ExprKind::Name || findLocal(e->a->name) >= 0
        || m_current->globalIndex.contains(m_current->key(e->a->name)))
        return false;
    const QString dotted = e->a->name + QLatin1Char('.') + e->name;
    const Builtin* b = findBuiltin(dotted);
    // The builtin's own spelling must equal the dotted text exactly, so a differently cased prefix
    // is not taken as the library member.
    if (!b || dotted != QLatin1String(b->name))
        return false;
    auto r = std::make_unique<Expr>(ExprKind::BuiltinFunc, e->line);
    r->jsStyle = e->jsStyle;
    r->name = dotted;
    r->builtin = b;
    e = std::move(r);
    // Outside call and assignment positions, the library member becomes a call with no arguments.
    if (!callee && !assignTarget)
        makeImplicitCall(e);
    return true;
}

// Wraps the expression as the callee of a Call with no arguments, then checks the argument count.
// Naming, without parentheses, a routine that needs arguments is therefore a compile error.
void Resolver::makeImplicitCall(ExprPtr& e)
{
    const int line = e->line;
    auto call = std::make_unique<Expr>(ExprKind::Call, line);
    call->jsStyle = e->jsStyle;
    call->caseSensitive = e->caseSensitive;
    call->a = std::move(e);
    e = std::move(call);
    checkArgs(*e);
}

// A namespace member is looked up by its lowered name, as a routine, then a variable, a constant,
// a class. The result starts as a Literal, so a constant needs only its value set. A module member
// goes through findGlobalIn on that module, which reaches its constants only when it is the
// current module.
void Resolver::memberOfStatic(ExprPtr& e)
{
    Expr& base = *e->a;
    const QString& name = e->name;
    if (base.kind == ExprKind::NamespaceRef) {
        const NamespaceInfo* ns = base.ns;
        const QString k = name.toLower();
        const int line = e->line;
        auto r = std::make_unique<Expr>(ExprKind::Literal, line);
        r->jsStyle = e->jsStyle;
        if (MethodInfo* m = ns->routines.value(k)) {
            r->kind = ExprKind::HostRoutine;
            r->method = m;
        } else if (VariableInfo* v = ns->variables.value(k)) {
            r->kind = ExprKind::RegVar;
            r->variable = v;
        } else if (ns->constants.contains(k)) {
            r->literal = ns->constants.value(k);
        } else if (const ClassInfo* c = ns->classes.value(k)) {
            r->kind = ExprKind::ClassRef;
            r->cls = c;
        } else {
            throw CompileError(QStringLiteral("Undeclared identifier: '%1.%2'").arg(ns->name, name), line);
        }
        e = std::move(r);
    } else if (base.kind == ExprKind::ModuleRef) {
        Module* m = base.module;
        auto r = std::make_unique<Expr>(ExprKind::Name, e->line);
        r->name = name;
        r->jsStyle = e->jsStyle;
        if (!findGlobalIn(*m, name, r))
            throw CompileError(QStringLiteral("Undeclared identifier: '%1.%2'").arg(m->name, name), e->line);
        e = std::move(r);
    }
}

// Compares the argument count with the callee's range. An explicit-Self accessor counts its object
// as one more argument, so a getter with no other parameters needs exactly one. A builtin whose
// maxArgs is negative takes any number at or above minArgs.
void Resolver::checkArgs(const Expr& call) const
{
    const Expr& callee = *call.a;
    const int n = static_cast<int>(call.args.size());
    int minArgs = 0, maxArgs = 0;
    QString name;
    if (callee.kind == ExprKind::ScriptFunc) {
        const Function& fn = *callee.function;
        name = fn.name;
        maxArgs = static_cast<int>(fn.params.size());
        for (const Param& p : fn.params)
            minArgs += p.hasDefault ? 0 : 1;
        // The range is computed first, but JavaScript calls skip the check whenever either the
        // caller's module or the function's module is JavaScript.
        if (m_current->jsStyle || fn.module->jsStyle)
            return; // JavaScript: missing arguments are undefined, extra ones are dropped
    } else if (callee.kind == ExprKind::HostRoutine) {
        const MethodInfo& m = *callee.method;
        name = m.sig.name;
        const int self = m.explicitSelf ? 1 : 0;
        maxArgs = static_cast<int>(m.sig.params.size()) + self;
        minArgs = m.sig.minArgs() + self;
    } else if (callee.kind == ExprKind::BuiltinFunc) {
        name = QString::fromLatin1(callee.builtin->name);
        minArgs = callee.builtin->minArgs;
        maxArgs = callee.builtin->maxArgs < 0 ? n : callee.builtin->maxArgs;
    } else {
        // Other callees, such as locals holding values or class references, are not checked here.
        return;
    }
    if (n < minArgs)
        throw CompileError(QStringLiteral("Not enough actual parameters: '%1'").arg(name), call.line);
    if (n > maxArgs)
        throw CompileError(QStringLiteral("Too many actual parameters: '%1'").arg(name), call.line);
}

void Resolver::expr(ExprPtr& e, bool callee, bool assignTarget)
{
    if (!e)
        return;
    switch (e->kind) {
    case ExprKind::Name:
        lookup(e, callee, assignTarget);
        // A callable name in value position becomes a call with no arguments. The exception is a
        // JavaScript script function, which stays a function value.
        if (!callee && !assignTarget
            && (e->kind == ExprKind::ScriptFunc || e->kind == ExprKind::HostRoutine
                || e->kind == ExprKind::BuiltinFunc)) {
            if (m_current->jsStyle && e->kind == ExprKind::ScriptFunc)
                return; // a function value (not callable later, but harmless to hold)
            makeImplicitCall(e);
        }
        return;
    case ExprKind::Member:
        if (libraryMember(e, callee, assignTarget))
            return;
        // The base is resolved as a callee and then wrapped here. So a function before a dot is
        // called with no arguments even in JavaScript, and the member is taken from its result.
        expr(e->a, true);
        if (e->a->kind == ExprKind::ScriptFunc || e->a->kind == ExprKind::HostRoutine
            || e->a->kind == ExprKind::BuiltinFunc)
            makeImplicitCall(e->a);
        // A namespace or module prefix is replaced by the member itself, which becomes a call when
        // it is a callable in value position.
        if (e->a->kind == ExprKind::NamespaceRef || e->a->kind == ExprKind::ModuleRef) {
            memberOfStatic(e);
            if (!callee && !assignTarget
                && (e->kind == ExprKind::ScriptFunc || e->kind == ExprKind::HostRoutine))
                makeImplicitCall(e);
        }
        return;
    case ExprKind::Call:
        expr(e->a, true);
        for (auto& a : e->args)
            expr(a);
        checkArgs(*e);
        return;
    case ExprKind::Closure:
        resolveClosure(*e);
        return;
    case ExprKind::Is:
    case ExprKind::As:
    case ExprKind::New: {
        // In JavaScript, new Error, TypeError or RangeError with no local of that name becomes the
        // registry's Exception record, with its arguments kept. The name comparison is case
        // sensitive.
        if (e->kind == ExprKind::New && m_current->jsStyle && e->a->kind == ExprKind::Name && findLocal(e->a->name) < 0
            && QStringList{QStringLiteral("Error"), QStringLiteral("TypeError"), QStringLiteral("RangeError")}.contains(e->a->name)) {
            // new Error("...") makes the engine's exception, its message kept
            e->a->kind = ExprKind::RecordTypeRef;
            e->a->record = Registry::instance().findRecord(QStringLiteral("Exception"));
            for (auto& a : e->args)
                expr(a);
            return;
        }
        if (e->kind == ExprKind::New && m_current->jsStyle && e->a->kind == ExprKind::Name && findLocal(e->a->name) < 0
            && e->a->name == QLatin1String("Date")) {
            // new Date leaves its base as a literal string holding the name, with only the
            // arguments resolved.
            e->a->kind = ExprKind::Literal;
            e->a->literal = Value(e->a->name);
            for (auto& a : e->args)
                expr(a);
            return;
        }
        if (e->kind == ExprKind::New && m_current->jsStyle && e->a->kind == ExprKind::Name && findLocal(e->a->name) < 0
            && e->a->name == QLatin1String("Array")) {
            // new Array(a, b): an array of the values, the name left as it is
            for (auto& a : e->args)
                expr(a);
            return;
        }
        // Only new resolves its base as a callee. For is and as, the type name in e->name must be
        // a registry class or record, or the expression is an error.
        expr(e->a, e->kind == ExprKind::New);
        for (auto& a : e->args)
            expr(a);
        if (e->kind != ExprKind::New && !Registry::instance().findClass(e->name)
            && !Registry::instance().findRecord(e->name))
            throw CompileError(QStringLiteral("Undeclared identifier: '%1'").arg(e->name), e->line);
        return;
    }
    default:
        break;
    }
    // The first operand of an assignment or an increment/decrement is resolved as an assignment
    // target.
    if (e->a)
        expr(e->a, false, e->kind == ExprKind::Assign || e->kind == ExprKind::IncDec);
    if (e->b)
        expr(e->b);
    if (e->c)
        expr(e->c);
    for (auto& a : e->args)
        expr(a);
}

// A function expression is resolved where it stands: the names of the functions around it are visible.
void Resolver::resolveClosure(Expr& e)
{
    if (e.flag)
        return; // resolved already (a declaration's value is visited twice)
    e.flag = true;
    // The enclosing function's locals are moved onto m_outer, and the closure starts with empty
    // locals. Afterwards both are restored, because resolveFunction leaves m_function null.
    m_outer.push_back({m_function, std::move(m_locals)});
    m_locals.clear();
    resolveFunction(*e.function);
    m_function = m_outer.back().function;
    m_locals = std::move(m_outer.back().locals);
    m_outer.pop_back();
}

// The slot a name has in the function at this level (m_outer.size(): the one being resolved), capturing
// it from the levels outside when it is theirs; -1 when no function around has it.
int Resolver::captured(size_t level, const QString& key)
{
    const bool current = level == m_outer.size();
    Function* fn = current ? m_function : m_outer[level].function;
    QHash<QString, int>& locals = current ? m_locals : m_outer[level].locals;
    // A level with no function, such as main code, ends the search, so main-code globals are
    // reached through lookup and are never captured.
    if (!fn)
        return -1;
    if (auto it = locals.constFind(key); it != locals.constEnd())
        return *it;
    if (level == 0)
        return -1;
    // Example: an inner closure reads x, which is slot 3 of the outermost function, through a
    // middle one. The search reaches level 0, which returns 3, and slot 3 is boxed there. The
    // middle function gets a new slot, say 5, with capture (3, 5). The inner function then gets
    // its own slot with capture (5, that slot).
    const int outerSlot = captured(level - 1, key);
    if (outerSlot < 0)
        return -1;
    Function* outer = m_outer[level - 1].function;
    // A slot already boxed, or one that is itself a capture from further out, is not added to
    // boxedSlots again. So slot 5 in the example stays as it is.
    bool inCell = std::find(outer->boxedSlots.begin(), outer->boxedSlots.end(), outerSlot) != outer->boxedSlots.end();
    for (const auto& c : outer->captures)
        inCell = inCell || c.second == outerSlot;
    if (!inCell)
        outer->boxedSlots.push_back(outerSlot);
    const int slot = fn->slotCount++;
    fn->slotTypes.push_back(TypeRef());
    fn->slotNames << key;
    // Recording the new slot in this level's locals makes later uses of the name in that function
    // reuse it instead of capturing again.
    locals.insert(key, slot);
    fn->captures.emplace_back(outerSlot, slot);
    return slot;
}

} // namespace script
