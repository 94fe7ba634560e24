// The dispatch loop of the compiled form, over the interpreter's state (frame, module, routine), and
// the steps it calls out of the loop.
#include "Builtins.h"
#include "Bytecode.h"
#include "Interpreter.h"
#include "InterpreterSupport.h"

namespace script {

// Calls a host method's thunk directly with a context built from self, the argument pointers, the
// count and the scripter, then brings the result to the method's declared type. A method with no
// thunk yields an empty Value rather than failing.
Value Interpreter::readHost(const MethodInfo* m, const Value& self, Value* const* argv, int argc)
{
    // A stop requested before the call is outside the try blocks, so it is thrown as it is and
    // never goes through hostFailed.
    checkStop();
    CallContext ctx{self, argv, argc, &m_scripter};
    // the result is made where the caller takes it; what the host throws becomes a run error
    Value r = [&]() __attribute__((always_inline)) {
        try {
            return m->thunk ? m->thunk(ctx) : Value();
        } catch (...) {
            hostFailed(m);
        }
    }();
    // A stop requested while the host ran is caught here and passed to hostFailed, just as an
    // exception thrown by the host itself is.
    try {
        checkStop();
    } catch (...) {
        hostFailed(m);
    }
    // The result is changed in place to what the method declares, so callers get the declared kind
    // whatever the thunk built.
    asDeclaredResult(r, *m);
    return r;
}

// Reads the registered object at index through its get callback; an entry without a callback reads
// as null, never as an error.
Value Interpreter::objectValue(int index) const
{
    const ScripterObject& o = m_objects[static_cast<size_t>(index)];
    return o.get ? o.get() : Value::null();
}

// Reads base.member. The shortcut needs all of these: the handle has a class, it equals the class
// cached on the expression, a property is cached, it has a getter, it takes no indexes, and the
// handle is alive. Anything else, including every non-object, goes through memberOf.
Value Interpreter::memberRead(const Value& base, const Expr* e)
{
    // a property of a live host object whose class this member has met already: straight to its getter
    if (base.isObject()) {
        const ObjectHandle* h = base.handle();
        const PropertyInfo* p = e->cacheProperty;
        // plainAccessor decides whether the getter runs through readHost's direct thunk call or
        // through the general invokeHost.
        if (h->cls && h->cls == e->cacheClass && p && p->getter && p->sig.params.empty() && h->alive()) [[likely]]
            return plainAccessor(p->getter) ? readHost(p->getter, base, nullptr, 0) : invokeHost(p->getter, base, nullptr, 0);
    }
    return memberOf(base, e);
}

// Reads member(index) for GetIndexed and GetObjectIndexed. An indexed property of a host object is
// read through its getter, with the index as its one argument. For a call, memberCall is set and
// an empty value is returned, so the loop jumps to the general member call. Otherwise the member's
// value is read and then indexed.
Value Interpreter::indexedRead(const Value& obj, const Value& index, const Expr* member, bool call, bool& memberCall)
{
    if (obj.isObject()) {
        // a live object whose class this member has met already needs no look-up
        const ObjectHandle* h = obj.handle();
        // liveClass is asked only when the cached class doesn't match or the handle is no longer
        // alive; the class it returns replaces the cache below.
        const ClassInfo* cls = h->cls && h->cls == member->cacheClass && h->alive() ? h->cls : liveClass(obj, member->name);
        // The cache keeps at most one of property and method: a property found hides a method with
        // the same lower-cased name, so cacheMethod is null whenever cacheProperty is set.
        if (member->cacheClass != cls) {
            member->cacheProperty = cls->findProperty(member->lowerName);
            member->cacheMethod = member->cacheProperty ? nullptr : cls->findMethod(member->lowerName);
            member->cacheClass = cls;
        }
        // Only a property with parameters is served here; a plain property falls through to the
        // member-then-element path further down.
        if (const PropertyInfo* p = member->cacheProperty; p && !p->sig.params.empty()) {
            if (!p->getter)
                throw RunError(QStringLiteral("Property '%1' cannot be read").arg(member->name));
            // A single index can serve only a property with exactly one parameter, so any other
            // count is an error before the getter runs.
            if (p->sig.params.size() != 1)
                throw RunError(QStringLiteral("Wrong number of indexes for '%1'").arg(member->name));
            const TypeRef& type = p->sig.params[0].type;
            // An integer that fits 32 bits goes to an Int parameter as it is. Anything else goes
            // through convertTo, for example 5000000000 for an Int parameter, or 3 for a Float
            // one.
            Value arg = index.isInt() && fits32(index.intValue()) && type.kind == TypeRef::Kind::Int
                            ? Value(index.intValue())
                            : convertTo(index, type);
            Value* argv[1] = {&arg};
            return plainAccessor(p->getter) ? readHost(p->getter, obj, argv, 1) : invokeHost(p->getter, obj, argv, 1);
        }
    }
    // For a call the parenthesised value is an argument, not an element. The empty value returned
    // here is dropped by the loop, which jumps to the member call instead.
    if (call) {
        memberCall = true;
        return Value();
    }
    // an ordinary member whose value is indexed
    const Value c = memberOf(obj, member);
    return elementOf(c, index);
}

// Compiles a routine at most once. codeTried is set first, so a compile that yields no chunk is
// not tried again. The call plan is laid down only on a chunk that was produced. Returns null when
// there is none.
const Chunk* Interpreter::compileFor(Function* fn)
{
    fn->codeTried = true;
    fn->code = compileChunk(fn->module, fn);
    if (fn->code)
        planCalls(fn, *fn->code);
    return fn->code.get();
}

// Prepares a chunk for CallScript's inline path. It shortcuts jumps to Leave, marks whether the
// chunk can be entered directly, records how each integer argument enters, and decides whether the
// frame can be filled from a short list of start values.
void Interpreter::planCalls(const Function* fn, Chunk& chunk)
{
    // a jump to the routine's end leaves at once (a loop's jump back keeps its stop check)
    for (Instr& in : chunk.code) {
        // Rewriting saves one dispatch, since the jump and the Leave it lands on would run one
        // after the other. A jump carrying a stop check is left as it is.
        if (in.code == Code::Jump && !in.stop && in.target >= 0
            && chunk.code[static_cast<size_t>(in.target)].code == Code::Leave) {
            in.code = Code::Leave;
            in.target = -1;
        }
    }
    // CallScript enters a direct chunk inline. A routine with captured variables or boxed slots is
    // always called through callPrepared instead.
    chunk.direct = fn->captures.empty() && fn->boxedSlots.empty();
    // One entry per parameter tells CallScript how an integer argument enters. IntAsIs copies any
    // integer (a type that isn't simple). IntFits32 copies one that fits 32 bits (an Int
    // parameter). IntConverts always goes through fillArg (by-reference parameters and the other
    // simple types).
    for (const Param& p : fn->params) {
        const bool simple = isSimple(p.type);
        chunk.intArgs.push_back(p.byRef        ? Chunk::IntConverts
                                : !simple      ? Chunk::IntAsIs
                                : p.type.kind == TypeRef::Kind::Int ? Chunk::IntFits32
                                                                    : Chunk::IntConverts);
    }
    // A plain frame needs every non-parameter slot to have a plain zero value. The first slot
    // lacking one, or lying past zeros, turns the plain frame off and drops the start values
    // gathered so far, so CallScript falls back to fillFrame.
    chunk.plainFrame = true;
    for (size_t i = fn->params.size(); i < static_cast<size_t>(fn->slotCount); ++i) {
        if (i >= chunk.zeros.size() || !chunk.plainZero[i]) {
            chunk.plainFrame = false;
            chunk.startValues.clear();
            return;
        }
        // Empty zero values are left out; CallScript assigns only the listed slots, after the
        // arguments.
        if (!chunk.zeros[i].isEmpty())
            chunk.startValues.emplace_back(static_cast<int32_t>(i), chunk.zeros[i]);
    }
}

// Runs a routine's compiled chunk on temporaries the caller provides, so runChunk takes none from
// the arena. codeOf's result is dereferenced, so it must yield a chunk here.
void Interpreter::runBody(Function* fn, Value* temps)
{
    runChunk(*codeOf(fn), temps);
}

// Compiles a module's main code on its first run only, with no routine (a null function), and runs
// the kept chunk on later runs.
void Interpreter::runMain(Module* m)
{
    if (!m->mainCodeTried) {
        m->mainCodeTried = true;
        m->mainCode = compileChunk(m, nullptr);
    }
    runChunk(*m->mainCode);
}

namespace {

// Relies on the comparison operators lying together in Op from Eq to Ge, so one range test covers
// all of them.
bool isComparisonOp(Op op)
{
    return op >= Op::Eq && op <= Op::Ge;
}

} // namespace

// Runs a chunk as one dispatch loop. Calls between script routines with direct chunks don't
// recurse: they push a CompiledCall and switch frame, temporaries, constants and code in place,
// and Return or Leave switches back. A RunError caught around the inner loop resumes at the last
// handler this loop set up, after unwinding to that handler's call level. Without one, everything
// this loop pushed is dropped and the error goes on to the caller.
void Interpreter::runChunk(const Chunk& chunk, Value* givenTemps)
{
    // Given temporaries mean nothing is allocated. The guard gives back only what was taken from
    // the arena here, on every exit, exceptions included.
    const size_t tempCount = givenTemps ? 0 : static_cast<size_t>(chunk.temps);
    size_t savedChunk = 0, savedUsed = 0;
    Value* const ownTemps = tempCount ? m_arena.alloc(tempCount, savedChunk, savedUsed) : nullptr;
    struct TempGuard {
        FrameArena& arena;
        Value* temps;
        size_t n, chunk, used;
        ~TempGuard()
        {
            if (temps)
                arena.release(temps, n, chunk, used);
        }
    } tempGuard{m_arena, ownTemps, tempCount, savedChunk, savedUsed};
    Value* temps = givenTemps ? givenTemps : ownTemps;
    // frame starts as the interpreter's frame pointer. globals and consts are cached as raw
    // pointers, so they must be set again, with rebase, whenever the module or chunk changes.
    Value* frame = m_fp;
    Value* globals = m_module->globalValues.data();
    const Value* consts = chunk.consts.data();
    const Instr* code = chunk.code.data();
    const Instr* ip = code;
    // Calls made by this loop that have not returned yet lie above callBase.
    const size_t callBase = m_calls.size();

    // Where locals, temporaries, globals and constants lie, by operand kind.
    Value* bases[4] = {frame, temps, globals, const_cast<Value*>(consts)};
    // A RefLocal operand is a local that may hold a reference; read and place follow one level of
    // it, and every other kind indexes its base directly.
    auto read = [&](const Operand& o) __attribute__((always_inline)) -> const Value& {
        if (o.kind == Operand::RefLocal) [[unlikely]] {
            const Value& v = frame[o.index];
            return v.isRef() ? *v.refTarget() : v;
        }
        // Operand kinds are used as indexes into bases, so their values must match the order
        // frame, temporaries, globals, constants.
        return bases[o.kind][o.index];
    };
    auto place = [&](const Operand& o) __attribute__((always_inline)) -> Value* {
        if (o.kind == Operand::RefLocal) [[unlikely]] {
            Value& v = frame[o.index];
            return v.isRef() ? v.refTarget() : &v;
        }
        return &bases[o.kind][o.index];
    };
    // rebase must follow every switch of frame, temps, globals or consts, because read and place
    // go through bases, not through the named pointers.
    auto rebase = [&]() __attribute__((always_inline)) {
        bases[0] = frame;
        bases[1] = temps;
        bases[2] = globals;
        bases[3] = const_cast<Value*>(consts);
    };
    // The object of a call into the host: a temporary or a plain local is read in place (nothing the
    // host runs can reach them), anything else is copied first.
    auto hold = [&](const Operand& o, std::optional<Value>& copy) __attribute__((always_inline)) -> const Value& {
        // The optional belongs to the calling case's block, so a copy lives until the host call
        // that reads it has returned.
        if (o.kind == Operand::Temp)
            return temps[o.index];
        if (o.kind == Operand::Local && !frame[o.index].isRef())
            return frame[o.index];
        return copy.emplace(read(o));
    };
    // An integer goes into a variable as it is unless the variable's type converts it (a real number,
    // a text or a Boolean): untyped variables (Basic's, JavaScript's) and routine results among them.
    auto takesInt = [](const Value* slot, const TypeRef* type) __attribute__((always_inline)) {
        // For example, 7 into a slot that already holds an integer, or into an Int variable, stays
        // an integer, while 7 into a Double variable goes through store.
        return slot->isInt() || !type || type->kind == TypeRef::Kind::Int || !isSimple(*type);
    };
    // A result into its destination: temporaries take it as it is, variables as their type asks.
    auto put = [&](const Instr& in, Value&& v) __attribute__((always_inline)) {
        // A None destination drops the result. A temporary takes it with no type rule.
        if (in.dst.kind == Operand::None)
            return;
        if (in.dst.kind == Operand::Temp) {
            temps[in.dst.index].swapIn(v);
            return;
        }
        // Only a variable's slot is looked up through place, so a RefLocal destination writes
        // through its reference.
        Value* slot = place(in.dst);
        if (v.isInt() && takesInt(slot, in.type))
            slot->setInt(v.intValue());
        else
            store(*slot, std::move(v), in.type);
    };
    // Like put, for an integer already in hand: it skips building a Value when the slot takes it
    // directly. Unlike put it has no None case, so it needs an instruction with a destination.
    auto putInt = [&](const Instr& in, int64_t r) __attribute__((always_inline)) {
        Value* slot = place(in.dst);
        if (in.dst.kind == Operand::Temp || takesInt(slot, in.type))
            slot->setInt(r);
        else
            store(*slot, Value(r), in.type);
    };

    // Leaves the running routine: true when it is this loop's own, else the caller goes on with the result.
    auto leave = [&]() __attribute__((always_inline)) -> bool {
        // A call stack back at callBase means the routine ending is the one this runChunk was
        // entered for, so the loop itself returns.
        if (m_calls.size() == callBase) [[unlikely]]
            return true;
        // The result is in m_returnValue unless the routine keeps it in a result slot of its
        // frame, which may itself hold a reference to follow.
        Value* result = &m_returnValue;
        if (const int rs = m_function->resultSlot; rs >= 0) {
            result = &frame[rs];
            if (result->isRef())
                result = result->refTarget();
        }
        // The caller's state again; the callee's frame goes once its result is in place (an error
        // on the way leaves that to unwind).
        const CompiledCall& c = m_calls.back();
        ip = c.ip;
        code = c.code;
        consts = c.consts;
        frame = c.frame;
        temps = c.temps;
        m_fp = c.frame;
        m_module = c.module;
        m_function = c.function;
        m_cells = c.cells;
        m_onError = c.onError;
        m_line = c.line;
        globals = m_module->globalValues.data();
        rebase();
        // ip is now the caller's CallScript instruction, so its dst is where the call's value
        // goes. A temporary takes it by move, a variable by put with its type.
        if (ip->dst.kind == Operand::Temp)
            temps[ip->dst.index].take(std::move(*result));
        else
            put(*ip, Value(*result));
        // m_returnValue is cleared so the next routine's result doesn't start with this one's.
        m_returnValue.clear();
        // The callee's slots and temporaries were one arena block, so one release with the marks
        // saved at allocation gives back both.
        m_arena.release(c.calleeFrame, c.calleeSize, c.arenaChunk, c.arenaUsed);
        m_calls.pop_back();
        --m_depth;
        // c.ip was saved pointing at the CallScript itself, so this step moves the caller past it.
        ++ip;
        return false;
    };
    // The handlers this loop sets up lie past handlersBase.
    const size_t handlersBase = m_handlers.size(), handlingBase = m_handling.size(), pendingBase = m_pending.size();
    // Back to the frame of the call level 'calls' (its caller's state as leave() restores it).
    auto unwindTo = [&](size_t calls) __attribute__((always_inline)) {
        // Restores the state saved in each popped call, as leave() does, but with no result.
        // Afterwards the state is that of the routine running when the call stack had 'calls'
        // entries, which is where pushHandler recorded it. Nothing is rebased when no call needs
        // popping.
        if (m_calls.size() == calls)
            return;
        while (m_calls.size() > calls) {
            const CompiledCall& c = m_calls.back();
            ip = c.ip;
            code = c.code;
            consts = c.consts;
            frame = c.frame;
            temps = c.temps;
            m_fp = c.frame;
            m_module = c.module;
            m_function = c.function;
            m_cells = c.cells;
            m_onError = c.onError;
            m_line = c.line;
            m_arena.release(c.calleeFrame, c.calleeSize, c.arenaChunk, c.arenaUsed);
            m_calls.pop_back();
            --m_depth;
        }
        globals = m_module->globalValues.data();
        rebase();
    };
    // An error leaves every call this loop made; the state is the caller's again.
    auto unwind = [&]() {
        // Unlike unwindTo it restores only the interpreter's members, not the loop's locals, since
        // the loop rethrows at once. It stops at callBase, the routine running when this runChunk
        // began.
        while (m_calls.size() > callBase) {
            const CompiledCall& c = m_calls.back();
            m_arena.release(c.calleeFrame, c.calleeSize, c.arenaChunk, c.arenaUsed);
            m_fp = c.frame;
            m_module = c.module;
            m_function = c.function;
            m_cells = c.cells;
            m_onError = c.onError;
            m_line = c.line;
            m_calls.pop_back();
            --m_depth;
        }
    };

    // The outer loop re-enters the try after a handled error, with ip at the handler's code.
    for (;;) {
        try {
            for (;;) {
                // in is a reference to the current instruction; cases that switch code
                // (CallScript, leave) move ip and break before reading it again.
                const Instr& in = *ip;
                switch (in.code) {
                // A temporary takes a copy with no type rule; a variable gets a copy through put,
                // so its declared type applies.
                case Code::Move:
                    if (in.dst.kind == Operand::Temp)
                        temps[in.dst.index].assign(read(in.a));
                    else
                        put(in, Value(read(in.a)));
                    ++ip;
                    break;
                // Fast path for two integers. Comparisons go straight to a Boolean; +, - and * are
                // kept when both operands and the result fit 32 bits; % is kept with a positive
                // divisor. For example, 40000 * 60000 = 2400000000 doesn't fit 32 bits, so it goes
                // to arith.
                case Code::Arith: {
                    const Value& x = read(in.a);
                    const Value& y = read(in.b);
                    if (x.isInt() && y.isInt()) [[likely]] {
                        const int64_t xi = x.intValue(), yi = y.intValue();
                        if (isComparisonOp(in.op)) {
                            put(in, Value(compareInts(in.op, xi, yi)));
                            ++ip;
                            break;
                        }
                        // With both operands within 32 bits, the 64-bit sum, difference or product
                        // can't overflow, so r can be checked for 32 bits afterwards.
                        if ((in.op == Op::Add || in.op == Op::JsAdd || in.op == Op::Sub || in.op == Op::Mul) && fits32(xi)
                            && fits32(yi)) {
                            const int64_t r = in.op == Op::Sub ? xi - yi : in.op == Op::Mul ? xi * yi : xi + yi;
                            if (fits32(r)) {
                                putInt(in, r);
                                ++ip;
                                break;
                            }
                        }
                        // C++ % keeps the dividend's sign, so -7 % 3 gives -1 here. A zero or
                        // negative divisor goes to arith.
                        if (in.op == Op::Mod && yi > 0) {
                            putInt(in, xi % yi);
                            ++ip;
                            break;
                        }
                    }
                    // Mixed types, reals, other operators and the cases above that didn't fit all
                    // go through arith, with the instruction's js flag.
                    put(in, arith(in.op, x, y, in.js));
                    ++ip;
                    break;
                }
                case Code::Unary:
                    put(in, unary(in.op, read(in.a)));
                    ++ip;
                    break;
                // in.stop marks jumps that check for a stop request, so a tight loop can still be
                // halted.
                case Code::Jump:
                    if (in.stop)
                        checkStop();
                    ip = code + in.target;
                    break;
                case Code::JumpIf: {
                    const Value& v = read(in.a);
                    // A Boolean is read directly and anything else goes through truth; the jump is
                    // taken when the result equals in.when.
                    const bool yes = v.isBool() ? v.boolValue() : truth(v);
                    if (yes != in.when) {
                        ++ip;
                        break;
                    }
                    if (in.stop)
                        checkStop();
                    ip = code + in.target;
                    break;
                }
                // Steps a counter by one, then tests and jumps as JumpIfCmp does. When the fast
                // integer test can't be used, control falls into JumpIfCmp, which compares in.a
                // and in.b.
                case Code::IncJumpIfCmp: {
                    const Expr* e = static_cast<const Expr*>(in.p);
                    if (Value* slot = place(in.dst); slot->isInt()) {
                        // Any operator other than Add counts down. The slot is tested for an
                        // integer again after intUpdate, before the fast compare is trusted.
                        intUpdate(slot, in.type, e->op == Op::Add ? Op::Add : Op::Sub, 1);
                        // i++ and i < n with n a whole-number constant: the counter is in hand
                        if (in.inHand && slot->isInt()) {
                            // in.inHand means in.b is a whole-number constant, read straight from
                            // consts without going through read.
                            const bool yes = compareInts(in.op, slot->intValue(), consts[in.b.index].intValue());
                            if (yes != in.when) {
                                ++ip;
                                break;
                            }
                            if (in.stop)
                                checkStop();
                            ip = code + in.target;
                            break;
                        }
                    } else {
                        // The slow update tags an error with in.index here, rather than leaving it
                        // to the outer catch, which would use ip->line. A line already set deeper
                        // is kept.
                        m_line = in.index;
                        try {
                            incDecSlow(slot, in.type, e->op);
                        } catch (RunError& err) {
                            if (!err.line) {
                                err.line = m_line;
                                err.module = m_module->name;
                            }
                            throw;
                        }
                    }
                    [[fallthrough]];
                }
                case Code::JumpIfCmp: {
                    const Value& x = read(in.a);
                    const Value& y = read(in.b);
                    // Values that aren't both integers are compared through arith with the
                    // comparison operator, and truth of its result decides.
                    const bool yes = x.isInt() && y.isInt() ? compareInts(in.op, x.intValue(), y.intValue())
                                                            : truth(arith(in.op, x, y, in.js));
                    if (yes != in.when) {
                        ++ip;
                        break;
                    }
                    if (in.stop)
                        checkStop();
                    ip = code + in.target;
                    break;
                }
                case Code::ForPrep: {
                    // bounds are three temporaries: start, end and step. With a step of 0 or more
                    // the loop is skipped when start > end, otherwise when start < end. For
                    // example, For i = 1 To 0 skips, and For i = 5 To 1 Step -1 runs.
                    Value* bounds = temps + in.index;
                    if (bounds[0].isInt() && bounds[1].isInt() && bounds[2].isInt()) {
                        const int64_t i = bounds[0].intValue(), end = bounds[1].intValue(), st = bounds[2].intValue();
                        if (st >= 0 ? i > end : i < end) {
                            ip = code + in.target;
                            break;
                        }
                        place(in.dst)->setInt(i);
                    } else {
                        // real bounds: the counter goes through the variable as a real number
                        const double i = bounds[0].toFloat(), end = bounds[1].toFloat(), st = bounds[2].toFloat();
                        // All three bounds are stored back as reals, because ForNext tests only
                        // the step's type and then reads end and step with floatValue.
                        bounds[0] = Value(i);
                        bounds[1] = Value(end);
                        bounds[2] = Value(st);
                        if (st >= 0 ? i > end : i < end) {
                            ip = code + in.target;
                            break;
                        }
                        store(*place(in.dst), Value(i), in.type);
                    }
                    ++ip;
                    break;
                }
                // Adds the step to the counter's current value and jumps back while the counter is
                // within end. Only the step is type-tested, since ForPrep leaves the three bounds
                // either all integers or all reals.
                case Code::ForNext: {
                    const Value* bounds = temps + in.index;
                    if (bounds[2].isInt()) {
                        Value* var = place(in.dst);
                        // The body may have changed the counter (Basic allows it).
                        const int64_t i = (var->isInt() ? var->intValue() : var->toInt()) + bounds[2].intValue();
                        const int64_t end = bounds[1].intValue();
                        if (bounds[2].intValue() >= 0 ? i > end : i < end) {
                            ++ip;
                            break;
                        }
                        // The variable is written only when the new value is in range. On exit it
                        // keeps its last value: For i = 1 To 3 computes 4, exits, and leaves i at
                        // 3.
                        var->setInt(i);
                    } else {
                        Value* var = place(in.dst);
                        const double st = bounds[2].floatValue(), end = bounds[1].floatValue();
                        const double i = var->toFloat() + st;
                        if (st >= 0 ? i > end : i < end) {
                            ++ip;
                            break;
                        }
                        store(*var, Value(i), in.type);
                    }
                    if (in.stop)
                        checkStop();
                    ip = code + in.target;
                    break;
                }
                // A script routine called inline. For a direct chunk the callee's frame is set up
                // here and the loop goes on in the callee's code without a native call. Otherwise
                // callPrepared makes an ordinary call and its result is put. Arguments lie in
                // temporaries from in.index.
                case Code::CallScript: {
                    Function* fn = static_cast<Function*>(const_cast<void*>(in.p));
                    const Chunk* callee = codeOf(fn);
                    if (!callee || !callee->direct) [[unlikely]] {
                        put(in, callPrepared(fn, temps + in.index, in.target, in.alt));
                        ++ip;
                        break;
                    }
                    checkStop();
                    // Calling m_entry records in m_mainCalled that the entry routine has run.
                    if (fn == m_entry)
                        m_mainCalled = true;
                    // The depth check comes before anything is pushed, so stackOverflow finds
                    // m_calls as it was.
                    if (m_depth + 1 > m_maxDepth)
                        stackOverflow();
                    // The callee's slots and temporaries in one frame; the caller's state kept until it returns.
                    const size_t slotCount = static_cast<size_t>(fn->slotCount);
                    // The entry is pushed first so the arena marks are stored in it. If filling
                    // throws, the catch gives the frame back and pops the entry, leaving the call
                    // stack and the caller's state untouched.
                    CompiledCall& c = m_calls.emplace_back();
                    c.calleeSize = slotCount + static_cast<size_t>(callee->temps);
                    c.calleeFrame = m_arena.alloc(c.calleeSize, c.arenaChunk, c.arenaUsed);
                    try {
                        Value* args = temps + in.index;
                        // The fast fill needs a plain frame and in.alt equal to in.target.
                        // Otherwise fillFrame handles the first in.alt arguments and takeRaw the
                        // ones from in.alt up to in.target.
                        if (callee->plainFrame && in.alt == in.target) [[likely]] {
                            // integers go in as they are, the rest as the parameters ask
                            for (int k = 0; k < in.alt; ++k) {
                                Value& v = args[k];
                                const uint8_t how = callee->intArgs[static_cast<size_t>(k)];
                                if (v.isInt() && how != Chunk::IntConverts
                                    && (how == Chunk::IntAsIs || fits32(v.intValue())))
                                    c.calleeFrame[k].setInt(v.intValue());
                                else
                                    fillArg(fn->params[static_cast<size_t>(k)], c.calleeFrame[k], v);
                            }
                            // The other slots' non-empty zero values go in after the arguments;
                            // slots whose zero is empty are not written here.
                            for (const auto& [slot, zero] : callee->startValues)
                                c.calleeFrame[slot].assign(zero);
                        } else {
                            fillFrame(fn, callee, c.calleeFrame, args, in.alt);
                            if (in.alt < in.target)
                                takeRaw(c.calleeFrame, args, in.alt, in.target);
                        }
                    } catch (...) {
                        m_arena.release(c.calleeFrame, c.calleeSize, c.arenaChunk, c.arenaUsed);
                        m_calls.pop_back();
                        throw;
                    }
                    // The caller's state is saved only after the frame is filled, so an error
                    // while filling is raised entirely in the caller's state.
                    c.ip = ip;
                    c.code = code;
                    c.consts = consts;
                    c.frame = frame;
                    c.temps = temps;
                    c.module = m_module;
                    c.function = m_function;
                    c.cells = m_cells;
                    c.onError = m_onError;
                    c.line = m_line;
                    ++m_depth;
                    // m_argsGiven keeps in.alt for the callee's ArgsGiven instructions.
                    m_argsGiven = in.alt;
                    frame = c.calleeFrame;
                    temps = frame + slotCount;
                    m_fp = frame;
                    // A direct chunk has no captures, so the callee starts with no cells, and it
                    // has no On Error handler of its own yet.
                    m_cells = nullptr;
                    m_module = fn->module;
                    m_function = fn;
                    m_onError = nullptr;
                    m_returnValue.clear();
                    globals = m_module->globalValues.data();
                    consts = callee->consts.data();
                    code = callee->code.data();
                    // ip goes to the callee's first instruction, and break returns to the dispatch
                    // loop without ++ip; leave() later moves the caller past this CallScript.
                    ip = code;
                    rebase();
                    break;
                }
                case Code::GetMember: {
                    std::optional<Value> held;
                    put(in, memberRead(hold(in.a, held), static_cast<const Expr*>(in.p)));
                    ++ip;
                    break;
                }
                // in.alt picks the registered object, read through its get callback on each
                // execution.
                case Code::GetObjectMember:
                    put(in, memberRead(objectValue(in.alt), static_cast<const Expr*>(in.p)));
                    ++ip;
                    break;
                case Code::GetIndexed: {
                    // in.q marks a call. The line is set first so errors carry it. A value read
                    // jumps to in.index, past the member-call code; memberCall sends ip to
                    // in.target, the start of that code.
                    if (in.q)
                        m_line = in.line;
                    std::optional<Value> held;
                    bool memberCall = false;
                    Value v = indexedRead(hold(in.a, held), read(in.b), static_cast<const Expr*>(in.p), in.q, memberCall);
                    if (memberCall) {
                        // no indexed property: the call as any other member call
                        ip = code + in.target;
                        break;
                    }
                    put(in, std::move(v));
                    ip = in.q ? code + in.index : ip + 1; // a call: past the member call
                    break;
                }
                case Code::GetObjectIndexed: {
                    if (in.q)
                        m_line = in.line;
                    bool memberCall = false;
                    Value v = indexedRead(objectValue(in.alt), read(in.b), static_cast<const Expr*>(in.p), in.q,
                                          memberCall);
                    if (memberCall) {
                        ip = code + in.target;
                        break;
                    }
                    put(in, std::move(v));
                    ip = in.q ? code + in.index : ip + 1;
                    break;
                }
                case Code::UpdateVar: {
                    // Compound addition or subtraction on a variable. Two integers go through
                    // intUpdate. A real variable plus a number stays real unless the declared type
                    // is Int. Every other operator or type goes through updateVar.
                    const Value& r = read(in.a);
                    Value* slot = place(in.dst);
                    const bool adds = in.op == Op::Add || in.op == Op::JsAdd || in.op == Op::Sub;
                    if (slot->isInt() && r.isInt() && adds) {
                        intUpdate(slot, in.type, in.op, r.intValue());
                    } else if (slot->isFloat() && r.isNumber() && adds
                               && (!in.type || in.type->kind != TypeRef::Kind::Int)) {
                        // a sum past 32 bits in Basic and JavaScript goes on as a real number
                        const double y = r.isInt() ? static_cast<double>(r.intValue()) : r.floatValue();
                        slot->setFloat(in.op == Op::Sub ? slot->floatValue() - y : slot->floatValue() + y);
                    } else
                        updateVar(slot, in.type, in.op, r, in.js);
                    ++ip;
                    break;
                }
                // An integer slot steps by one through intUpdate. m_line is set only on the slow
                // path, before incDecSlow, which may throw.
                case Code::IncVar: {
                    const Expr* e = static_cast<const Expr*>(in.p);
                    if (Value* slot = place(in.dst); slot->isInt()) {
                        intUpdate(slot, in.type, e->op == Op::Add ? Op::Add : Op::Sub, 1);
                    } else {
                        m_line = in.line;
                        incDecSlow(slot, in.type, e->op);
                    }
                    ++ip;
                    break;
                }
                // The value is stored by the routine's result type when the routine has a result
                // slot; otherwise, including main code with no routine, it goes to m_returnValue.
                // leave() then hands it to the inline caller or ends this loop.
                case Code::Return: {
                    const Value& v = read(in.a);
                    if (m_function && m_function->resultSlot >= 0)
                        store(m_fp[m_function->resultSlot], v, &m_function->resultType);
                    else
                        m_returnValue.assign(v);
                    if (leave())
                        return;
                    break;
                }
                case Code::Leave:
                    if (leave())
                        return;
                    break;
                // Writes the count m_argsGiven holds into the temporary; a temporary needs no type
                // rule.
                case Code::ArgsGiven:
                    temps[in.dst.index] = Value(static_cast<int64_t>(m_argsGiven));
                    ++ip;
                    break;
                // storeMember gets the variable's place, not a copy, so the change lands where the
                // variable holds its value.
                case Code::SetMember:
                    storeMember(place(in.a), static_cast<const Expr*>(in.p), read(in.b));
                    ++ip;
                    break;
                // The true flag goes with a container that is the variable's own place, as in
                // storeIndexedMember's record case; a copy gets false there.
                case Code::SetElement:
                    storeElement(place(in.dst), true, read(in.a), read(in.b));
                    ++ip;
                    break;
                case Code::SetIndexedMember:
                    storeIndexedMember(place(in.dst), static_cast<const Expr*>(in.p), read(in.a), read(in.b));
                    ++ip;
                    break;
                // Short circuit. A Boolean left side that decides the result (true for Or, false
                // otherwise) becomes the result, and the jump skips the right side. Any other left
                // side, including every non-Boolean, goes on to AndOrRight.
                case Code::AndOr: {
                    const Value& l = read(in.a);
                    if (l.isBool() && l.boolValue() == (in.op == Op::Or)) {
                        put(in, Value(l));
                        ip = code + in.target;
                        break;
                    }
                    ++ip;
                    break;
                }
                case Code::AndOrRight:
                    put(in, andOr(in.op, read(in.a), read(in.b)));
                    ++ip;
                    break;
                // A match jumps to the case's body at in.target; a mismatch goes on to the next
                // test.
                case Code::CaseEq:
                    ip = equals(read(in.a), read(in.b), in.js, in.js) ? code + in.target : ip + 1;
                    break;
                // Tests sel against in.b as the low end and in.dst as the high end, both
                // inclusive: with Case 1 To 5, a selector of 5 matches. A comparison that clears
                // its ok flag makes it no match.
                case Code::CaseRange: {
                    const Value& sel = read(in.a);
                    bool ok1 = true, ok2 = true;
                    const bool hit = compare(sel, read(in.b), in.js, ok1) >= 0 && compare(sel, read(in.dst), in.js, ok2) <= 0
                                     && ok1 && ok2;
                    ip = hit ? code + in.target : ip + 1;
                    break;
                }
                // Sets up the iteration state, in the temporaries from in.index, for the statement
                // in in.p and the value read from in.a.
                case Code::IterPrep:
                    iterPrep(static_cast<const Stmt*>(in.p), read(in.a), temps + in.index);
                    ++ip;
                    break;
                case Code::IterNext:
                    // When iterStep finds no further item the loop exits through in.target. With
                    // no destination, the item is assigned to the statement's target expression.
                    if (!iterStep(in, temps + in.index, in.dst.kind == Operand::None ? nullptr : place(in.dst))) {
                        ip = code + in.target;
                        break;
                    }
                    ++ip;
                    break;
                case Code::Raise:
                    if (in.a.kind == Operand::None)
                        raise(nullptr);
                    raise(&read(in.a));
                // The temporary holds a reference to the place, not a copy, so writes through it
                // reach the variable.
                case Code::MakeRef:
                    temps[in.dst.index] = Value::ref(place(in.a));
                    ++ip;
                    break;
                case Code::MakeClosure:
                    put(in, makeClosure(static_cast<const Expr*>(in.p)->function));
                    ++ip;
                    break;
                case Code::CallValue:
                    put(in, callValue(read(in.a), temps + in.index, in.alt));
                    ++ip;
                    break;
                case Code::DeclVar: {
                    // A declaration with a destination stores through put, with the declared type.
                    // Otherwise the statement's target expression is assigned.
                    Value v = declValue(in, in.a.kind == Operand::None ? nullptr : &read(in.a));
                    if (in.dst.kind != Operand::None)
                        put(in, std::move(v));
                    else
                        assign(static_cast<const Stmt*>(in.p)->target.get(), v);
                    ++ip;
                    break;
                }
                // Starts an in-place append. Only a slot holding text qualifies: the text is
                // copied into temps[in.index], with the pieces in the temporaries after it.
                // Anything else jumps to in.target.
                case Code::AppendStart: {
                    const Value* slot = place(in.dst);
                    if (!slot->isString()) {
                        ip = code + in.target;
                        break;
                    }
                    temps[in.index] = *slot;
                    ++ip;
                    break;
                }
                case Code::AppendEnd:
                    // appendPieces adds in.alt pieces from temps[in.index + 1] onward to the text
                    // in temps[in.index].
                    appendPieces(static_cast<const Expr*>(in.q), static_cast<const Expr*>(in.p), temps + in.index + 1,
                                 in.alt, temps[in.index]);
                    // nothing else holds the text, so the next append grows it where it is
                    clearTemps(temps + in.index, in.alt + 1);
                    ++ip;
                    break;
                case Code::OnErrorSet:
                    onErrorSet(static_cast<const Stmt*>(in.p));
                    ++ip;
                    break;
                // A handler is pushed only when On Error is on. That is why GuardLeave checks the
                // handler count, and leaveGuard the target and call level, before popping.
                case Code::GuardEnter:
                    if (m_onError)
                        pushHandler(in.target);
                    ++ip;
                    break;
                case Code::GuardLeave:
                    // the guard's own handler, when its GuardEnter (at target) set one up
                    if (m_handlers.size() > handlersBase)
                        leaveGuard(code[in.target].target);
                    ++ip;
                    break;
                case Code::OnErrorCatch: {
                    // Labels are searched in the chunk of the routine running: the callee's chunk
                    // while an inline call is active, this loop's chunk otherwise. A result of -1
                    // means the next instruction.
                    const int32_t to = onErrorCatch(in, m_calls.size() > callBase ? *codeOf(m_function) : chunk);
                    ip = to < 0 ? ip + 1 : code + to;
                    break;
                }
                case Code::TryEnter:
                    pushHandler(in.target);
                    ++ip;
                    break;
                // A try block left normally pops its handler; one left by an error was already
                // popped by the catch below.
                case Code::TryLeave:
                    m_handlers.pop_back();
                    ++ip;
                    break;
                // beginHandler and CatchEnd pair on m_handling, which an error caught by the loop
                // cuts back to the handler's mark.
                case Code::CatchBegin:
                    beginHandler(static_cast<const Stmt*>(in.p));
                    ++ip;
                    break;
                case Code::CatchEnd:
                    m_handling.pop_back();
                    ++ip;
                    break;
                // rethrowPending always throws, so this case never falls into DropError.
                case Code::Rethrow:
                    rethrowPending();
                case Code::DropError:
                    // A handled error that is no longer pending is dropped from m_pending.
                    m_pending.pop_back();
                    ++ip;
                    break;
                case Code::SetResult:
                    setResult(read(in.a));
                    ++ip;
                    break;
                case Code::TypeOf:
                    put(in, typeofValue(read(in.a)));
                    ++ip;
                    break;
                case Code::IsClass:
                    put(in, isInstance(read(in.a), static_cast<const Expr*>(in.p)->name));
                    ++ip;
                    break;
                case Code::AsClass:
                    put(in, asInstance(read(in.a), static_cast<const Expr*>(in.p)->name));
                    ++ip;
                    break;
                case Code::CastTo:
                    put(in, cast(static_cast<const Expr*>(in.p)->name, read(in.a)));
                    ++ip;
                    break;
                case Code::NewArray:
                    put(in, Value::array(0, 0));
                    ++ip;
                    break;
                case Code::ArrayPush:
                    // Each item is copied with deepCopy, not shared, as it goes into the array in
                    // dst.
                    place(in.dst)->arrayData()->items.push_back(read(in.a).deepCopy());
                    ++ip;
                    break;
                case Code::NewObject:
                    put(in, newDict());
                    ++ip;
                    break;
                case Code::ObjectSet:
                    // The key is in.b read as text and the value is in.a, both set into the
                    // dictionary in dst.
                    place(in.dst)->dictData()->set(read(in.b).stringValue(), read(in.a));
                    ++ip;
                    break;
                case Code::FuncValue:
                    put(in, Value::func(static_cast<Function*>(const_cast<void*>(in.p))));
                    ++ip;
                    break;
                case Code::Fail:
                    // The message is in.a as text. The loop's own catch then handles it like any
                    // other RunError.
                    throw RunError(read(in.a).stringValue());
                case Code::GetRegVar: {
                    const VariableInfo* v = static_cast<const VariableInfo*>(in.p);
                    // A registered variable without a get callback reads as an empty Value.
                    put(in, v->get ? v->get() : Value());
                    ++ip;
                    break;
                }
                case Code::SetRegVar:
                    setRegVar(static_cast<const VariableInfo*>(in.p), read(in.a));
                    ++ip;
                    break;
                case Code::GetElement:
                    put(in, elementOf(read(in.a), read(in.b)));
                    ++ip;
                    break;
                case Code::ValueCheck: {
                    // A function value goes on to its call. An array, text or object jumps to
                    // in.target to be indexed instead. Anything else fails.
                    const Value& f = read(in.a);
                    if (f.isFunc())
                        ++ip;
                    else if (f.isArray() || f.isString() || f.isObject())
                        ip = code + in.target;
                    else
                        throw RunError(QStringLiteral("Not a routine"));
                    break;
                }
                case Code::AssignVar:
                    put(in, assignVar(static_cast<const Expr*>(in.p), read(in.a)));
                    ++ip;
                    break;
                case Code::IncValue:
                    put(in, incDecVar(static_cast<const Expr*>(in.p)));
                    ++ip;
                    break;
                case Code::IndexedProp:
                    // When the value has no indexed property of that name, the member's value is
                    // read and the jump to in.target skips the property code.
                    if (!indexedProperty(read(in.a), static_cast<const Expr*>(in.p), in.alt)) {
                        put(in, memberOf(Value(read(in.a)), static_cast<const Expr*>(in.p)));
                        ip = code + in.target;
                        break;
                    }
                    ++ip;
                    break;
                case Code::GetIndexedProp:
                    put(in, readIndexedProperty(read(in.a), static_cast<const Expr*>(in.p), temps + in.index, in.alt));
                    ++ip;
                    break;
                case Code::RefGlobal: {
                    const Expr* g = static_cast<const Expr*>(in.p);
                    // g->module may be a module other than the one running, so the reference
                    // points into that module's globals.
                    temps[in.dst.index] = Value::ref(&g->module->globalValues[static_cast<size_t>(g->slot)]);
                    ++ip;
                    break;
                }
                case Code::GetGlobal: {
                    const Expr* g = static_cast<const Expr*>(in.p);
                    // The global is read from g's own module, which may differ from m_module.
                    put(in, Value(g->module->globalValues[static_cast<size_t>(g->slot)]));
                    ++ip;
                    break;
                }
                case Code::ForPrepAt:
                    // The counter here is reached through the reference in temps[in.dst.index], an
                    // element or field place, so the At helpers do the same work as ForPrep and
                    // ForNext on that place.
                    ip = forPrepAt(in, temps + in.index, referent(temps[in.dst.index])) ? ip + 1 : code + in.target;
                    break;
                case Code::ForNextAt:
                    if (!forNextAt(in, temps + in.index, referent(temps[in.dst.index]))) {
                        ++ip;
                        break;
                    }
                    if (in.stop)
                        checkStop();
                    ip = code + in.target;
                    break;
                case Code::ForPrepSet:
                    // The counter is a registered variable, read and written through its callbacks
                    // by forPrepSet and forNextSet.
                    ip = forPrepSet(in, temps + in.index) ? ip + 1 : code + in.target;
                    break;
                case Code::ForNextSet:
                    if (!forNextSet(in, temps + in.index)) {
                        ++ip;
                        break;
                    }
                    if (in.stop)
                        checkStop();
                    ip = code + in.target;
                    break;
                case Code::IfNoArray:
                    // referent follows the reference in the temporary; a target that holds no
                    // array jumps to in.target.
                    ip = referent(temps[in.dst.index])->isArray() ? ip + 1 : code + in.target;
                    break;
                case Code::PlaceElement:
                    // The reference is replaced by one to the element; elementPlace throws for an
                    // index outside the array's bounds.
                    temps[in.dst.index] = Value::ref(elementPlace(referent(temps[in.dst.index]), read(in.a)));
                    ++ip;
                    break;
                case Code::PlaceField: {
                    Value* r = fieldPlace(referent(temps[in.dst.index]), static_cast<const Expr*>(in.p));
                    // A target that isn't a record gives null and jumps to in.target.
                    if (!r) {
                        ip = code + in.target;
                        break;
                    }
                    temps[in.dst.index] = Value::ref(r);
                    ++ip;
                    break;
                }
                case Code::SetMemberAt:
                    storeMember(referent(temps[in.a.index]), static_cast<const Expr*>(in.p), read(in.b));
                    ++ip;
                    break;
                case Code::SetElementAt: {
                    Value& c = temps[in.dst.index];
                    storeElement(referent(c), c.isRef(), read(in.a), read(in.b));
                    ++ip;
                    break;
                }
                case Code::IndexedSetCheck:
                    // The value is copied out of the reference into its own temporary and checked
                    // there. An indexed property with a setter goes on to SetIndexedProp; anything
                    // else jumps to in.target.
                    temps[in.dst.index] = *referent(temps[in.a.index]);
                    ip = indexedSetter(temps[in.dst.index], static_cast<const Expr*>(in.p), in.alt) ? ip + 1
                                                                                                 : code + in.target;
                    break;
                case Code::SetIndexedProp:
                    writeIndexedProperty(*referent(temps[in.a.index]), static_cast<const Expr*>(in.p), temps + in.index,
                                         in.alt, read(in.b));
                    ++ip;
                    break;
                case Code::AssignTo:
                    m_line = in.line;
                    assign(static_cast<const Expr*>(in.p), Value(read(in.a)));
                    ++ip;
                    break;
                case Code::GetObject: {
                    // The put is skipped only when the temporary already holds the same object,
                    // which saves copying its handle on each pass.
                    Value v = objectValue(in.index);
                    // read again and again (a loop's test), the object is mostly the one its temporary holds
                    if (in.dst.kind != Operand::Temp || !temps[in.dst.index].sameHeap(v) || !v.isObject())
                        put(in, std::move(v));
                    ++ip;
                    break;
                }
                // callStep returns the index of the next instruction, so a step that jumps gives
                // its target and every other step gives the one after.
                case Code::CallBuiltin:
                case Code::Convert:
                case Code::SelfCheck:
                case Code::CallHost:
                case Code::MethodPrep:
                case Code::MethodArg:
                case Code::PlaceOrElement:
                case Code::PlaceOrField:
                case Code::CallMethod:
                case Code::NewValue:
                case Code::RefField:
                case Code::RefElement:
                case Code::ClassCast:
                    // out of the loop, so that its hot paths keep their registers
                    ip = code + callStep(in, bases, static_cast<int32_t>(ip - code));
                    break;
                }
            }
        } catch (RunError& e) {
            // ip still points at the failing instruction (the callee's when an inline call
            // failed), so its line and the running module tag the error unless a deeper step set
            // them.
            if (!e.line) {
                e.line = ip->line;
                e.module = m_module->name;
            }
            // With no handler of this loop left, the state goes back to this loop's start and the
            // error goes on to runChunk's caller.
            if (m_handlers.size() == handlersBase) {
                // what this loop's handlers and finally bodies held goes with it
                dropHandling(handlingBase, pendingBase);
                unwind();
                throw;
            }
            // The error goes to the last handler set up: back to its routine's frame, then to its code.
            const Handler h = m_handlers.back();
            m_handlers.pop_back();
            unwindTo(h.calls);
            dropHandling(h.handling, h.pending);
            // The error stays pending for the handler's code: OnErrorCatch and Rethrow read it
            // from m_pending, and DropError removes it.
            m_pending.push_back(e);
            // After unwindTo, code belongs to the routine that set the handler, so h.target
            // indexes that chunk.
            ip = code + h.target;
        } catch (...) {
            // Other exceptions never reach script handlers. This loop's handlers are discarded and
            // the state is unwound before the rethrow.
            m_handlers.resize(handlersBase);
            dropHandling(handlingBase, pendingBase);
            unwind();
            throw;
        }
    }
}

// Stores into obj.member(index). An indexed property of a host object calls its setter with the
// converted index and then the value converted to the property's type. A record changes the
// field's element in place. Anything else stores through the member's value as memberOf reads it.
void Interpreter::storeIndexedMember(Value* objPlace, const Expr* member, const Value& index, const Value& v)
{
    // obj is read once, as a copy, before any host call runs.
    const Value obj = *objPlace;
    if (obj.isObject()) {
        const ClassInfo* cls = liveClass(obj, member->name);
        const PropertyInfo* p = cls->findProperty(member->lowerName);
        // Only a property with parameters is taken as indexed; a plain property falls through to
        // the record or member path.
        if (p && !p->sig.params.empty()) {
            if (!p->setter)
                throw RunError(QStringLiteral("Cannot assign to the read-only property '%1'").arg(member->name));
            if (p->sig.params.size() != 1)
                throw RunError(QStringLiteral("Wrong number of indexes for '%1'").arg(member->name));
            Value args[2] = {convertTo(index, p->sig.params[0].type), convertTo(v, p->sig.result)};
            Value* argv[2] = {&args[0], &args[1]};
            invokeHost(p->setter, obj, argv, 2);
            return;
        }
    }
    // an element of the member's value: a record's field is changed where it lives
    if (objPlace->isRecord()) {
        RecordData* r = objPlace->recordData();
        const int idx = r->type ? r->type->fieldIndex(member->name) : -1;
        if (idx < 0)
            throw RunError(QStringLiteral("Unknown field '%1'").arg(member->name));
        storeElement(&r->fields[static_cast<size_t>(idx)], true, index, v);
        return;
    }
    // Here storeElement gets the value memberOf read and false as its flag, unlike the record case
    // just above.
    Value c = memberOf(obj, member);
    storeElement(&c, false, index, v);
}

// Decides whether obj.member is an indexed host property for the given number of indexes. A
// non-object, or a property without parameters, gives false and the caller falls back. A missing
// accessor, or a count that differs from the parameters, is an error. A count above 3 for a write
// or 4 for a read is also an error.
bool Interpreter::indexedAccess(const Value& obj, const Expr* member, int indexes, bool write)
{
    if (!obj.isObject())
        return false;
    const ClassInfo* cls = liveClass(obj, member->name);
    const PropertyInfo* p = cls->findProperty(member->lowerName);
    if (!p || p->sig.params.empty())
        return false;
    if (write && !p->setter)
        throw RunError(QStringLiteral("Cannot assign to the read-only property '%1'").arg(member->name));
    if (!write && !p->getter)
        throw RunError(QStringLiteral("Property '%1' cannot be read").arg(member->name));
    // The limits match the four-slot argument arrays of readIndexedProperty and
    // writeIndexedProperty, where a write needs one more slot for the value.
    if (static_cast<size_t>(indexes) != p->sig.params.size() || indexes > (write ? 3 : 4))
        throw RunError(QStringLiteral("Wrong number of indexes for '%1'").arg(member->name));
    return true;
}

bool Interpreter::indexedProperty(const Value& obj, const Expr* member, int indexes)
{
    return indexedAccess(obj, member, indexes, false);
}

// Expects indexedProperty to have accepted this object, member and count, so the property is found
// and n is at most 4. The class comes from classOf, not from liveClass.
Value Interpreter::readIndexedProperty(const Value& given, const Expr* member, const Value* indexes, int n)
{
    const Value obj = given;
    const PropertyInfo* p = classOf(obj)->findProperty(member->lowerName);
    Value args[4];
    Value* argv[4];
    for (int i = 0; i < n; ++i) {
        args[i] = convertTo(indexes[i], p->sig.params[static_cast<size_t>(i)].type);
        argv[i] = &args[i];
    }
    return invokeHost(p->getter, obj, argv, n);
}

// ForPrep's work on a counter reached by reference. Returns false to skip the loop. For example,
// For x = 1 To 2 Step 0.5 has a real step, so all three bounds are stored back as reals.
bool Interpreter::forPrepAt(const Instr& in, Value* bounds, Value* var)
{
    if (bounds[0].isInt() && bounds[1].isInt() && bounds[2].isInt()) {
        const int64_t i = bounds[0].intValue(), end = bounds[1].intValue(), st = bounds[2].intValue();
        if (st >= 0 ? i > end : i < end)
            return false;
        var->setInt(i);
        return true;
    }
    // real bounds: the counter goes through the variable as a real number
    const double i = bounds[0].toFloat(), end = bounds[1].toFloat(), st = bounds[2].toFloat();
    bounds[0] = Value(i);
    bounds[1] = Value(end);
    bounds[2] = Value(st);
    if (st >= 0 ? i > end : i < end)
        return false;
    store(*var, Value(i), in.type);
    return true;
}

// ForNext's work on a counter reached by reference. Returns true to jump back; the counter is
// written only while it is within end.
bool Interpreter::forNextAt(const Instr& in, const Value* bounds, Value* var)
{
    if (bounds[2].isInt()) {
        // The body may have changed the counter (Basic allows it).
        const int64_t i = (var->isInt() ? var->intValue() : var->toInt()) + bounds[2].intValue();
        const int64_t end = bounds[1].intValue();
        if (bounds[2].intValue() >= 0 ? i > end : i < end)
            return false;
        var->setInt(i);
        return true;
    }
    const double st = bounds[2].floatValue(), end = bounds[1].floatValue();
    const double i = var->toFloat() + st;
    if (st >= 0 ? i > end : i < end)
        return false;
    store(*var, Value(i), in.type);
    return true;
}

// A registered variable's counter always runs as a real. End and step are stored back as reals for
// forNextSet, which reads them with floatValue; the start is passed straight to the variable.
bool Interpreter::forPrepSet(const Instr& in, Value* bounds)
{
    const double i = bounds[0].toFloat(), end = bounds[1].toFloat(), st = bounds[2].toFloat();
    bounds[1] = Value(end);
    bounds[2] = Value(st);
    if (st >= 0 ? i > end : i < end)
        return false;
    setRegVar(static_cast<const Expr*>(in.p)->variable, Value(i));
    return true;
}

// The counter is read through the variable's get callback on each step (empty, hence converted,
// when there is none), so a change made by the host or the body counts.
bool Interpreter::forNextSet(const Instr& in, const Value* bounds)
{
    const VariableInfo* variable = static_cast<const Expr*>(in.p)->variable;
    const double st = bounds[2].floatValue(), end = bounds[1].floatValue();
    const double i = (variable->get ? variable->get() : Value()).toFloat() + st;
    if (st >= 0 ? i > end : i < end)
        return false;
    setRegVar(variable, Value(i));
    return true;
}

// Any operator other than Add decrements. arith computes the step with js off, and store applies
// the declared type.
void Interpreter::incDecSlow(Value* slot, const TypeRef* type, Op op)
{
    store(*slot, arith(op == Op::Add ? Op::Add : Op::Sub, *slot, Value(int64_t(1)), false), type);
}

// The index is shifted by the array's low bound. With bounds 1 to 5, index 1 maps to items[0], and
// index 6 gives 5, past the size, reporting 'Index out of bounds (6)'.
Value* Interpreter::elementPlace(Value* array, const Value& index)
{
    ArrayData* a = array->arrayData();
    const int64_t i = index.toInt() - a->low;
    if (i < 0 || i >= static_cast<int64_t>(a->items.size()))
        throw RunError(QStringLiteral("Index out of bounds (%1)").arg(i + a->low));
    return &a->items[static_cast<size_t>(i)];
}

// Null means the value isn't a record, which callers take as a cue for the member or element path.
// An unknown field of a record, or any field of a record without a type, is an error.
Value* Interpreter::fieldPlace(Value* record, const Expr* member)
{
    if (!record->isRecord())
        return nullptr;
    const int idx = record->recordData()->type ? record->recordData()->type->fieldIndex(member->name) : -1;
    if (idx < 0)
        throw RunError(QStringLiteral("Unknown field '%1'").arg(member->name));
    return &record->recordData()->fields[static_cast<size_t>(idx)];
}

// The same test as indexedProperty, for a write, on a copy of the given value.
bool Interpreter::indexedSetter(const Value& given, const Expr* member, int indexes)
{
    const Value obj = given;
    return indexedAccess(obj, member, indexes, true);
}

// The arguments are the n converted indexes, then the value converted by the property's result
// type at position n, so at most 3 indexes fit the four slots.
void Interpreter::writeIndexedProperty(const Value& given, const Expr* member, const Value* indexes, int n, const Value& v)
{
    const Value obj = given;
    const PropertyInfo* p = classOf(obj)->findProperty(member->lowerName);
    Value args[4];
    Value* argv[4];
    int i = 0;
    for (; i < n; ++i) {
        args[i] = convertTo(indexes[i], p->sig.params[static_cast<size_t>(i)].type);
        argv[i] = &args[i];
    }
    args[i] = convertTo(v, p->sig.result);
    argv[i] = &args[i];
    invokeHost(p->setter, obj, argv, i + 1);
}

// ---- the cold steps of the dispatch loop, kept out of it so that its hot paths stay small ----------

void Interpreter::pushHandler(int32_t target)
{
    // Records the handler's target and the sizes of the call, handled-error and pending-error
    // stacks, which an error caught by it unwinds to.
    m_handlers.push_back({target, m_calls.size(), m_handling.size(), m_pending.size()});
}

void Interpreter::leaveGuard(int32_t target)
{
    // Pops only the handler this guard pushed, matched by target and call level; when GuardEnter
    // pushed none, the top belongs to someone else and stays.
    if (m_handlers.back().target == target && m_handlers.back().calls == m_calls.size())
        m_handlers.pop_back();
}

void Interpreter::dropHandling(size_t handling, size_t pending)
{
    // Cuts both stacks back to the given sizes, discarding what was pushed after the marks.
    m_handling.erase(m_handling.begin() + static_cast<std::ptrdiff_t>(handling), m_handling.end());
    m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(pending), m_pending.end());
}

