// Compiles a resolved routine (or a module's top-level code) into register code.
#include "Bytecode.h"
#include "Builtins.h"

namespace script {

namespace {

bool isComparison(Op op)
{
    return op >= Op::Eq && op <= Op::Ge;
}

bool isAppendOp(Op op)
{
    return op == Op::Add || op == Op::JsAdd || op == Op::Concat;
}

bool sameVariable(const Expr* a, const Expr* b)
{
    return a->kind == b->kind && (a->kind == ExprKind::Local || a->kind == ExprKind::Global) && a->slot == b->slot
           && a->module == b->module;
}

// On Error changes how every later statement of a block runs: in routines that have one, every statement
// of a block is guarded.
bool hasOnError(const Stmt* s)
{
    if (!s)
        return false;
    if (s->kind == StmtKind::OnError)
        return true;
    for (const StmtPtr& c : s->stmts) {
        if (hasOnError(c.get()))
            return true;
    }
    for (const CaseArm& arm : s->arms) {
        if (hasOnError(arm.body.get()))
            return true;
    }
    return hasOnError(s->body.get()) || hasOnError(s->elseBody.get()) || hasOnError(s->init.get())
           || hasOnError(s->step.get()) || hasOnError(s->finallyBody.get());
}

class Compiler {
public:
    Compiler(Module* module, Function* fn) : m_module(module), m_fn(fn), m_chunk(std::make_shared<Chunk>())
    {
        // the slots that may hold a reference: var parameters and captured variables
        if (fn) {
            m_refSlots.assign(static_cast<size_t>(fn->slotCount), false);
            for (size_t i = 0; i < fn->params.size() && i < m_refSlots.size(); ++i)
                m_refSlots[i] = fn->params[i].byRef;
            for (const auto& c : fn->captures)
                m_refSlots[static_cast<size_t>(c.second)] = true;
            for (const int b : fn->boxedSlots)
                m_refSlots[static_cast<size_t>(b)] = true;
        }
    }

    std::shared_ptr<Chunk> compile(const Stmt* body)
    {
        m_body = body;
        m_guarded = hasOnError(body);
        defaults();
        stmt(body);
        put(Code::Leave);
        placeObjectTemps();
        // Every jump back (a loop's next round) checks the stop request first.
        for (size_t i = 0; i < m_chunk->code.size(); ++i) {
            Instr& in = m_chunk->code[i];
            const bool jumps = in.code == Code::Jump || in.code == Code::JumpIf || in.code == Code::JumpIfCmp
                               || in.code == Code::IncJumpIfCmp || in.code == Code::ForNext
                               || in.code == Code::ForNextAt || in.code == Code::ForNextSet;
            in.stop = jumps && in.target >= 0 && static_cast<size_t>(in.target) <= i;
        }
        return m_chunk;
    }

private:
    // The default values of the parameters a call left out, worked out in the routine's own frame (so
    // they may use the parameters before them): how many arguments the call gave is in hand at the start.
    void defaults()
    {
        if (!m_fn)
            return;
        int given = -1;
        for (size_t k = 0; k < m_fn->params.size(); ++k) {
            const Expr* d = defaultOf(m_fn, k);
            if (!d)
                continue;
            if (given < 0) {
                given = newTemp();
                at(put(Code::ArgsGiven)).dst = temp(given);
            }
            m_line = d->line;
            const int skip = put(Code::JumpIfCmp);
            at(skip).op = Op::Gt;
            at(skip).when = true;
            at(skip).a = temp(given);
            at(skip).b = constant(Value(static_cast<int64_t>(k)));
            const Operand slot{m_refSlots[k] ? Operand::RefLocal : Operand::Local, static_cast<int32_t>(k)};
            into(d, slot, nullptr);
            jumpTo(skip, here());
        }
        m_temps = 0;
    }

    struct Loop {
        std::vector<int> breaks;
        std::vector<int> continues;
        bool isSwitch = false; // C/JavaScript switch: break leaves it, continue goes to the loop around it
        size_t regions = 0;    // the protected blocks open around the loop
    };

    // A protected block being compiled: a try's body under a handler or under finally, a handler's body,
    // or a finally's body run for an error. Leaving one by break, continue or return undoes what it set up.
    struct Region {
        enum Kind : uint8_t { Handler, Finally, Catch, ErrorFinally, Guard } kind;
        const Stmt* s;
        size_t loops;      // the loops open around it
        int32_t entry = -1; // Guard: its handler's code
    };

    void pushLoop(bool isSwitch = false)
    {
        m_loops.emplace_back();
        m_loops.back().isSwitch = isSwitch;
        m_loops.back().regions = m_regions.size();
    }

    void pushRegion(Region::Kind kind, const Stmt* s) { m_regions.push_back({kind, s, m_loops.size(), -1}); }

    // A block under On Error: each statement runs under a guard set up when a handler is on as it starts.
    // An error goes to the guard's code: Resume Next goes on with the next statement; GoTo jumps to the
    // routine's label when the block is the routine's own, else the error goes to the block around.
    void guardedBlock(const Stmt* block)
    {
        const bool top = block == m_body;
        for (const StmtPtr& c : block->stmts) {
            m_line = c->line;
            if (top && c->kind == StmtKind::Empty && !c->label.isEmpty())
                m_chunk->labels.emplace_back(c->label.toLower(), here());
            const int enter = put(Code::GuardEnter);
            pushRegion(Region::Guard, block);
            m_regions.back().entry = enter;
            stmt(c.get());
            m_regions.pop_back();
            m_line = c->line;
            at(put(Code::GuardLeave)).target = enter;
            const int over = put(Code::Jump);
            jumpTo(enter, here());
            const int i = put(Code::OnErrorCatch);
            at(i).when = top;
            jumpTo(over, here());
        }
    }

    // The loop a break (or a continue) goes to; -1 when there is none around (it leaves the routine then).
    int loopFor(StmtKind kind) const
    {
        for (int i = static_cast<int>(m_loops.size()) - 1; i >= 0; --i) {
            if (kind == StmtKind::Break || !m_loops[static_cast<size_t>(i)].isSwitch)
                return i;
        }
        return -1;
    }

    Loop* continueLoop()
    {
        const int i = loopFor(StmtKind::Continue);
        return i < 0 ? nullptr : &m_loops[static_cast<size_t>(i)];
    }

    // Leaves the protected blocks opened past 'downTo', innermost first: handlers dropped, finally bodies
    // run (compiled in place, with only what is open around them).
    void leaveRegions(size_t downTo)
    {
        const int line = m_line;
        for (size_t i = m_regions.size(); i-- > downTo;) {
            const Region r = m_regions[i];
            switch (r.kind) {
            case Region::Handler:
                put(Code::TryLeave);
                break;
            case Region::Guard:
                at(put(Code::GuardLeave)).target = r.entry;
                break;
            case Region::Catch:
                put(Code::CatchEnd);
                break;
            case Region::ErrorFinally:
                put(Code::DropError);
                break;
            case Region::Finally: {
                put(Code::TryLeave);
                std::vector<Region> regions(m_regions.begin() + static_cast<std::ptrdiff_t>(i), m_regions.end());
                m_regions.resize(i);
                std::vector<Loop> loops(std::make_move_iterator(m_loops.begin() + static_cast<std::ptrdiff_t>(r.loops)),
                                        std::make_move_iterator(m_loops.end()));
                m_loops.resize(r.loops);
                stmt(r.s->finallyBody.get());
                m_loops.insert(m_loops.end(), std::make_move_iterator(loops.begin()), std::make_move_iterator(loops.end()));
                m_regions.insert(m_regions.end(), regions.begin(), regions.end());
                break;
            }
            }
        }
        m_line = line;
    }

    // A jump by break or continue to its loop, or out of the routine, leaving protected blocks on the way.
    void jumpOut(StmtKind kind)
    {
        const int loop = loopFor(kind);
        if (loop < 0) {
            leaveRegions(0);
            put(Code::Leave);
            return;
        }
        leaveRegions(m_loops[static_cast<size_t>(loop)].regions);
        const int i = put(Code::Jump);
        Loop& l = m_loops[static_cast<size_t>(loop)];
        (kind == StmtKind::Break ? l.breaks : l.continues).push_back(i);
    }

    // try ... except/catch ... finally: handlers are set up and dropped around the body; an error goes
    // to the handler's code (the dispatch loop unwinds to its routine first).
    void tryStmt(const Stmt* s)
    {
        int finallyEntry = -1, handlerEntry = -1;
        if (s->finallyBody) {
            finallyEntry = put(Code::TryEnter);
            pushRegion(Region::Finally, s);
        }
        if (s->hasHandler) {
            handlerEntry = put(Code::TryEnter);
            pushRegion(Region::Handler, s);
        }
        stmt(s->body.get());
        m_line = s->line;
        if (s->hasHandler) {
            m_regions.pop_back();
            put(Code::TryLeave);
            const int over = put(Code::Jump);
            jumpTo(handlerEntry, here());
            at(put(Code::CatchBegin)).p = s;
            pushRegion(Region::Catch, s);
            if (s->elseBody)
                stmt(s->elseBody.get());
            m_line = s->line;
            m_regions.pop_back();
            put(Code::CatchEnd);
            jumpTo(over, here());
        }
        if (s->finallyBody) {
            m_regions.pop_back();
            put(Code::TryLeave);
            stmt(s->finallyBody.get());
            const int over = put(Code::Jump);
            jumpTo(finallyEntry, here());
            pushRegion(Region::ErrorFinally, s);
            stmt(s->finallyBody.get());
            m_regions.pop_back();
            put(Code::Rethrow);
            jumpTo(over, here());
        }
    }