void Interpreter::rethrowPending()
{
    // The error is copied out before the pop, so it doesn't refer into the vector when thrown.
    const RunError e = m_pending.back();
    m_pending.pop_back();
    throw e;
}

void Interpreter::setResult(const Value& v)
{
    // Same rule as Return's store, without leaving the routine.
    if (m_function && m_function->resultSlot >= 0)
        store(m_fp[m_function->resultSlot], v, &m_function->resultType);
    else
        m_returnValue.assign(v);
}

void Interpreter::clearTemps(Value* temps, int n)
{
    // Clears n temporaries from temps, so that no value stays held after a call or append.
    for (int k = 0; k < n; ++k)
        temps[k].clear();
}

// Takes the next item into the destination. Returns false when the iteration is over. Two integers
// are copied directly; otherwise the item goes through store with the type; with no slot, the
// statement's target is assigned.
bool Interpreter::iterStep(const Instr& in, Value* state, Value* slot)
{
    Value item;
    if (!iterNext(state, item))
        return false;
    if (!slot)
        assign(static_cast<const Stmt*>(in.p)->target.get(), item);
    else if (item.isInt() && slot->isInt())
        slot->setInt(item.intValue());
    else
        store(*slot, std::move(item), in.type);
    return true;
}

// Calls a function value. Every parameter past argc needs a default, except in a JavaScript-style
// module, where missing ones may stay out. Arguments beyond the parameters are dropped: three
// arguments to a two-parameter routine pass two. With convert off, callPrepared converts none of
// them.
Value Interpreter::callValue(const Value& given, Value* argv, int argc, bool convert)
{
    const Value f = given;
    const FuncData* d = f.funcData();
    Function* fn = d->fn;
    const int params = static_cast<int>(fn->params.size());
    for (int k = argc; k < params; ++k) {
        const Param& p = fn->params[static_cast<size_t>(k)];
        // A default counts only when hasDefault is set and an expression exists at that position.
        const bool dflt = p.hasDefault && static_cast<size_t>(k) < fn->defaultExprs.size() && fn->defaultExprs[static_cast<size_t>(k)];
        if (!dflt && !fn->module->jsStyle)
            throw RunError(QStringLiteral("Not enough actual parameters: '%1'").arg(fn->name));
    }
    const int n = std::min(argc, params); // JavaScript: the extra arguments are dropped
    return callPrepared(fn, argv, n, convert ? n : 0, d);
}

// Nil passes as null. An object whose live class inherits from cls passes unchanged. Anything
// else, every non-object included, fails.
Value Interpreter::classCast(const Value& v, const ClassInfo* cls)
{
    if (v.isNil())
        return Value::null();
    const ClassInfo* have = v.isObject() ? liveClass(v, cls->name) : nullptr;
    if (!have || !have->inheritsFrom(cls))
        throw RunError(QStringLiteral("Invalid class typecast"));
    return v;
}

// Builds a declared variable's first value: the type's zero value without an initializer,
// otherwise the initializer's value.
Value Interpreter::declValue(const Instr& in, const Value* init)
{
    const Stmt* s = static_cast<const Stmt*>(in.p);
    if (!init)
        return zeroValue(s->type);
    Value v = *init;
    if (s->type.kind == TypeRef::Kind::Array && s->type.element && v.isArray()) {
        // C: int a[5] = {1, 2} sets the rest to zero
        std::vector<Value>& items = v.arrayData()->items;
        // Pads the array to the declared range. With low 0 and high 4 it needs 5 items, so {1, 2}
        // gets three element zeros.
        while (static_cast<int64_t>(items.size()) <= s->type.high - s->type.low)
            items.push_back(zeroValue(*s->type.element));
    }
    return v;
}

void Interpreter::onErrorSet(const Stmt* s)
{
    // On Error with the flag or a label turns handling on; anything else turns it off. Either way
    // the error state is cleared.
    m_onError = s->flag || !s->label.isEmpty() ? s : nullptr;
    clearErr();
}