    int here() const { return static_cast<int>(m_chunk->code.size()); }
    Instr& at(int i) { return m_chunk->code[static_cast<size_t>(i)]; }

    int put(Code code)
    {
        Instr in;
        in.code = code;
        in.line = m_line;
        m_chunk->code.push_back(in);
        return here() - 1;
    }

    int newTemp()
    {
        const int t = m_temps++;
        m_chunk->temps = std::max(m_chunk->temps, m_temps);
        return t;
    }

    // n temporaries in a row; the first one's number
    int newTemps(size_t n)
    {
        const int first = m_temps;
        for (size_t k = 0; k < n; ++k)
            newTemp();
        return first;
    }

    // the values of args in a row of new temporaries; the first one's number
    int argsIntoTemps(const std::vector<ExprPtr>& args, size_t n)
    {
        const int first = newTemps(n);
        for (size_t k = 0; k < n; ++k)
            into(args[k].get(), temp(first + static_cast<int>(k)), nullptr);
        return first;
    }

    static Operand temp(int t) { return {Operand::Temp, t}; }

    // The operand of a variable that lives in this routine's frame or this module's globals; None else.
    Operand variable(const Expr* e) const
    {
        if (e->kind == ExprKind::Local && m_fn) {
            const bool ref = static_cast<size_t>(e->slot) >= m_refSlots.size() || m_refSlots[static_cast<size_t>(e->slot)];
            return {ref ? Operand::RefLocal : Operand::Local, e->slot};
        }
        if (e->kind == ExprKind::Global && e->module == m_module)
            return {Operand::Global, e->slot};
        return {};
    }

    const TypeRef* typeOf(const Expr* e) const
    {
        if (e->kind == ExprKind::Local)
            return m_fn ? &m_fn->slotTypes[static_cast<size_t>(e->slot)] : nullptr;
        return &e->module->globalTypes[static_cast<size_t>(e->slot)];
    }

    Operand constant(const Value& v)
    {
        m_chunk->consts.push_back(v);
        return {Operand::Const, static_cast<int32_t>(m_chunk->consts.size() - 1)};
    }

    // Where the value of e can be read: in place for constants and variables, else in a new temporary.
    Operand operand(const Expr* e)
    {
        if (e->kind == ExprKind::Literal)
            return constant(e->literal);
        if (Operand v = variable(e); v.kind != Operand::None)
            return v;
        if (const Operand* part = evaluatedPart(e))
            return *part;
        if (e->kind == ExprKind::ScripterObject) {
            if (const Operand own = objectTemp(e->objectIndex); own.kind == Operand::Temp) {
                into(e, own, nullptr);
                return own;
            }
        }
        const int t = newTemp();
        into(e, temp(t), nullptr);
        return temp(t);
    }

    // A registered object read as an operand (again and again in a loop's test and body) goes into a
    // temporary of its own past the others, which mostly holds the object its getter gives again. It is
    // taken while no evaluation around holds it: a place on the stack of temporaries is kept for as long.
    // None when it is held.
    Operand objectTemp(int object)
    {
        if (object < 0)
            return {};
        auto it = std::find_if(m_objectTemps.begin(), m_objectTemps.end(),
                               [&](const auto& o) { return o.first == object; });
        if (it == m_objectTemps.end())
            it = m_objectTemps.insert(m_objectTemps.end(), {object, -1});
        if (it->second >= 0 && m_temps > it->second)
            return {};
        it->second = newTemp();
        // a number below 0 until the code is done (see placeObjectTemps)
        return temp(-1 - static_cast<int>(it - m_objectTemps.begin()));
    }

    // The registered objects' own temporaries get their numbers past the others.
    void placeObjectTemps()
    {
        const int base = m_chunk->temps;
        for (Instr& in : m_chunk->code) {
            for (Operand* o : {&in.dst, &in.a, &in.b}) {
                if (o->kind == Operand::Temp && o->index < 0)
                    o->index = base - 1 - o->index;
            }
        }
        m_chunk->temps += static_cast<int>(m_objectTemps.size());
    }

    static bool readsInPlace(const Expr* e)
    {
        return e->kind == ExprKind::Literal || e->kind == ExprKind::Local || e->kind == ExprKind::Global;
    }

    // The operands of a binary operation. The left side is read before the right one is evaluated,
    // so a variable on the left is copied when the right side may change it.
    std::pair<Operand, Operand> operands(const Expr* a, const Expr* b)
    {
        Operand l = operand(a);
        if (l.kind != Operand::Temp && l.kind != Operand::Const && !readsInPlace(b)) {
            const int t = newTemp();
            const int i = put(Code::Move);
            at(i).dst = temp(t);
            at(i).a = l;
            l = temp(t);
        }
        return {l, operand(b)};
    }

    // The number of the registered object e reads, when it is read afresh (not a part evaluated already);
    // -1 else. A member read on it then calls the object's getter and the member's in one step.
    int registeredObject(const Expr* e) const
    {
        return e->kind == ExprKind::ScripterObject && !evaluatedPart(e) ? e->objectIndex : -1;
    }

    // obj.Name[I] (Basic: obj.Name(I)) with I a constant or a variable: the Member node, else null. A
    // call may turn out to be no indexed property and go on as any other member call, so its object must
    // be one whose second reading does nothing more.
    static const Expr* indexedMember(const Expr* e)
    {
        if (e->args.size() != 1 || !e->a || e->a->kind != ExprKind::Member || !readsInPlace(e->args[0].get()))
            return nullptr;
        const Expr* member = e->a.get();
        const ExprKind objKind = member->a->kind;
        if (objKind == ExprKind::ClassRef || objKind == ExprKind::RecordTypeRef)
            return nullptr;
        if (e->kind == ExprKind::Call && !readsInPlace(member->a.get()) && objKind != ExprKind::ScripterObject)
            return nullptr;
        return member;
    }

    // Evaluates e into dst (None: the value is dropped); a variable dst takes it as its type asks.
    void into(const Expr* e, Operand dst, const TypeRef* type)
    {
        if (const Operand* part = evaluatedPart(e)) {
            if (dst.kind != Operand::None) {
                const int i = put(Code::Move);
                at(i).dst = dst;
                at(i).type = type;
                at(i).a = *part;
            }
            return;
        }
        if (valueExpr(e, dst, type))
            return;
        switch (e->kind) {
        case ExprKind::Literal:
        case ExprKind::Local:
        case ExprKind::Global: {
            if (e->kind != ExprKind::Literal && variable(e).kind == Operand::None)
                break; // another module's global
            const Operand src = operand(e);
            if (dst.kind == Operand::None)
                return;
            const int i = put(Code::Move);
            at(i).dst = dst;
            at(i).type = type;
            at(i).a = src;
            return;
        }
        case ExprKind::Binary: {
            if (e->op == Op::LogAnd || e->op == Op::LogOr || e->op == Op::JsAnd || e->op == Op::JsOr) {
                shortCircuit(e, dst, type);
                return;
            }
            if (e->op == Op::And || e->op == Op::Or) {
                andOr(e, dst, type);
                return;
            }
            const int mark = m_temps;
            const auto [l, r] = operands(e->a.get(), e->b.get());
            const int i = put(Code::Arith);
            at(i).op = e->op;
            at(i).js = e->jsStyle;
            at(i).dst = dst.kind == Operand::None ? temp(newTemp()) : dst;
            at(i).type = type;
            at(i).a = l;
            at(i).b = r;
            m_temps = mark;
            return;
        }
        case ExprKind::Unary: {
            const int mark = m_temps;
            const Operand a = operand(e->a.get());
            const int i = put(Code::Unary);
            at(i).op = e->op;
            at(i).dst = dst.kind == Operand::None ? temp(newTemp()) : dst;
            at(i).type = type;
            at(i).a = a;
            m_temps = mark;
            return;
        }
        case ExprKind::ScripterObject: {
            const int i = put(Code::GetObject);
            at(i).dst = dst.kind == Operand::None ? temp(newTemp()) : dst;
            at(i).type = type;
            at(i).index = e->objectIndex;
            return;
        }
        case ExprKind::Member: {
            if (e->a->kind == ExprKind::ClassRef) {
                construct(e->a->cls, e->name, nullptr, dst, type);
                return;
            }
            if (const int object = registeredObject(e->a.get()); object >= 0) {
                const int i = put(Code::GetObjectMember);
                at(i).dst = dst;
                at(i).type = type;
                at(i).alt = object;
                at(i).p = e;
                return;
            }
            const int mark = m_temps;
            const Operand base = operand(e->a.get());
            const int i = put(Code::GetMember);
            at(i).dst = dst;
            at(i).type = type;
            at(i).a = base;
            at(i).p = e;
            m_temps = mark;
            return;
        }
        case ExprKind::New:
            newValue(e, dst, type);
            return;
        case ExprKind::Index:
        case ExprKind::Call: {
            if (const Expr* member = indexedMember(e)) {
                const int mark = m_temps;
                const int object = registeredObject(member->a.get());
                const Operand obj = object >= 0 ? Operand{} : operand(member->a.get());
                const Operand index = operand(e->args[0].get());
                const int i = put(object >= 0 ? Code::GetObjectIndexed : Code::GetIndexed);
                at(i).dst = dst;
                at(i).type = type;
                at(i).a = obj;
                at(i).b = index;
                at(i).alt = object;
                at(i).p = member;
                at(i).q = e->kind == ExprKind::Call ? e : nullptr;
                m_temps = mark;
                if (e->kind == ExprKind::Call) {
                    // no indexed property: a member call as any other, its object and argument read again
                    jumpTo(i, here());
                    methodCall(e, dst, type);
                    at(i).index = here();
                }
                return;
            }
            if (e->kind == ExprKind::Call && valueCall(e, dst, type))
                return;
            if (e->kind == ExprKind::Call && routineCall(e, dst, type))
                return;
            scriptCall(e, dst, type);
            return;
        }
        case ExprKind::Closure: {
            const int i = put(Code::MakeClosure);
            at(i).dst = dst.kind == Operand::None ? temp(newTemp()) : dst;
            at(i).type = type;
            at(i).p = e;
            return;
        }
        default:
            break;
        }
        fail(QStringLiteral("Not a value")); // a local variable outside any routine: no kind of node left
    }