// Takes the pending error. With handling off, or with no matching label at the routine's own
// level, the error is thrown again. The flag returns -1, meaning the next instruction. A label
// returns its position, found by lower-cased name.
int32_t Interpreter::onErrorCatch(const Instr& in, const Chunk& own)
{
    const RunError e = m_pending.back();
    m_pending.pop_back();
    if (!m_onError) // the handler was switched off inside the statement
        throw e;
    noteError(e);
    if (m_onError->flag) // Resume Next
        return -1;
    // GoTo: the label is on the routine's own level; a block inside passes the error out to it
    const QString label = m_onError->label.toLower();
    const auto it = std::find_if(own.labels.begin(), own.labels.end(), [&](const auto& l) { return l.first == label; });
    if (!in.when || it == own.labels.end())
        throw e;
    // m_onError is cleared before the jump to the label.
    m_onError = nullptr; // an error inside the handler goes to the caller
    checkStop();         // a handler that switches itself on again may go round for ever
    return it->second;
}

// ---- calls of built-in routines, host routines, methods and constructors; new ------------------------

namespace {

// Argument slots for a call into the host: a reference (a var argument) gives its variable's storage.
struct ArgPointers {
    // Up to eight pointers live in place; more allocate the vector, and ptrs points at whichever
    // is in use.
    Value* small[8];
    std::vector<Value*> big;
    Value** ptrs;
    explicit ArgPointers(size_t n) : ptrs(small)
    {
        if (n > std::size(small)) {
            big.resize(n);
            ptrs = big.data();
        }
    }
    // A reference argument gives its target's storage, so the host writes to the variable rather
    // than to the temporary.
    void set(size_t i, Value& v) { ptrs[i] = v.isRef() ? v.refTarget() : &v; }
};

} // namespace