    // A script routine's call: each argument in order (a var parameter takes a reference to its place, or
    // the value where there is none), extra ones evaluated and dropped (JavaScript). The parameters left
    // out start empty: the routine fills those with default values itself (see defaults()).
    static const Expr* defaultOf(const Function* f, size_t k)
    {
        return f->params[k].hasDefault && k < f->defaultExprs.size() ? f->defaultExprs[k].get() : nullptr;
    }

    void scriptCall(const Expr* e, Operand dst, const TypeRef* type)
    {
        const Function* f = e->a->function;
        if (!f->body) {
            fail(QStringLiteral("'%1' has no body").arg(f->name));
            return;
        }
        const size_t params = f->params.size();
        const int mark = m_temps;
        const int first = newTemps(params);
        for (size_t k = 0; k < e->args.size(); ++k) {
            const Expr* a = e->args[k].get();
            if (k >= params) {
                into(a, {}, nullptr);
                continue;
            }
            const Operand t = temp(first + static_cast<int>(k));
            if (f->params[k].byRef)
                varArgInto(a, t);
            else
                into(a, t, nullptr);
        }
        for (size_t k = e->args.size(); k < params; ++k) {
            if (!defaultOf(f, k) && !f->module->jsStyle) {
                fail(QStringLiteral("Not enough actual parameters: '%1'").arg(f->name));
                m_temps = mark;
                return;
            }
            const int i = put(Code::Move);
            at(i).dst = temp(first + static_cast<int>(k));
            at(i).a = constant(Value());
        }
        const int i = put(Code::CallScript);
        at(i).dst = dst;
        at(i).type = type;
        at(i).index = first;
        at(i).target = static_cast<int32_t>(params);
        at(i).alt = static_cast<int32_t>(std::min(params, e->args.size()));
        at(i).p = f;
        m_temps = mark;
    }

    // f(args) with f anything but a routine's name: a function value is taken before the arguments are
    // evaluated and called with them; an array, a text or an object has its elements read instead (Basic's
    // A(I)). Function values (closures) have no var parameters.
    bool valueCall(const Expr* e, Operand dst, const TypeRef* type)
    {
        const ExprKind callee = e->a->kind;
        if (callee == ExprKind::ScriptFunc || callee == ExprKind::HostRoutine || callee == ExprKind::BuiltinFunc
            || callee == ExprKind::Member || callee == ExprKind::ClassRef)
            return false;
        const int mark = m_temps;
        const Operand f = temp(newTemp());
        into(e->a.get(), f, nullptr);
        const int check = put(Code::ValueCheck);
        at(check).a = f;
        const int first = argsIntoTemps(e->args, e->args.size());
        const int i = put(Code::CallValue);
        at(i).dst = dst.kind == Operand::None ? temp(newTemp()) : dst;
        at(i).type = type;
        at(i).a = f;
        at(i).index = first;
        at(i).alt = static_cast<int32_t>(e->args.size());
        const int over = put(Code::Jump);
        m_temps = first;
        jumpTo(check, here());
        elements(f, e->args, dst, type);
        jumpTo(over, here());
        m_temps = mark;
        return true;
    }

    // dst := c[args[0]][args[1]]...: each index evaluated, then its element read (c: a temporary).
    void elements(Operand c, const std::vector<ExprPtr>& args, Operand dst, const TypeRef* type)
    {
        if (args.empty()) {
            const int i = put(Code::Move);
            at(i).dst = dst;
            at(i).type = type;
            at(i).a = c;
            return;
        }
        for (size_t k = 0; k < args.size(); ++k) {
            const int mark = m_temps;
            const Operand index = operand(args[k].get());
            const int i = put(Code::GetElement);
            const bool last = k + 1 == args.size();
            at(i).dst = last ? dst : c;
            at(i).type = last ? type : nullptr;
            at(i).a = c;
            at(i).b = index;
            m_temps = mark;
        }
    }

    // Values made or tested in place (typeof, is, as, casts, literals of arrays and objects, function
    // values, registered variables), elements, the ternary, and assignments and ++/-- used as values:
    // true when e was compiled so.
    bool valueExpr(const Expr* e, Operand dst, const TypeRef* type)
    {
        switch (e->kind) {
        case ExprKind::Ternary: {
            const int mark = m_temps;
            const int skip = jumpIfNot(e->a.get());
            into(e->b.get(), dst, type);
            const int over = put(Code::Jump);
            jumpTo(skip, here());
            into(e->c.get(), dst, type);
            jumpTo(over, here());
            m_temps = mark;
            return true;
        }
        case ExprKind::Typeof:
            return onValue(e, Code::TypeOf, dst, type);
        case ExprKind::Is:
            return onValue(e, Code::IsClass, dst, type);
        case ExprKind::As:
            return onValue(e, Code::AsClass, dst, type);
        case ExprKind::Cast:
            return onValue(e, Code::CastTo, dst, type);
        case ExprKind::ArrayLit:
        case ExprKind::ObjectLit: {
            const int mark = m_temps;
            const bool array = e->kind == ExprKind::ArrayLit;
            const Operand out = dst.kind == Operand::Temp ? dst : temp(newTemp());
            at(put(array ? Code::NewArray : Code::NewObject)).dst = out;
            for (size_t k = array ? 0 : 1; k < e->args.size(); k += array ? 1 : 2) {
                const int m = m_temps;
                const Operand v = operand(e->args[k].get());
                const int i = put(array ? Code::ArrayPush : Code::ObjectSet);
                at(i).dst = out;
                at(i).a = v;
                if (!array)
                    at(i).b = constant(Value(e->args[k - 1]->literal.stringValue()));
                m_temps = m;
            }
            if (dst.kind != Operand::None && dst.kind != Operand::Temp) {
                const int i = put(Code::Move);
                at(i).dst = dst;
                at(i).type = type;
                at(i).a = out;
            }
            m_temps = mark;
            return true;
        }
        case ExprKind::ScriptFunc: {
            if (!m_module->jsStyle)
                return fail(QStringLiteral("'%1' is a function, not a value").arg(e->function->name));
            const int i = put(Code::FuncValue);
            at(i).dst = dst;
            at(i).type = type;
            at(i).p = e->function;
            return true;
        }
        case ExprKind::HostRoutine:
        case ExprKind::BuiltinFunc:
            return fail(QStringLiteral("A routine is not a value"));
        case ExprKind::NamespaceRef:
        case ExprKind::ModuleRef:
        case ExprKind::RecordTypeRef:
        case ExprKind::Name:
            return fail(QStringLiteral("'%1' is not a value").arg(e->name));
        case ExprKind::ClassRef: {
            const int i = put(Code::Move);
            at(i).dst = dst;
            at(i).type = type;
            at(i).a = constant(Value::classRef(e->cls));
            return true;
        }
        case ExprKind::Global: {
            if (e->module == m_module)
                return false;
            const int i = put(Code::GetGlobal);
            at(i).dst = dst;
            at(i).type = type;
            at(i).p = e;
            return true;
        }
        case ExprKind::RegVar: {
            const int i = put(Code::GetRegVar);
            at(i).dst = dst;
            at(i).type = type;
            at(i).p = e->variable;
            return true;
        }
        case ExprKind::Index: {
            if (e->a->kind == ExprKind::Member && e->a->a->kind != ExprKind::ClassRef) {
                if (indexedMember(e))
                    return false;
                indexedRead(e, dst, type);
                return true;
            }
            const int mark = m_temps;
            const Operand c = temp(newTemp());
            into(e->a.get(), c, nullptr);
            elements(c, e->args, dst, type);
            m_temps = mark;
            return true;
        }
        case ExprKind::Assign:
            assignValue(e, dst, type);
            return true;
        case ExprKind::IncDec:
            incDecValue(e, dst, type);
            return true;
        default:
            return false;
        }
    }

    // obj.name[I, J...]: an indexed property read with the indexes evaluated after the property is found,
    // or the elements of the member's value.
    void indexedRead(const Expr* e, Operand dst, const TypeRef* type)
    {
        const int mark = m_temps;
        const Expr* member = e->a.get();
        const Operand obj = temp(newTemp());
        into(member->a.get(), obj, nullptr);
        const int check = put(Code::IndexedProp);
        at(check).a = obj;
        at(check).dst = obj; // the member's value, when no indexed property
        at(check).p = member;
        at(check).alt = static_cast<int32_t>(e->args.size());
        const int first = argsIntoTemps(e->args, e->args.size());
        const int i = put(Code::GetIndexedProp);
        at(i).dst = dst;
        at(i).type = type;
        at(i).a = obj;
        at(i).p = member;
        at(i).index = first;
        at(i).alt = static_cast<int32_t>(e->args.size());
        const int over = put(Code::Jump);
        m_temps = first;
        jumpTo(check, here());
        elements(obj, e->args, dst, type);
        jumpTo(over, here());
        m_temps = mark;
    }

    bool onValue(const Expr* e, Code code, Operand dst, const TypeRef* type)
    {
        const int mark = m_temps;
        const Operand a = operand(e->a.get());
        const int i = put(code);
        at(i).dst = dst;
        at(i).type = type;
        at(i).a = a;
        at(i).p = e;
        m_temps = mark;
        return true;
    }

    bool fail(const QString& message)
    {
        at(put(Code::Fail)).a = constant(Value(message));
        return true;
    }

    static bool isNamedVariable(const Expr* e) { return e->kind == ExprKind::Local || e->kind == ExprKind::Global; }

    // A target that is read and then stored into (op=, ++, --) is made of parts that are evaluated once:
    // the objects and indexes on the way to it that are no plain variables or constants go into
    // temporaries first, in the order the target evaluates them, and reading and storing take them from
    // there. Gives where m_parts stood before, to drop them with once the target is stored.
    size_t evaluateParts(const Expr* target)
    {
        const size_t before = m_parts.size();
        partsOf(target);
        return before;
    }

    void partsOf(const Expr* target)
    {
        switch (target->kind) {
        case ExprKind::Member:
            if (target->a->kind != ExprKind::ClassRef)
                evaluatePart(target->a.get());
            return;
        case ExprKind::Index:
        case ExprKind::Call:
            if (!target->a)
                return;
            evaluatePart(target->a.get());
            for (const ExprPtr& a : target->args)
                evaluatePart(a.get());
            return;
        default:
            return;
        }
    }

    void evaluatePart(const Expr* e)
    {
        if (evaluatedPart(e))
            return;
        switch (e->kind) {
        case ExprKind::Literal:
        case ExprKind::Local:
        case ExprKind::Global:
        case ExprKind::ClassRef:
        case ExprKind::RecordTypeRef:
        case ExprKind::ScripterObject:
        case ExprKind::RegVar:
        case ExprKind::ScriptFunc:
        case ExprKind::HostRoutine:
        case ExprKind::BuiltinFunc:
        case ExprKind::Name:
        case ExprKind::NamespaceRef:
        case ExprKind::ModuleRef:
            return; // read as it is, nothing done on the way
        case ExprKind::Member:
        case ExprKind::Index:
            partsOf(e); // a place on the way: its own parts
            return;
        case ExprKind::Call:
            if (e->a && isNamedVariable(e->a.get())) {
                partsOf(e); // Basic's A(I): an element
                return;
            }
            break;
        default:
            break;
        }
        const Operand t = temp(newTemp());
        into(e, t, nullptr);
        m_parts.emplace_back(e, t);
    }

    const Operand* evaluatedPart(const Expr* e) const
    {
        for (const auto& [part, where] : m_parts) {
            if (part == e)
                return &where;
        }
        return nullptr;
    }

    // target := v where the target is no variable of this routine's frame or module: a registered
    // variable, a member or an element, its object found as a store finds it (see placeOf). What
    // leads to the target is evaluated once, even where no place is found on the way.
    void storeValue(const Expr* target, Operand v)
    {
        const int mark = m_temps;
        const size_t parts = evaluateParts(target);
        storeInto(target, v);
        m_parts.resize(parts);
        m_temps = mark;
    }

    void storeInto(const Expr* target, Operand v)
    {
        switch (target->kind) {
        case ExprKind::RegVar: {
            const int i = put(Code::SetRegVar);
            at(i).a = v;
            at(i).p = target->variable;
            return;
        }
        case ExprKind::Member: {
            const int mark = m_temps;
            const Operand t = temp(newTemp());
            placeOrValue(target->a.get(), t);
            const int i = put(Code::SetMemberAt);
            at(i).a = t;
            at(i).b = v;
            at(i).p = target;
            m_temps = mark;
            return;
        }
        case ExprKind::Index:
        case ExprKind::Call: {
            const int mark = m_temps;
            const Expr* base = target->a.get();
            int done = -1;
            if (base->kind == ExprKind::Member && base->a->kind != ExprKind::ClassRef) {
                // an indexed property of the member's object, its indexes evaluated once it is found
                const Operand t = temp(newTemp());
                const Operand obj = temp(newTemp());
                placeOrValue(base->a.get(), t);
                const int check = put(Code::IndexedSetCheck);
                at(check).a = t;
                at(check).dst = obj;
                at(check).p = base;
                at(check).alt = static_cast<int32_t>(target->args.size());
                const int first = argsIntoTemps(target->args, target->args.size());
                const int i = put(Code::SetIndexedProp);
                at(i).a = obj;
                at(i).b = v;
                at(i).p = base;
                at(i).index = first;
                at(i).alt = static_cast<int32_t>(target->args.size());
                done = put(Code::Jump);
                jumpTo(check, here());
                m_temps = mark;
            }
            if (target->args.size() != 1) {
                fail(QStringLiteral("Wrong number of indexes"));
            } else {
                const Operand c = temp(newTemp());
                placeOrValue(base, c);
                const Operand index = operand(target->args[0].get());
                const int i = put(Code::SetElementAt);
                at(i).dst = c;
                at(i).a = index;
                at(i).b = v;
            }
            if (done >= 0)
                jumpTo(done, here());
            m_temps = mark;
            return;
        }
        default: {
            const int i = put(Code::AssignTo);
            at(i).a = v;
            at(i).p = target;
            return;
        }
        }
    }

    // A class, a record type, a namespace, a module: what a member of it is, is no member of a value.
    static bool namesNoValue(const Expr* e)
    {
        return e->kind == ExprKind::ClassRef || e->kind == ExprKind::RecordTypeRef || e->kind == ExprKind::NamespaceRef
               || e->kind == ExprKind::ModuleRef || e->kind == ExprKind::Name;
    }

    // Temporary t := a reference to the place of e, or where there is none, e's value. Each part of e is
    // evaluated once, and its code is here once: an element or a field is found from what its object
    // turned out to be (a place, or a value that a temporary holds while the call or store runs).
    void placeOrValue(const Expr* e, Operand t)
    {
        if (const Operand var = variable(e); var.kind != Operand::None) {
            const int i = put(Code::MakeRef);
            at(i).dst = t;
            at(i).a = var;
            return;
        }
        switch (e->kind) {
        case ExprKind::Global: {
            const int i = put(Code::RefGlobal);
            at(i).dst = t;
            at(i).p = e;
            return;
        }
        case ExprKind::Index:
        case ExprKind::Call: {
            const Expr* base = e->a.get();
            if (e->args.size() != 1 || !base || (e->kind == ExprKind::Call && !isNamedVariable(base)))
                break;
            // obj.name[i]: an indexed property of obj, else an element of the member
            const bool member = base->kind == ExprKind::Member && !namesNoValue(base->a.get());
            placeOrValue(member ? base->a.get() : base, t);
            const Operand index = operand(e->args[0].get());
            const int i = put(Code::PlaceOrElement);
            at(i).dst = t;
            at(i).a = index;
            at(i).b = temp(newTemp());
            at(i).when = e->kind == ExprKind::Call;
            at(i).p = member ? base : nullptr;
            return;
        }
        case ExprKind::Member: {
            if (namesNoValue(e->a.get()))
                break;
            placeOrValue(e->a.get(), t);
            const int i = put(Code::PlaceOrField);
            at(i).dst = t;
            at(i).p = e;
            return;
        }
        default:
            break;
        }
        into(e, t, nullptr);
    }

    // Code leaving in temporary t a reference to the place of e: a variable, an element of an array that
    // has a place or is a value worked out, a record's field that has a place (an indexed property, a host
    // object's member, an expression: none). The jumps it puts in 'none' are taken where it finds none
    // (what was evaluated on the way stays so).
    void placeOf(const Expr* e, Operand t, std::vector<int>& none)
    {
        switch (e->kind) {
        case ExprKind::Local:
        case ExprKind::Global: {
            if (const Operand var = variable(e); var.kind != Operand::None) {
                const int i = put(Code::MakeRef);
                at(i).dst = t;
                at(i).a = var;
            } else if (e->kind == ExprKind::Global) {
                const int i = put(Code::RefGlobal);
                at(i).dst = t;
                at(i).p = e;
            } else {
                none.push_back(put(Code::Jump));
            }
            return;
        }
        case ExprKind::Index:
        case ExprKind::Call: {
            const Expr* base = e->a.get();
            if (e->args.size() != 1 || !base || (e->kind == ExprKind::Call && !isNamedVariable(base))) {
                none.push_back(put(Code::Jump));
                return;
            }
            std::vector<int> baseNone;
            placeOf(base, t, baseNone);
            if (!baseNone.empty()) {
                if (base->kind == ExprKind::Member) {
                    // may be an indexed property: no place
                    none.insert(none.end(), baseNone.begin(), baseNone.end());
                } else {
                    // the value worked out holds the places of its elements
                    const int over = put(Code::Jump);
                    for (const int i : baseNone)
                        jumpTo(i, here());
                    const Operand value = temp(newTemp());
                    into(base, value, nullptr);
                    const int i = put(Code::MakeRef);
                    at(i).dst = t;
                    at(i).a = value;
                    jumpTo(over, here());
                }
            }
            const int check = put(Code::IfNoArray);
            at(check).dst = t;
            none.push_back(check);
            const int mark = m_temps;
            const Operand index = operand(e->args[0].get());
            const int i = put(Code::PlaceElement);
            at(i).dst = t;
            at(i).a = index;
            m_temps = mark;
            return;
        }
        case ExprKind::Member: {
            placeOf(e->a.get(), t, none);
            const int i = put(Code::PlaceField);
            at(i).dst = t;
            at(i).p = e;
            none.push_back(i);
            return;
        }
        default:
            none.push_back(put(Code::Jump));
            return;
        }
    }