// Runs one cold instruction for the dispatch loop and returns the index of the next one. It gets
// the loop's bases, so its read, place and put see the same storage the loop does.
int32_t Interpreter::callStep(const Instr& in, Value* const* bases, int32_t at)
{
    Value* temps = bases[Operand::Temp];
    auto place = [&](const Operand& o) -> Value* {
        // A RefLocal operand indexes the frame's base and follows one reference, as the loop's
        // place does.
        Value* v = &bases[o.kind == Operand::RefLocal ? Operand::Local : o.kind][o.index];
        return o.kind == Operand::RefLocal && v->isRef() ? v->refTarget() : v;
    };
    auto read = [&](const Operand& o) -> const Value& { return *place(o); };
    // a result into its destination, as the dispatch loop's put() takes it
    auto put = [&](Value&& v) {
        if (in.dst.kind == Operand::None)
            return;
        if (in.dst.kind == Operand::Temp) {
            temps[in.dst.index].swapIn(v);
            return;
        }
        Value* slot = place(in.dst);
        // The same rule as the loop's takesInt: integers stay integers unless the variable's
        // simple, non-Int type converts them.
        if (v.isInt() && (slot->isInt() || !in.type || in.type->kind == TypeRef::Kind::Int || !isSimple(*in.type)))
            slot->setInt(v.intValue());
        else
            store(*slot, std::move(v), in.type);
    };
    switch (in.code) {
    case Code::CallBuiltin:
        put(callBuiltinAt(in, temps + in.index));
        break;
    case Code::Convert:
        convertArg(*place(in.dst), *in.type);
        break;
    case Code::SelfCheck:
        selfCheck(read(in.a), static_cast<const MethodInfo*>(in.p));
        break;
    case Code::CallHost:
        put(callHostAt(in, in.a.kind == Operand::None ? CallContext::noSelf : read(in.a), temps + in.index));
        break;
    case Code::MethodPrep: {
        // When memberPlan finished the call already (MemberCall::Done), its result in how[1] is
        // put and the loop jumps to in.target, past the arguments.
        Value* how = place(in.b);
        if (methodPrep(in, read(in.a), how))
            break;
        put(std::move(how[1])); // done before the arguments
        return in.target;
    }
    case Code::MethodArg:
        // Relies on every MemberCall kind from Values upward taking arguments unconverted. A value
        // operand is copied in, and a reference is replaced by its target's value.
        if (temps[in.alt].intValue() >= static_cast<int64_t>(MemberCall::Values)) {
            // a member call that takes the arguments as they are
            if (in.b.kind != Operand::None)
                *place(in.dst) = read(in.b);
            else if (Value& arg = *place(in.dst); arg.isRef())
                arg = Value(*arg.refTarget());
            break;
        }
        methodArg(in, read(in.a), in.b.kind == Operand::None ? nullptr : place(in.b), *place(in.dst), temps + in.alt);
        break;
    case Code::PlaceOrElement:
        placeOrElement(in, temps[in.dst.index], read(in.a), temps[in.b.index]);
        break;
    case Code::PlaceOrField:
        placeOrField(in, temps[in.dst.index]);
        break;
    case Code::CallMethod:
        // temps[in.b.index] holds what methodPrep wrote: MethodOfObject for a method of the host
        // object, or a MemberCall kind for any other member call.
        if (temps[in.b.index].intValue() == MethodOfObject)
            put(callMethodAt(in, read(in.a), temps + in.index));
        else
            put(memberCallAt(in, read(in.a), temps + in.b.index, temps + in.index));
        break;
    case Code::NewValue:
        put(newValueAt(in, temps + in.index));
        break;
    case Code::RefField:
    case Code::RefElement:
        // These continue at the next instruction when refPlace returns true and jump to in.target
        // otherwise.
        return refPlace(in, *place(in.dst), in.b.kind == Operand::None ? nullptr : &read(in.b)) ? at + 1 : in.target;
    case Code::ClassCast:
        put(classCast(read(in.a), static_cast<const ClassInfo*>(in.p)));
        break;
    default:
        break;
    }
    return at + 1;
}