    // An assignment used as a value (C, JavaScript): a variable takes it in place; any other target's
    // value is read first when the assignment is compound, then the value, then the store.
    void assignValue(const Expr* e, Operand dst, const TypeRef* type)
    {
        const Expr* target = e->a.get();
        const int mark = m_temps;
        if (isNamedVariable(target)) {
            const Operand r = operand(e->b.get());
            const int i = put(Code::AssignVar);
            at(i).dst = dst;
            at(i).type = type;
            at(i).a = r;
            at(i).p = e;
            m_temps = mark;
            return;
        }
        const size_t parts = e->flag ? evaluateParts(target) : m_parts.size();
        const Operand v = temp(newTemp());
        if (e->flag) {
            const Operand cur = temp(newTemp());
            into(target, cur, nullptr);
            const Operand r = operand(e->b.get());
            const int i = put(Code::Arith);
            at(i).op = e->op;
            at(i).js = e->jsStyle;
            at(i).dst = v;
            at(i).a = cur;
            at(i).b = r;
        } else {
            into(e->b.get(), v, nullptr);
        }
        storeValue(target, v);
        m_parts.resize(parts);
        if (dst.kind != Operand::None) {
            const int i = put(Code::Move);
            at(i).dst = dst;
            at(i).type = type;
            at(i).a = v;
        }
        m_temps = mark;
    }

    // ++/-- used as a value, or on anything but a variable of this routine's frame or module.
    void incDecValue(const Expr* e, Operand dst, const TypeRef* type)
    {
        const Expr* target = e->a.get();
        if (isNamedVariable(target)) {
            const int i = put(Code::IncValue);
            at(i).dst = dst;
            at(i).type = type;
            at(i).p = e;
            return;
        }
        const int mark = m_temps;
        const size_t parts = evaluateParts(target);
        const Operand cur = temp(newTemp());
        const Operand next = temp(newTemp());
        into(target, cur, nullptr);
        int i = put(Code::Arith);
        at(i).op = e->op;
        at(i).dst = next;
        at(i).a = cur;
        at(i).b = constant(Value(int64_t(1)));
        storeValue(target, next);
        m_parts.resize(parts);
        if (dst.kind != Operand::None) {
            i = put(Code::Move);
            at(i).dst = dst;
            at(i).type = type;
            at(i).a = e->flag ? next : cur;
        }
        m_temps = mark;
    }

    // A statement assigning to a target storeTo() does not take: a compound one reads the target first.
    void storeStmt(const Stmt* s)
    {
        const int mark = m_temps;
        const size_t parts = s->compound ? evaluateParts(s->target.get()) : m_parts.size();
        const Operand v = temp(newTemp());
        if (s->compound) {
            const Operand cur = temp(newTemp());
            into(s->target.get(), cur, nullptr);
            const Operand r = operand(s->a.get());
            const int i = put(Code::Arith);
            at(i).op = s->op;
            at(i).js = m_module->jsStyle;
            at(i).dst = v;
            at(i).a = cur;
            at(i).b = r;
        } else {
            into(s->a.get(), v, nullptr);
        }
        storeValue(s->target.get(), v);
        m_parts.resize(parts);
        m_temps = mark;
    }

    // ---- calls of built-in routines, host routines and methods, constructors; new ----------------------

    // Where a place for e that is no variable of this routine or module may be found while it runs
    // (an element, a field, another module's global): a var argument the compiled code cannot pass.
    bool placeFoundAtRun(const Expr* e) const
    {
        if (variable(e).kind != Operand::None)
            return false;
        switch (e->kind) {
        case ExprKind::Local:
        case ExprKind::Global:
        case ExprKind::Index:
        case ExprKind::Member:
            return true;
        case ExprKind::Call:
            return e->args.size() == 1 && e->a
                   && (e->a->kind == ExprKind::Local || e->a->kind == ExprKind::Global);
        default:
            return false;
        }
    }

    static bool isVarParam(const MethodInfo* m, size_t k)
    {
        return m->convertArgs && k < m->sig.params.size() && m->sig.params[k].byRef;
    }

    bool routineCall(const Expr* e, Operand dst, const TypeRef* type)
    {
        const Expr* callee = e->a.get();
        switch (callee->kind) {
        case ExprKind::BuiltinFunc:
            return builtinCall(e, dst, type);
        case ExprKind::HostRoutine:
            return hostRoutineCall(e, dst, type);
        case ExprKind::Member:
            if (callee->a->kind == ExprKind::ClassRef)
                return construct(callee->a->cls, callee->name, &e->args, dst, type);
            if (callee->a->kind == ExprKind::RecordTypeRef)
                return recordCreate(e, dst, type);
            return methodCall(e, dst, type);
        case ExprKind::ClassRef: {
            // a type cast: TNote(x)
            if (e->args.size() != 1)
                return fail(QStringLiteral("A type cast takes one value"));
            const int mark = m_temps;
            const Operand v = operand(e->args[0].get());
            const int i = put(Code::ClassCast);
            at(i).dst = dst.kind == Operand::None ? temp(newTemp()) : dst;
            at(i).type = type;
            at(i).a = v;
            at(i).p = callee->cls;
            m_temps = mark;
            return true;
        }
        default:
            return false;
        }
    }

    // Whether placeRef takes e: a variable, a field of one, an element of one at an index that is a
    // constant or a variable, and so on.
    bool placeable(const Expr* e) const
    {
        if (variable(e).kind != Operand::None)
            return true;
        if (e->kind == ExprKind::Member)
            return e->a && placeable(e->a.get());
        if (e->kind == ExprKind::Index && e->args.size() == 1 && e->a)
            return variable(e->a.get()).kind != Operand::None
                   || (e->a->kind == ExprKind::Member && placeable(e->a.get()));
        return false;
    }

    // t := a reference to the place of e as placeOf finds it; none when it has none (then,
    // when b is given, b says a variable is needed).
    void placeRef(const Expr* e, Operand t, const Builtin* b)
    {
        if (const Operand v = variable(e); v.kind != Operand::None) {
            const int i = put(Code::MakeRef);
            at(i).dst = t;
            at(i).a = v;
            return;
        }
        placeRef(e->a.get(), t, nullptr);
        auto refInstr = [&](Operand index) {
            const int i = put(e->kind == ExprKind::Member ? Code::RefField : Code::RefElement);
            at(i).dst = t;
            at(i).a = t;
            at(i).b = index;
            at(i).when = b != nullptr;
            at(i).p = e;
            at(i).q = b;
            return i;
        };
        // an index that is no constant or variable is evaluated only when there is an array
        const int check = e->kind == ExprKind::Index && !readsInPlace(e->args[0].get()) ? refInstr({}) : -1;
        const int mark = m_temps;
        refInstr(e->kind == ExprKind::Index ? operand(e->args[0].get()) : Operand{});
        if (check >= 0)
            jumpTo(check, here());
        m_temps = mark;
    }

    // A built-in routine: the arguments in order, a var argument as a reference to its place.
    bool builtinCall(const Expr* e, Operand dst, const TypeRef* type)
    {
        const Builtin* b = e->a->builtin;
        const size_t n = e->args.size();
        const int mark = m_temps;
        const int first = newTemps(n);
        for (size_t k = 0; k < n; ++k) {
            const Operand t = temp(first + static_cast<int>(k));
            if (k < 32 && (b->byRefMask & (1u << k)) && !placeable(e->args[k].get())) {
                // a place found on the way, or none: then a variable is needed
                std::vector<int> none;
                placeOf(e->args[k].get(), t, none);
                if (!none.empty()) {
                    const int over = put(Code::Jump);
                    for (const int j : none)
                        jumpTo(j, here());
                    fail(QStringLiteral("Variable required for '%1'").arg(QLatin1String(b->name)));
                    jumpTo(over, here());
                }
            } else if (k < 32 && (b->byRefMask & (1u << k))) {
                placeRef(e->args[k].get(), t, b);
            } else {
                into(e->args[k].get(), t, nullptr);
            }
        }
        const int i = put(Code::CallBuiltin);
        at(i).dst = dst;
        at(i).type = type;
        at(i).index = first;
        at(i).alt = static_cast<int32_t>(n);
        at(i).p = b;
        m_temps = mark;
        return true;
    }

    // A host routine or method known here, as callHost runs it: too many arguments fail before any is
    // evaluated; each argument converted as it is evaluated (a var argument: a reference to its place, or
    // a value that has none as it is), then the default values of the parameters left out, or the failure
    // for one that has none.
    void hostCall(const MethodInfo* m, Operand self, const std::vector<ExprPtr>& args, size_t firstArg, Operand dst,
                  const TypeRef* type)
    {
        const size_t given = args.size() > firstArg ? args.size() - firstArg : 0;
        const size_t count = m->convertArgs ? m->sig.params.size() : given;
        if (given > count) {
            fail(QStringLiteral("Too many actual parameters: '%1'").arg(m->sig.name));
            return;
        }
        const int mark = m_temps;
        const int first = newTemps(count);
        for (size_t k = 0; k < count; ++k) {
            const Operand t = temp(first + static_cast<int>(k));
            if (k >= given) {
                if (!m->sig.params[k].hasDefault) {
                    fail(QStringLiteral("Not enough actual parameters: '%1'").arg(m->sig.name));
                    m_temps = mark;
                    return;
                }
                const int i = put(Code::Move);
                at(i).dst = t;
                at(i).a = constant(m->sig.params[k].defaultValue);
                continue;
            }
            const Expr* a = args[firstArg + k].get();
            if (isVarParam(m, k)) {
                varArgInto(a, t);
                continue;
            }
            into(a, t, nullptr);
            if (m->convertArgs) {
                const int i = put(Code::Convert);
                at(i).dst = t;
                at(i).a = t;
                at(i).type = &m->sig.params[k].type;
            }
        }
        const int i = put(Code::CallHost);
        at(i).dst = dst;
        at(i).type = type;
        at(i).a = self;
        at(i).index = first;
        at(i).target = static_cast<int32_t>(count);
        at(i).p = m;
        m_temps = mark;
    }