Value Interpreter::callBuiltinAt(const Instr& in, Value* args)
{
    // A stop request is checked before each built-in call; the argument pointers follow references
    // as ArgPointers does.
    checkStop();
    const size_t n = static_cast<size_t>(in.alt);
    ArgPointers argv(n);
    for (size_t i = 0; i < n; ++i)
        argv.set(i, args[i]);
    Value r = invokeBuiltin(static_cast<const Builtin*>(in.p), argv.ptrs, static_cast<int>(n));
    // the arguments' texts are not held on, so a variable passed can grow in place afterwards
    clearTemps(args, in.alt);
    return r;
}

// Converts an argument in place to the parameter type unless it already has that type. An Int must
// also fit 32 bits to be left alone.
void Interpreter::convertArg(Value& v, const TypeRef& type)
{
    // most arguments come as the parameter's type already
    if ((type.kind == TypeRef::Kind::Int && v.isInt() && fits32(v.intValue()))
        || (type.kind == TypeRef::Kind::String && v.isString()) || (type.kind == TypeRef::Kind::Bool && v.isBool())
        || (type.kind == TypeRef::Kind::Float && v.isFloat()))
        return;
    v = convertTo(v, type);
}

void Interpreter::selfCheck(const Value& self, const MethodInfo* m)
{
    // A nil self is an error naming the method; liveClass then checks the object.
    if (!self.isObject())
        throw RunError(QStringLiteral("Access to a nil object ('%1')").arg(m->sig.name));
    liveClass(self, m->sig.name);
}

Value Interpreter::callHostAt(const Instr& in, const Value& self, Value* args)
{
    // Here in.target is the argument count, and the temporaries are cleared after the call as for
    // built-ins.
    const size_t n = static_cast<size_t>(in.target);
    ArgPointers argv(n);
    for (size_t i = 0; i < n; ++i)
        argv.set(i, args[i]);
    Value r = invokeHost(static_cast<const MethodInfo*>(in.p), self, argv.ptrs, static_cast<int>(n));
    clearTemps(args, in.target);
    return r;
}

const MethodInfo* Interpreter::methodOf(const Value& obj, const Expr* callee) const
{
    // the member's cache, unless a call among the arguments met another class there
    const ClassInfo* cls = obj.handle()->cls;
    // cacheMethod is filled by methodPrep for the class it met, and is null when that class has a
    // property of that name.
    return cls == callee->cacheClass ? callee->cacheMethod : cls->findMethod(callee->lowerName);
}

// Prepares obj.member(args). For a host object's method the count is checked, and how[0] is set to
// MethodOfObject. Anything else goes to memberPlan, which writes its kind to how[0] and may leave
// a finished result in how[1]. Returns false only when memberPlan finished the call.
bool Interpreter::methodPrep(const Instr& in, const Value& obj, Value* how)
{
    const Expr* callee = static_cast<const Expr*>(in.p);
    const size_t given = static_cast<size_t>(in.alt);
    if (obj.isObject()) {
        const ClassInfo* cls = liveClass(obj, callee->name);
        if (callee->cacheClass != cls) {
            callee->cacheProperty = cls->findProperty(callee->lowerName);
            callee->cacheMethod = callee->cacheProperty ? nullptr : cls->findMethod(callee->lowerName);
            callee->cacheClass = cls;
        }
        if (const MethodInfo* m = callee->cacheMethod) {
            // A method that doesn't convert its arguments takes any count. For one that does, for
            // example, 3 arguments to 2 parameters fail.
            const size_t count = m->convertArgs ? m->sig.params.size() : given;
            if (given > count)
                throw RunError(QStringLiteral("Too many actual parameters: '%1'").arg(m->sig.name));
            how[0].setInt(MethodOfObject);
            return true;
        }
    }
    const MemberCall kind = memberPlan(obj, callee, given, how[1]);
    how[0].setInt(static_cast<int64_t>(kind));
    return kind != MemberCall::Done;
}