    // A host routine; an accessor takes its object first, checked before the other arguments.
    bool hostRoutineCall(const Expr* e, Operand dst, const TypeRef* type)
    {
        const MethodInfo* m = e->a->method;
        if (!m->explicitSelf) {
            hostCall(m, {}, e->args, 0, dst, type);
            return true;
        }
        if (e->args.empty())
            return fail(QStringLiteral("Not enough actual parameters: '%1'").arg(m->sig.name));
        const int mark = m_temps;
        const Operand self = temp(newTemp());
        into(e->args[0].get(), self, nullptr);
        const int i = put(Code::SelfCheck);
        at(i).a = self;
        at(i).p = m;
        hostCall(m, self, e->args, 1, dst, type);
        m_temps = mark;
        return true;
    }

    // Class.Name(args) (args null: without parentheses) and new Class(args): the class's constructor, or
    // the method of that name, with the class as the receiver.
    bool construct(const ClassInfo* cls, const QString& name, const std::vector<ExprPtr>* args, Operand dst,
                   const TypeRef* type)
    {
        static const std::vector<ExprPtr> none;
        const std::vector<ExprPtr>& given = args ? *args : none;
        const MethodInfo* m = cls->findMethod(name.toLower());
        if (!m)
            return fail(QStringLiteral("Class %1 has no member '%2'").arg(cls->name, name));
        hostCall(m, constant(Value::classRef(cls)), given, 0, dst, type);
        return true;
    }

    // TRecord.Create(values): the fields in order, each converted as it is evaluated; values past the
    // fields are not evaluated.
    bool recordCreate(const Expr* e, Operand dst, const TypeRef* type)
    {
        const Expr* callee = e->a.get();
        const RecordType* record = callee->a->record;
        if (callee->lowerName != QLatin1String("create"))
            return fail(QStringLiteral("Unknown member '%1'").arg(callee->name));
        const size_t n = std::min(e->args.size(), record->fieldTypes.size());
        const int mark = m_temps;
        const int first = newTemps(n);
        for (size_t k = 0; k < n; ++k) {
            const Operand t = temp(first + static_cast<int>(k));
            into(e->args[k].get(), t, nullptr);
            const int i = put(Code::Convert);
            at(i).dst = t;
            at(i).a = t;
            at(i).type = &record->fieldTypes[k];
        }
        newInstr(NewRecord, record, first, n, dst, type);
        m_temps = mark;
        return true;
    }

    enum NewKind : int32_t { NewRecord, NewDate, NewArray };

    void newInstr(NewKind kind, const RecordType* record, int first, size_t n, Operand dst, const TypeRef* type)
    {
        const int i = put(Code::NewValue);
        at(i).dst = dst.kind == Operand::None ? temp(newTemp()) : dst;
        at(i).type = type;
        at(i).target = kind;
        at(i).index = first;
        at(i).alt = static_cast<int32_t>(n);
        at(i).q = record;
    }

    // new T(args): a host class's constructor; a record (the fields as given), a Date, an Array.
    bool newValue(const Expr* e, Operand dst, const TypeRef* type)
    {
        const Expr* what = e->a.get();
        if (what->kind == ExprKind::ClassRef)
            return construct(what->cls, QStringLiteral("Create"), &e->args, dst, type);
        NewKind kind;
        size_t n = e->args.size();
        const RecordType* record = nullptr;
        if (what->kind == ExprKind::RecordTypeRef) {
            kind = NewRecord;
            record = what->record;
            n = std::min(n, record->fieldTypes.size());
        } else if (what->kind == ExprKind::Literal && what->literal.isString()
                   && what->literal.stringValue() == QLatin1String("Date")) {
            kind = NewDate;
        } else if (what->kind == ExprKind::Name && what->name == QLatin1String("Array")) {
            kind = NewArray;
        } else {
            return fail(QStringLiteral("'new' needs a class"));
        }
        const int mark = m_temps;
        const int first = argsIntoTemps(e->args, n);
        newInstr(kind, record, first, n, dst, type);
        m_temps = mark;
        return true;
    }

    // obj.Name(args): the object first, then how the call goes: a live host object's method checks the
    // count and takes the arguments one by one as its parameters ask; on anything else the member's rules
    // say what is done before the arguments and what each of them is taken for.
    bool methodCall(const Expr* e, Operand dst, const TypeRef* type)
    {
        const Expr* callee = e->a.get();
        const size_t n = e->args.size();
        const int mark = m_temps;
        const Operand obj = temp(newTemp());
        into(callee->a.get(), obj, nullptr);
        const Operand how = temp(newTemps(2)); // how the call goes, and the value it holds
        const int first = newTemps(n);
        const int prep = put(Code::MethodPrep);
        at(prep).dst = dst;
        at(prep).type = type;
        at(prep).a = obj;
        at(prep).b = how;
        at(prep).alt = static_cast<int32_t>(n);
        at(prep).p = callee;
        for (size_t k = 0; k < n; ++k) {
            const Expr* a = e->args[k].get();
            const Operand t = temp(first + static_cast<int>(k));
            const Operand v = variable(a);
            if (v.kind == Operand::None && placeFoundAtRun(a)) {
                // a method's var parameter takes the place of an element or a field (the value where it has
                // none); any other parameter what lies there
                placeOrValue(a, t);
            } else if (v.kind == Operand::None) {
                into(a, t, nullptr);
            }
            const int i = put(Code::MethodArg);
            at(i).dst = t;
            at(i).a = obj;
            at(i).b = v;
            at(i).index = static_cast<int32_t>(k);
            at(i).alt = how.index;
            at(i).p = callee;
        }
        const int i = put(Code::CallMethod);
        at(i).dst = dst;
        at(i).type = type;
        at(i).a = obj;
        at(i).b = how;
        at(i).index = first;
        at(i).alt = static_cast<int32_t>(n);
        at(i).p = callee;
        jumpTo(prep, here());
        m_temps = mark;
        return true;
    }

    // C's && and || give a Boolean; JavaScript's give the operand that decided.
    void shortCircuit(const Expr* e, Operand dst, const TypeRef* type)
    {
        const int mark = m_temps;
        const bool isAnd = e->op == Op::LogAnd || e->op == Op::JsAnd;
        if (e->op == Op::JsAnd || e->op == Op::JsOr) {
            const Operand t = temp(newTemp());
            into(e->a.get(), t, nullptr);
            int i = put(Code::JumpIf);
            at(i).a = t;
            at(i).when = !isAnd;
            into(e->b.get(), t, nullptr);
            jumpTo(i, here());
            if (dst.kind != Operand::None) {
                i = put(Code::Move);
                at(i).dst = dst;
                at(i).type = type;
                at(i).a = t;
            }
            m_temps = mark;
            return;
        }
        // and: false as soon as a side is false; or: true as soon as a side is true
        const int first = jumpOn(e->a.get(), !isAnd);
        const int second = jumpOn(e->b.get(), !isAnd);
        const Operand out = dst.kind == Operand::None ? temp(newTemp()) : dst;
        int i = put(Code::Move);
        at(i).dst = out;
        at(i).type = type;
        at(i).a = constant(Value(isAnd));
        const int over = put(Code::Jump);
        jumpTo(first, here());
        jumpTo(second, here());
        i = put(Code::Move);
        at(i).dst = out;
        at(i).type = type;
        at(i).a = constant(Value(!isAnd));
        jumpTo(over, here());
        m_temps = mark;
    }

    // A jump taken when the truth of e is 'when'; its target is set later.
    int jumpIfNot(const Expr* e) { return jumpOn(e, false); }

    // The continue point of a loop.
    int continuePoint() { return here(); }

    int jumpOn(const Expr* e, bool when)
    {
        const int mark = m_temps;
        int i;
        if (e->kind == ExprKind::Binary && isComparison(e->op)) {
            const auto [l, r] = operands(e->a.get(), e->b.get());
            i = put(Code::JumpIfCmp);
            at(i).op = e->op;
            at(i).js = e->jsStyle;
            at(i).a = l;
            at(i).b = r;
        } else {
            const Operand a = operand(e);
            i = put(Code::JumpIf);
            at(i).a = a;
        }
        at(i).when = when;
        m_temps = mark;
        return i;
    }

    void jumpTo(int from, int to) { at(from).target = to; }

    void loopEnd(Loop& loop, int continueAt, int breakAt)
    {
        for (int i : loop.continues)
            at(i).target = continueAt;
        for (int i : loop.breaks)
            at(i).target = breakAt;
    }

    // var op= value, with texts appended in place.
    void update(const Expr* target, Op op, const Expr* value, bool js)
    {
        const int mark = m_temps;
        const Operand r = operand(value);
        const int i = put(Code::UpdateVar);
        at(i).op = op;
        at(i).js = js;
        at(i).dst = variable(target);
        at(i).type = typeOf(target);
        at(i).a = r;
        at(i).p = target;
        m_temps = mark;
    }

    // The length of a chain S + X + Y ... that starts with the target; 0 when it is none.
    static int chainLength(const Expr* target, const Expr* value)
    {
        int n = 0;
        const Expr* e = value;
        while (e->kind == ExprKind::Binary && isAppendOp(e->op)) {
            ++n;
            e = e->a.get();
        }
        return n > 0 && sameVariable(e, target) ? n : 0;
    }

    // Where placeOf finds no place for e, so e's value is all an assignment through it needs.
    static bool noPlace(const Expr* e)
    {
        switch (e->kind) {
        case ExprKind::Local:
        case ExprKind::Global:
            return false;
        case ExprKind::Member:
            return noPlace(e->a.get());
        case ExprKind::Index:
            return e->args.size() != 1 || !e->a || (e->a->kind == ExprKind::Member && noPlace(e->a.get()));
        case ExprKind::Call:
            return e->args.size() != 1 || !e->a || (e->a->kind != ExprKind::Local && e->a->kind != ExprKind::Global);
        default:
            return true;
        }
    }

    // target := value for a member or an element, in the order of a store: the value, then the
    // object, then the index. False when the target is none this takes.
    bool storeTo(const Expr* target, const Expr* value)
    {
        const int mark = m_temps;
        if (target->kind == ExprKind::Member) {
            const Expr* obj = target->a.get();
            const Operand var = variable(obj);
            if (var.kind == Operand::None && !noPlace(obj))
                return false;
            Operand v, o = var;
            if (var.kind == Operand::None) {
                v = temp(newTemp());
                into(value, v, nullptr);
                o = temp(newTemp());
                into(obj, o, nullptr);
            } else {
                v = operand(value);
            }
            const int i = put(Code::SetMember);
            at(i).a = o;
            at(i).b = v;
            at(i).p = target;
            m_temps = mark;
            return true;
        }
        if ((target->kind != ExprKind::Index && target->kind != ExprKind::Call) || target->args.size() != 1
            || !target->a)
            return false;
        const Expr* base = target->a.get();
        const Expr* index = target->args[0].get();
        if (const Operand var = variable(base); var.kind != Operand::None) {
            const auto [v, k] = operands(value, index);
            const int i = put(Code::SetElement);
            at(i).dst = var;
            at(i).a = k;
            at(i).b = v;
            m_temps = mark;
            return true;
        }
        if (base->kind != ExprKind::Member || !readsInPlace(index))
            return false;
        const Operand obj = variable(base->a.get());
        if (obj.kind == Operand::None)
            return false;
        const Operand v = operand(value);
        const int i = put(Code::SetIndexedMember);
        at(i).dst = obj;
        at(i).a = operand(index);
        at(i).b = v;
        at(i).p = base;
        m_temps = mark;
        return true;
    }

    // Pascal/Basic and/or: a Boolean left side that decides is the value; else both sides combine.
    void andOr(const Expr* e, Operand dst, const TypeRef* type)
    {
        const int mark = m_temps;
        const Operand out = dst.kind == Operand::None ? temp(newTemp()) : dst;
        const Operand l = temp(newTemp());
        into(e->a.get(), l, nullptr);
        const int decide = put(Code::AndOr);
        at(decide).op = e->op;
        at(decide).dst = out;
        at(decide).type = type;
        at(decide).a = l;
        const Operand r = operand(e->b.get());
        const int i = put(Code::AndOrRight);
        at(i).op = e->op;
        at(i).dst = out;
        at(i).type = type;
        at(i).a = l;
        at(i).b = r;
        jumpTo(decide, here());
        m_temps = mark;
    }

    // case/Select Case/switch: the arms' values are tested in turn, then the chosen arm runs (a switch
    // runs on into the next arms until a break).
    void caseStmt(const Stmt* s)
    {
        const Operand sel = temp(newTemp());
        into(s->a.get(), sel, nullptr);
        std::vector<std::vector<int>> hits(s->arms.size());
        int fallback = -1;
        for (size_t k = 0; k < s->arms.size(); ++k) {
            const CaseArm& arm = s->arms[k];
            if (arm.isDefault) {
                fallback = static_cast<int>(k);
                continue;
            }
            for (size_t v = 0; v < arm.values.size(); ++v) {
                const int mark = m_temps;
                int i;
                if (arm.rangeHigh[v]) {
                    const auto [low, high] = operands(arm.values[v].get(), arm.rangeHigh[v].get());
                    i = put(Code::CaseRange);
                    at(i).b = low;
                    at(i).dst = high;
                } else {
                    const Operand value = operand(arm.values[v].get());
                    i = put(Code::CaseEq);
                    at(i).b = value;
                }
                at(i).a = sel;
                at(i).js = m_module->jsStyle;
                hits[k].push_back(i);
                m_temps = mark;
            }
        }
        const int none = put(Code::Jump);
        std::vector<int> ends;
        if (s->flag) {
            pushLoop(true);
        }
        for (size_t k = 0; k < s->arms.size(); ++k) {
            for (const int i : hits[k])
                jumpTo(i, here());
            if (static_cast<int>(k) == fallback)
                jumpTo(none, here());
            stmt(s->arms[k].body.get());
            if (!s->flag)
                ends.push_back(put(Code::Jump));
        }
        if (fallback < 0)
            jumpTo(none, here());
        for (const int i : ends)
            jumpTo(i, here());
        if (s->flag) {
            loopEnd(m_loops.back(), -1, here());
            m_loops.pop_back();
        }
    }

    // For In (keys or, with 'of', values) and Basic's For Each: the items are fixed when the loop starts,
    // a collection's are counted afresh at every pass.
    void forEach(const Stmt* s)
    {
        const int state = newTemp();
        newTemp();
        newTemp();
        const int mark = m_temps;
        const Operand container = operand(s->a.get());
        const int prep = put(Code::IterPrep);
        at(prep).a = container;
        at(prep).index = state;
        at(prep).p = s;
        m_temps = mark;
        const int cont = here();
        const int next = put(Code::IterNext);
        at(next).dst = variable(s->target.get());
        if (at(next).dst.kind != Operand::None)
            at(next).type = typeOf(s->target.get());
        at(next).index = state;
        at(next).p = s;
        pushLoop();
        stmt(s->body.get());
        m_line = s->line;
        jumpTo(put(Code::Jump), cont);
        const int exit = here();
        jumpTo(next, exit);
        // the items go once the loop ends
        const int clear = put(Code::Move);
        at(clear).dst = temp(state);
        at(clear).a = constant(Value());
        loopEnd(m_loops.back(), cont, exit);
        m_loops.pop_back();
    }

    // A var argument into t: a reference to a variable; an element or field as a place, or as its value
    // when it turns out to have none; any other expression as its value.
    void varArgInto(const Expr* a, Operand t)
    {
        if (const Operand v = variable(a); v.kind != Operand::None) {
            const int i = put(Code::MakeRef);
            at(i).dst = t;
            at(i).a = v;
        } else if (placeFoundAtRun(a)) {
            placeOrValue(a, t);
        } else {
            into(a, t, nullptr);
        }
    }

    // A numeric For's start, end and step, worked out in turn into three new temporaries; the first's index.
    int forBounds(const Stmt* s)
    {
        const int first = newTemp();
        newTemp();
        newTemp();
        into(s->a.get(), temp(first), nullptr);
        into(s->b.get(), temp(first + 1), nullptr);
        if (s->c) {
            into(s->c.get(), temp(first + 2), nullptr);
        } else {
            const int i = put(Code::Move);
            at(i).dst = temp(first + 2);
            at(i).a = constant(Value(int64_t(s->flag ? -1 : 1)));
        }
        return first;
    }

    // A numeric For counting in a registered variable: each round's value goes through its setter as a
    // real number and is read back through its getter after the body, which may have changed it.
    void forThroughSetter(const Stmt* s)
    {
        const int first = forBounds(s);
        const int prep = put(Code::ForPrepSet);
        at(prep).index = first;
        at(prep).p = s->target.get();
        const int body = here();
        pushLoop();
        stmt(s->body.get());
        m_line = s->line;
        const int cont = continuePoint();
        const int next = put(Code::ForNextSet);
        at(next).index = first;
        at(next).p = s->target.get();
        jumpTo(next, body);
        jumpTo(prep, here());
        loopEnd(m_loops.back(), cont, here());
        m_loops.pop_back();
    }

    // S := S + X + Y ... with S a text: the pieces evaluated in turn, then appended where S lies; the
    // ordinary arithmetic when S holds no text.
    void appendChain(const Expr* target, const Expr* value, int n)
    {
        const int mark = m_temps;
        const Operand var = variable(target);
        const int first = newTemp();
        for (int k = 0; k < n; ++k)
            newTemp();
        const int start = put(Code::AppendStart);
        at(start).dst = var;
        at(start).index = first;
        // the leftmost piece first; the rightmost lies in the first temporary, as appendPieces takes them
        std::vector<const Expr*> steps;
        for (const Expr* e = value; static_cast<int>(steps.size()) < n; e = e->a.get())
            steps.push_back(e);
        for (int k = n - 1; k >= 0; --k)
            into(steps[static_cast<size_t>(k)]->b.get(), temp(first + 1 + k), nullptr);
        const int end = put(Code::AppendEnd);
        at(end).dst = var;
        at(end).index = first;
        at(end).alt = n;
        at(end).p = value;
        at(end).q = target;
        const int over = put(Code::Jump);
        jumpTo(start, here());
        into(value, var, typeOf(target));
        jumpTo(over, here());
        m_temps = mark;
    }

    void exprStmt(const Stmt* s)
    {
        const Expr* e = s->a.get();
        if (e->kind == ExprKind::Assign && variable(e->a.get()).kind != Operand::None) {
            const Expr* target = e->a.get();
            if (e->flag) {
                update(target, e->op, e->b.get(), e->jsStyle);
                return;
            }
            const int n = chainLength(target, e->b.get());
            if (n == 1 && readsInPlace(e->b->b.get())) {
                update(target, e->b->op, e->b->b.get(), e->b->jsStyle);
                return;
            }
            if (n == 0) {
                into(e->b.get(), variable(target), typeOf(target));
                return;
            }
            if (n > 32) {
                into(e, {}, nullptr);
                return;
            }
            appendChain(target, e->b.get(), n);
            return;
        }
        if (e->kind == ExprKind::Assign && !e->flag && storeTo(e->a.get(), e->b.get()))
            return;
        if (e->kind == ExprKind::IncDec && variable(e->a.get()).kind != Operand::None) {
            const int i = put(Code::IncVar);
            at(i).dst = variable(e->a.get());
            at(i).type = typeOf(e->a.get());
            at(i).p = e;
            return;
        }
        into(e, {}, nullptr);
    }