// Turns the place in slot into A(I) or member(I). An indexed property is read by its getter. A
// record field becomes a reference. Otherwise the member's element is read by value. An array
// gives a reference to its element. Otherwise the value is indexed, or called when in.when allows.
void Interpreter::placeOrElement(const Instr& in, Value& slot, const Value& index, Value& holder)
{
    if (const Expr* member = static_cast<const Expr*>(in.p)) {
        const Value obj = *referent(slot);
        if (indexedProperty(obj, member, 1)) {
            slot = readIndexedProperty(obj, member, &index, 1);
            return;
        }
        Value* field = slot.isRef() ? fieldPlace(slot.refTarget(), member) : nullptr;
        if (!field) {
            // the member of an object, or of a value: its element's value
            Value v = elementOf(memberOf(obj, member), index);
            slot = std::move(v);
            return;
        }
        slot = Value::ref(field);
    }
    Value* c = referent(slot);
    if (c->isArray()) {
        // An array held by value is moved to holder first, since slot is overwritten with the
        // element reference and the array must live on somewhere.
        if (!slot.isRef()) {
            holder = std::move(slot);
            c = &holder;
        }
        slot = Value::ref(elementPlace(c, index));
        return;
    }
    // in.when marks A(I) written like a call. A function value is called with the index as its one
    // argument; anything but text or an object is an error.
    if (in.when) {
        // A(I) on a variable that holds no array: a function value is called, a text or an object indexed
        if (c->isFunc()) {
            const Value f = *c;
            Value arg = index;
            slot = callValue(f, &arg, 1);
            return;
        }
        if (!c->isString() && !c->isObject())
            throw RunError(QStringLiteral("Not a routine"));
    }
    Value v = elementOf(*c, index);
    slot = std::move(v);
}

// A reference to a record becomes a reference to its field. Otherwise the member's value is read
// from a copy of what slot refers to.
void Interpreter::placeOrField(const Instr& in, Value& slot)
{
    const Expr* member = static_cast<const Expr*>(in.p);
    if (slot.isRef()) {
        if (Value* field = fieldPlace(slot.refTarget(), member)) {
            slot = Value::ref(field);
            return;
        }
    }
    Value v = memberOf(Value(*referent(slot)), member);
    slot = std::move(v);
}

// Prepares argument in.index. A reference in arg with no separate place counts as that place.
// Member calls take the value. Non-converting methods take the value. By-reference parameters take
// a reference to the place. The rest take the value converted to the parameter type.
void Interpreter::methodArg(const Instr& in, const Value& obj, Value* var, Value& arg, Value* how)
{
    const size_t k = static_cast<size_t>(in.index);
    if (!var && arg.isRef())
        var = arg.refTarget(); // an element's or a field's place (placeOrValue)
    if (how[0].intValue() != MethodOfObject) {
        if (var)
            arg = Value(*var);
        memberArg(static_cast<MemberCall>(how[0].intValue()), obj, static_cast<const Expr*>(in.p), k, how[1], arg);
        return;
    }
    const MethodInfo* m = methodOf(obj, static_cast<const Expr*>(in.p));
    if (!m->convertArgs) {
        if (var)
            arg = Value(*var);
        return;
    }
    const Param& p = m->sig.params[k];
    // A by-reference parameter gets a reference to the place, while an argument without one is
    // left as it is.
    if (p.byRef) {
        if (var)
            arg = Value::ref(var);
        return; // a value without a place goes as it is
    }
    if (var)
        arg = Value(*var);
    convertArg(arg, p.type);
}

// Calls a member through memberCallWith with the kind and data methodPrep left in how. Afterwards
// how[1] and the argument temporaries are cleared.
Value Interpreter::memberCallAt(const Instr& in, const Value& obj, Value* how, Value* args)
{
    // a text's methods run no script, so a text is read where it is; anything else is held through the call
    std::optional<Value> held;
    const Value& base = obj.isString() ? obj : held.emplace(obj);
    Value r = memberCallWith(static_cast<MemberCall>(how[0].intValue()), base, static_cast<const Expr*>(in.p), how[1],
                             args, static_cast<size_t>(in.alt));
    how[1].clear();
    clearTemps(args, in.alt);
    return r;
}

// Calls a host method with its arguments as pointers. Parameters past the given ones take their
// declared defaults, held in defaults for the call; a missing one without a default fails. For
// example, with 1 of 3 given, defaults holds the values for positions 1 and 2.
Value Interpreter::callMethodAt(const Instr& in, const Value& obj, Value* args)
{
    const Value self = obj;
    const MethodInfo* m = methodOf(self, static_cast<const Expr*>(in.p));
    const size_t given = static_cast<size_t>(in.alt);
    const size_t count = m->convertArgs ? m->sig.params.size() : given;
    ArgPointers argv(count);
    // methodPrep already checked given against count for a converting method, and count equals
    // given otherwise.
    std::vector<Value> defaults(count - given);
    for (size_t i = 0; i < count; ++i) {
        if (i < given) {
            argv.set(i, args[i]);
        } else if (m->sig.params[i].hasDefault) {
            defaults[i - given] = m->sig.params[i].defaultValue;
            argv.ptrs[i] = &defaults[i - given];
        } else {
            throw RunError(QStringLiteral("Not enough actual parameters: '%1'").arg(m->sig.name));
        }
    }
    Value r = invokeHost(m, self, argv.ptrs, static_cast<int>(count));
    clearTemps(args, in.alt);
    return r;
}

// Makes ref a reference to a record field or array element for a built-in. When nothing is found,
// in.when makes that an error; otherwise ref is emptied, and the result is true only when
// in.target is negative, meaning no jump.
bool Interpreter::refPlace(const Instr& in, Value& ref, const Value* index)
{
    Value* bp = ref.isRef() ? ref.refTarget() : nullptr;
    Value* found = nullptr;
    // RefElement with no index yet is a check made before the index is evaluated. It succeeds at
    // once for an array; anything else drops to the not-found path.
    if (in.code == Code::RefElement && !index) {
        // before its index is evaluated: on only when there is an array
        if (bp && bp->isArray())
            return true;
        bp = nullptr;
    }
    if (in.code == Code::RefField && bp && bp->isRecord()) {
        const Expr* e = static_cast<const Expr*>(in.p);
        RecordData* r = bp->recordData();
        const int idx = r->type ? r->type->fieldIndex(e->name) : -1;
        if (idx < 0)
            throw RunError(QStringLiteral("Unknown field '%1'").arg(e->name));
        found = &r->fields[static_cast<size_t>(idx)];
    } else if (in.code == Code::RefElement && bp && bp->isArray()) {
        ArrayData* a = bp->arrayData();
        // The same bound rule as elementPlace: with low 1 and 5 items, index 0 reports 'Index out
        // of bounds (0)'.
        const int64_t i = index->toInt() - a->low;
        if (i < 0 || i >= static_cast<int64_t>(a->items.size()))
            throw RunError(QStringLiteral("Index out of bounds (%1)").arg(i + a->low));
        found = &a->items[static_cast<size_t>(i)];
    }
    if (!found && in.when)
        throw RunError(
            QStringLiteral("Variable required for '%1'").arg(QLatin1String(static_cast<const Builtin*>(in.q)->name)));
    ref = found ? Value::ref(found) : Value();
    return found || in.target < 0;
}

// Builds a value from in.alt arguments, chosen by in.target: 0 for a record of the type in in.q, 1
// for a Date, anything else for an array.
Value Interpreter::newValueAt(const Instr& in, Value* args)
{
    const size_t n = static_cast<size_t>(in.alt);
    switch (in.target) {
    case 0: { // a record
        Value r = Value::record(static_cast<const RecordType*>(in.q));
        // The arguments are moved into the fields in order, leaving the temporaries moved-from.
        for (size_t i = 0; i < n; ++i)
            r.recordData()->fields[i] = std::move(args[i]);
        return r;
    }
    case 1: { // a Date
        const std::vector<Value> values(args, args + n);
        clearTemps(args, in.alt);
        return newDateOf(values);
    }
    default: { // an Array
        Value a = Value::array(0, 0);
        for (size_t i = 0; i < n; ++i)
            a.arrayData()->items.push_back(std::move(args[i]));
        return a;
    }
    }
}

} // namespace script