    void assignStmt(const Stmt* s)
    {
        const Expr* target = s->target.get();
        const Expr* value = s->a.get();
        const Operand var = variable(target);
        if (var.kind == Operand::None || (target->kind == ExprKind::Global && target->module != m_module)) {
            if (s->compound || !storeTo(target, value))
                storeStmt(s);
            return;
        }
        if (s->compound) {
            update(target, s->op, value, m_module->jsStyle);
            return;
        }
        const int n = chainLength(target, value);
        if (n == 1) {
            update(target, value->op, value->b.get(), m_module->jsStyle);
            return;
        }
        if (n > 32) {
            into(value, var, typeOf(target));
            return;
        }
        if (n > 1) {
            appendChain(target, value, n);
            return;
        }
        const int mark = m_temps;
        into(value, var, typeOf(target));
        m_temps = mark;
    }

    void stmt(const Stmt* s)
    {
        m_line = s->line;
        const int mark = m_temps;
        switch (s->kind) {
        case StmtKind::Block:
            if (m_guarded) {
                guardedBlock(s);
                break;
            }
            for (const StmtPtr& c : s->stmts)
                stmt(c.get());
            break;
        case StmtKind::OnError:
            at(put(Code::OnErrorSet)).p = s;
            break;
        case StmtKind::Empty:
            break;
        case StmtKind::ExprStmt:
            exprStmt(s);
            break;
        case StmtKind::Assign:
            assignStmt(s);
            break;
        case StmtKind::If: {
            const int skip = jumpIfNot(s->a.get());
            stmt(s->body.get());
            if (s->elseBody) {
                const int over = put(Code::Jump);
                jumpTo(skip, here());
                stmt(s->elseBody.get());
                jumpTo(over, here());
            } else {
                jumpTo(skip, here());
            }
            break;
        }
        case StmtKind::While: {
            // the condition is tested again at the bottom, so a round takes one jump
            const int exit = jumpIfNot(s->a.get());
            const int body = here();
            pushLoop();
            stmt(s->body.get());
            m_line = s->line;
            const int cont = continuePoint();
            jumpTo(jumpOn(s->a.get(), true), body);
            jumpTo(exit, here());
            loopEnd(m_loops.back(), cont, here());
            m_loops.pop_back();
            break;
        }
        case StmtKind::DoWhile: {
            const int top = here();
            pushLoop();
            stmt(s->body.get());
            const int cont = continuePoint();
            m_line = s->a->line;
            // repeat ... until cond: round again while it is false; do ... while cond: while it is true
            jumpTo(jumpOn(s->a.get(), !s->flag), top);
            loopEnd(m_loops.back(), cont, here());
            m_loops.pop_back();
            break;
        }
        case StmtKind::CFor: {
            if (s->init)
                stmt(s->init.get());
            m_line = s->line;
            const int exit = s->a ? jumpIfNot(s->a.get()) : -1;
            const int body = here();
            pushLoop();
            stmt(s->body.get());
            m_line = s->line;
            const int cont = continuePoint();
            if (s->step)
                stmt(s->step.get());
            m_line = s->line;
            if (s->a) {
                const int test = jumpOn(s->a.get(), true);
                jumpTo(test, body);
                if (test == cont + 1 && at(cont).code == Code::IncVar && at(test).code == Code::JumpIfCmp) {
                    // i++ and i < n in one instruction
                    Instr& step = at(cont);
                    const Instr& cmp = at(test);
                    step.code = Code::IncJumpIfCmp;
                    step.index = step.line;
                    step.line = cmp.line;
                    step.op = cmp.op;
                    step.js = cmp.js;
                    step.when = cmp.when;
                    step.a = cmp.a;
                    step.b = cmp.b;
                    step.target = cmp.target;
                    step.inHand = step.a.kind == step.dst.kind && step.a.index == step.dst.index
                                  && step.b.kind == Operand::Const
                                  && m_chunk->consts[static_cast<size_t>(step.b.index)].isInt();
                    m_chunk->code.pop_back();
                }
            } else {
                jumpTo(put(Code::Jump), body);
            }
            if (exit >= 0)
                jumpTo(exit, here());
            loopEnd(m_loops.back(), cont, here());
            m_loops.pop_back();
            break;
        }
        case StmtKind::For: {
            Operand var = variable(s->target.get());
            if (s->target->kind == ExprKind::RegVar) {
                forThroughSetter(s);
                break;
            }
            if (var.kind == Operand::None) {
                if (s->target->kind != ExprKind::Global) {
                    // no variable to count in: the bounds are worked out, then the loop fails
                    into(s->a.get(), {}, nullptr);
                    into(s->b.get(), {}, nullptr);
                    if (s->c)
                        into(s->c.get(), {}, nullptr);
                    fail(QStringLiteral("Left side cannot be assigned to"));
                    break;
                }
                // another module's global: the loop goes through a reference to it
                var = temp(newTemp());
                const int i = put(Code::RefGlobal);
                at(i).dst = var;
                at(i).p = s->target.get();
            }
            const bool viaRef = var.kind == Operand::Temp;
            const int first = forBounds(s);
            const int prep = put(viaRef ? Code::ForPrepAt : Code::ForPrep);
            at(prep).dst = var;
            at(prep).type = typeOf(s->target.get());
            at(prep).index = first;
            at(prep).p = s;
            const int body = here();
            pushLoop();
            stmt(s->body.get());
            m_line = s->line;
            const int cont = continuePoint();
            const int next = put(viaRef ? Code::ForNextAt : Code::ForNext);
            at(next).dst = var;
            at(next).type = typeOf(s->target.get());
            at(next).index = first;
            at(next).p = s;
            jumpTo(next, body);
            jumpTo(prep, here());
            loopEnd(m_loops.back(), cont, here());
            m_loops.pop_back();
            break;
        }
        case StmtKind::VarDecl: {
            const Expr* target = s->target.get();
            const Operand var = variable(target);
            const Value zero = zeroValue(s->type);
            if (var.kind == Operand::None || s->type.kind == TypeRef::Kind::Array
                || (!s->a && !(zero.isNil() || zero.isBool() || zero.isNumber() || zero.isString()))) {
                // arrays and records are made afresh each time; an array's initial items are filled up
                const Operand init = s->a ? operand(s->a.get()) : Operand{};
                const int i = put(Code::DeclVar);
                at(i).a = init;
                at(i).dst = var;
                if (var.kind != Operand::None)
                    at(i).type = typeOf(target);
                at(i).p = s;
                break;
            }
            if (s->a) {
                into(s->a.get(), var, typeOf(target));
                break;
            }
            const int i = put(Code::Move);
            at(i).dst = var;
            at(i).type = typeOf(target);
            at(i).a = constant(zero);
            break;
        }
        case StmtKind::Return: {
            if (!m_regions.empty()) {
                // The value is in hand before finally bodies run on the way out: in the result variable,
                // which they may change, or in a temporary, which routines they call cannot take.
                if (s->a && m_fn && m_fn->resultSlot >= 0) {
                    const Operand v = operand(s->a.get());
                    at(put(Code::SetResult)).a = v;
                } else if (s->a) {
                    const Operand v = temp(newTemp());
                    into(s->a.get(), v, nullptr);
                    leaveRegions(0);
                    at(put(Code::Return)).a = v;
                    break;
                }
                leaveRegions(0);
                put(Code::Leave);
                break;
            }
            if (!s->a) {
                put(Code::Leave);
                break;
            }
            const Operand v = operand(s->a.get());
            const int i = put(Code::Return);
            at(i).a = v;
            break;
        }
        case StmtKind::Break:
        case StmtKind::Continue:
            jumpOut(s->kind);
            break;
        case StmtKind::Try:
            tryStmt(s);
            break;
        case StmtKind::Case:
            caseStmt(s);
            break;
        case StmtKind::ForIn:
        case StmtKind::ForEach:
            forEach(s);
            break;
        case StmtKind::Raise: {
            const Operand v = s->a ? operand(s->a.get()) : Operand{};
            at(put(Code::Raise)).a = v;
            break;
        }
        }
        m_temps = mark;
    }

    Module* m_module;
    Function* m_fn;
    std::shared_ptr<Chunk> m_chunk;
    std::vector<Loop> m_loops;
    std::vector<Region> m_regions;
    const Stmt* m_body = nullptr;
    bool m_guarded = false;
    std::vector<bool> m_refSlots;
    int m_temps = 0;
    int m_line = 0;
    // The parts of the targets being updated, evaluated once already (see evaluateParts).
    std::vector<std::pair<const Expr*, Operand>> m_parts;
    // The registered objects with a temporary of their own, and the place on the stack of temporaries
    // each was last taken at (-1: not yet).
    std::vector<std::pair<int, int>> m_objectTemps;
};

} // namespace

std::shared_ptr<Chunk> compileChunk(Module* module, Function* fn)
{
    const Stmt* body = fn ? fn->body.get() : module->main.get();
    if (!body)
        return nullptr;
    std::shared_ptr<Chunk> chunk = Compiler(module, fn).compile(body);
    if (chunk && fn) {
        chunk->zeros.resize(fn->slotTypes.size());
        chunk->plainZero.resize(fn->slotTypes.size());
        for (size_t i = fn->params.size(); i < fn->slotTypes.size(); ++i) {
            const Value z = zeroValue(fn->slotTypes[i]);
            chunk->plainZero[i] = z.isNil() || z.isBool() || z.isNumber() || z.isString();
            if (chunk->plainZero[i])
                chunk->zeros[i] = z;
        }
    }
    return chunk;
}

} // namespace script
