// The interpreter's run and state: values' arithmetic and comparisons, stores into variables, loops over
// items, handlers, errors and stops. The compiled form's dispatch loop is in InterpreterCompiled.cpp.
#include "Interpreter.h"

#include "Builtins.h"
#include "InterpreterSupport.h"
#include "Scripter.h"

#include <pthread.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace script {

namespace {

// Builds a value of the registered Exception record type with the message in its first field;
// raise and beginHandler use it to turn a plain message or a non-record value into something a
// catch variable can hold.
Value exceptionRecord(const QString& message)
{
    Value r = Value::record(Registry::instance().findRecord(QStringLiteral("Exception")));
    r.recordData()->fields[0] = Value(message);
    return r;
}

struct HandlingGuard {
    std::vector<RunError>& list;
    HandlingGuard(std::vector<RunError>& l, const RunError& e) : list(l) { list.push_back(e); }
    ~HandlingGuard() { list.pop_back(); }
};

} // namespace

// The stop flag is held by reference, so checkStop sees a store made by another thread. The stack
// share is worked out once per thread by stackShare and copied here.
Interpreter::Interpreter(Scripter& scripter, const std::vector<Module*>& modules,
                         const std::vector<ScripterObject>& objects, std::atomic<bool>& stopFlag)
    : m_scripter(scripter), m_modules(modules), m_objects(objects), m_stop(stopFlag), m_stackLimit(stackShare())
{
}

size_t Interpreter::stackShare()
{
    // Half of this thread's stack is ours; deep recursion stops there with "Stack overflow". The stack's
    // size is looked up once per thread: the look-up reads the process's memory map.
    thread_local const size_t share = [] {
        // Used when the thread's attributes cannot be read, or when they report a size of zero.
        size_t stackSize = 8u << 20;
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            void* addr = nullptr;
            size_t size = 0;
            if (pthread_attr_getstack(&attr, &addr, &size) == 0 && size > 0)
                stackSize = size;
            // The attributes are destroyed only on the branch where pthread_getattr_np filled
            // them.
            pthread_attr_destroy(&attr);
        }
        // Half the stack, capped at 64 MiB: an 8 MiB stack gives 4 MiB, and a 256 MiB stack gives
        // 64 MiB rather than 128.
        return std::min<size_t>(stackSize / 2, 64u << 20);
    }();
    return share;
}

void Interpreter::runStepHook()
{
    // The flag is cleared before the hook runs, so a tick that lands while the hook is running
    // makes it due again instead of being lost.
    m_hookDue.store(false, std::memory_order_relaxed);
    m_stepHook();
    // A stop that is requested by the time the hook returns ends the run at once with
    // TerminateSignal.
    if (m_stop.load(std::memory_order_relaxed))
        throw TerminateSignal();
}

void Interpreter::run()
{
    // While the script runs, the step hook is due every 50 ms of wall time, however the time is spent.
    std::mutex mutex;
    std::condition_variable wake;
    bool finished = false;
    std::thread ticker;
    if (m_stepHook) {
        // The lambda captures run's locals by reference. stopTicker's destructor joins the thread
        // before those locals go out of scope, on a normal return and on an exception alike.
        ticker = std::thread([&] {
            std::unique_lock<std::mutex> lock(mutex);
            // wait_for with a predicate returns true only once finished is set. Each 50 ms timeout
            // without it marks the hook as due.
            while (!wake.wait_for(lock, std::chrono::milliseconds(50), [&] { return finished; }))
                m_hookDue.store(true, std::memory_order_relaxed);
        });
    }
    // Destroyed before the locals it refers to, because it is declared after them. finished is set
    // under the mutex so the waiting thread cannot check it and then miss the notify. When no hook
    // was installed, the thread was never started and there is nothing to join.
    struct Ticker {
        std::thread& thread;
        std::mutex& mutex;
        std::condition_variable& wake;
        bool& finished;
        ~Ticker()
        {
            if (!thread.joinable())
                return;
            {
                std::lock_guard<std::mutex> lock(mutex);
                finished = true;
            }
            wake.notify_all();
            thread.join();
        }
    } stopTicker{ticker, mutex, wake, finished};
    // Declared after stopTicker, so it is destroyed first. Every cell and JavaScript object logged
    // during this run is emptied on every way out of run, including a RunError or a
    // TerminateSignal.
    struct Sweep {
        std::vector<Swept>& log;
        ~Sweep()
        {
            // All are held while they are emptied: no chain of objects is freed link by link.
            std::vector<std::shared_ptr<Value>> cells;
            std::vector<SharedData> dicts;
            // Each entry holds either a cell or an object. lock() keeps every survivor alive in
            // these vectors while the emptying goes on, so one emptied value cannot free the next
            // one partway through the loop.
            for (const Swept& s : log) {
                if (std::shared_ptr<Value> cell = s.cell.lock())
                    cells.push_back(std::move(cell));
                else if (SharedData dict = s.dict.lock())
                    dicts.push_back(std::move(dict));
            }
            // The log is cleared before anything is emptied.
            log.clear();
            for (const SharedData& d : dicts) {
                // Clearing keys and values breaks cycles such as o.self = o, so the object can be
                // freed once the last outside reference goes.
                static_cast<DictData*>(d.get())->keys.clear();
                static_cast<DictData*>(d.get())->values.clear();
            }
            for (const std::shared_ptr<Value>& cell : cells)
                *cell = Value();
        }
    } sweep{m_sweepLog};
    // The address of a local in run's frame is recorded as this run's stack base.
    char probe = 0;
    m_stackBase = &probe;
    // Every module's globals are reset to their type's zero value before any top-level code runs.
    // Each run therefore starts from zero, whatever an earlier run left behind.
    for (Module* m : m_modules) {
        m->globalValues.clear();
        m->globalValues.reserve(m->globalTypes.size());
        for (const TypeRef& t : m->globalTypes)
            m->globalValues.push_back(zeroValue(t));
    }
    // The units' top-level code first, then the main module's.
    std::vector<Module*> order(m_modules.begin() + (m_modules.empty() ? 0 : 1), m_modules.end());
    if (!m_modules.empty())
        order.push_back(m_modules.front());
    for (Module* m : order) {
        m_module = m;
        m_function = nullptr;
        m_fp = nullptr;
        m_onError = nullptr;
        m_cells = nullptr;
        m_line = 1;
        // Only a C module looks up main(). It is the routine called after that module's top-level
        // code.
        m_entry = m->dialect == Dialect::C ? m->functionIndex.value(QStringLiteral("main")) : nullptr;
        m_mainCalled = false;
        // A module with neither top-level code nor a C main() is skipped, and its state is left
        // unset.
        if (!m->main && !m_entry)
            continue;
        try {
            if (m->main)
                runMain(m);
            // main() is called only if it belongs to this module, the top-level code did not
            // already call it (m_mainCalled), and it takes no parameters. It is called with no
            // arguments.
            if (Function* entry = m_entry; entry && entry->module == m && !m_mainCalled && entry->params.empty())
                callPrepared(entry, nullptr, 0, 0);
        } catch (RunError& e) {
            // An error that already carries a line keeps its own location. Any other error gets
            // the line and module where the run stopped. The bare throw rethrows the same object,
            // not a copy.
            if (!e.line) {
                e.line = m_line;
                e.module = m_module->name;
            }
            throw;
        }
    }
}

// JavaScript-style modules use JavaScript's truthiness: undefined, null, an empty text, 0 and NaN
// are false, and an object is true only while its handle is alive. Every other kind, and every
// value in other dialects, goes by toBool.
bool Interpreter::truth(const Value& v) const
{
    if (m_module && m_module->jsStyle) {
        switch (v.kind()) {
        case ValueKind::Empty:
        case ValueKind::Null:
            return false;
        case ValueKind::String:
            return !v.stringValue().isEmpty();
        case ValueKind::Object:
            return v.handle()->alive();
        case ValueKind::Float:
            return v.floatValue() != 0 && !std::isnan(v.floatValue());
        default:
            return v.toBool();
        }
    }
    return v.toBool();
}

// Reached when alloc's fast path finds no room left in the current chunk. It moves to the next
// chunk large enough for n, skipping smaller ones, so chunks kept from earlier deeper calls are
// reused. A new chunk is made only past the last one. Because chunks are never reallocated, frames
// never move.
Value* Interpreter::FrameArena::allocChunk(size_t n)
{
    if (!chunks.empty())
        ++chunk;
    while (chunk < chunks.size() && sizes[chunk] < n)
        ++chunk;
    if (chunk >= chunks.size()) {
        // Chunks double from a small first one, so a short run holds little.
        const size_t size = std::max<size_t>(n, sizes.empty() ? 256 : std::min<size_t>(sizes.back() * 2, 16384));
        chunks.push_back(std::make_unique<Value[]>(size));
        sizes.push_back(size);
        chunk = chunks.size() - 1;
    }
    // The frame starts at the chunk's beginning, so exactly n values are in use. release later
    // restores the chunk and used position saved by alloc.
    used = n;
    return chunks[chunk].get();
}

// ---- statements ---------------------------------------------------------------------------------

void Interpreter::appendPieces(const Expr* target, const Expr* value, const Value* pieces, int n, Value& start)
{
    // steps[i] is the i-th node down the chain from value through each node's left operand a, and
    // it is the operator applied to pieces[i]. The array is fixed at 32 entries, so n must be at
    // most 32.
    const Expr* steps[32];
    const Expr* e = value;
    for (int i = 0; i < n; ++i, e = e->a.get())
        steps[i] = e;
    const TypeRef* type = nullptr;
    Value* slot = slotOf(target, type);
    // Here "unchanged" means the variable still holds start's very text: the same data pointer and
    // length. In that case evaluating the pieces did not assign to the variable, and slot and
    // start share one buffer.
    const bool unchanged = slot->isString() && slot->stringValue().constData() == start.stringValue().constData()
                           && slot->stringValue().size() == start.stringValue().size();
    bool allText = true;
    for (int i = 0; i < n && allText; ++i) {
        const Op op = steps[i]->op;
        const Value& r = pieces[i];
        // A step stays textual only where the arith rule would join texts. That covers a text
        // piece, Concat, a JsAdd whose piece is not undefined, and Add with a nil piece. Any other
        // step forces the arithmetic path.
        allText = r.isString() || op == Op::Concat || (op == Op::JsAdd && !r.isEmpty()) || (op == Op::Add && r.isNil());
    }
    if (!allText) {
        // a piece that is not text: ordinary arithmetic, step by step
        Value acc = unchanged ? *slot : start;
        for (int i = n - 1; i >= 0; --i)
            acc = arith(steps[i]->op, acc, pieces[i], steps[i]->jsStyle);
        slot = slotOf(target, type);
        store(*slot, acc, type);
        return;
    }
    if (unchanged)
        start = Value(); // drops the second reference, so the text grows where it is
    else
        *slot = start;
    for (int i = n - 1; i >= 0; --i) {
        const Value& r = pieces[i];
        const QString add = r.isString() ? r.stringValue() : r.toString(steps[i]->jsStyle);
        // The length is checked before each append. If the limit is hit, the pieces appended
        // before the throw stay in the variable.
        if (slot->stringValue().size() + static_cast<qint64>(add.size()) > MaxTextLength)
            throw RunError(QStringLiteral("String too long"));
        slot->stringRef().append(add);
    }
}

namespace {
// Visual Basic's numbers for the run errors its users test for.
int64_t basicErrorNumber(const QString& message)
{
    // The checks run in order and the first match wins. "Integer overflow" and "Stack overflow"
    // both give 6, "Index out of bounds" gives 9, "Division by zero" gives 11, and any message
    // matching nothing gives 5.
    if (message.contains(QLatin1String("overflow"), Qt::CaseInsensitive))
        return 6;
    if (message.contains(QLatin1String("out of bounds"), Qt::CaseInsensitive)
        || message.contains(QLatin1String("index"), Qt::CaseInsensitive))
        return 9;
    if (message.contains(QLatin1String("by zero"), Qt::CaseInsensitive))
        return 11;
    if (message.startsWith(QLatin1String("Type mismatch")) || message.startsWith(QLatin1String("Could not convert")))
        return 13;
    if (message.contains(QLatin1String("nil"), Qt::CaseInsensitive))
        return 91;
    return 5;
}
} // namespace

void Interpreter::noteError(const RunError& e)
{
    // Both Err fields are overwritten together, so Err always describes the most recent error
    // caught.
    m_errNumber = basicErrorNumber(e.message());
    m_errDescription = e.message();
}

void Interpreter::iterPrep(const Stmt* s, const Value& container, Value* state)
{
    // state[1] is the next position, starting at 0. state[2] false selects the list mode, where
    // state[0] holds a prepared array of items.
    state[1] = Value(int64_t(0));
    state[2] = Value(false);
    Value list = Value::array(0, 0);
    std::vector<Value>& keys = list.arrayData()->items;
    if (s->kind == StmtKind::ForIn) {
        if (s->compound) {
            // for (x of a): the values
            if (container.isArray()) {
                // The array's items are copied, so when the body changes the array it does not
                // change what the loop visits.
                keys = container.arrayData()->items;
            } else if (container.isString()) {
                for (const QChar c : container.stringValue())
                    keys.emplace_back(QString(c));
            } else {
                // For...of accepts only arrays and strings. Every other value is an error here.
                throw RunError(QStringLiteral("%1 is not iterable").arg(container.typeName()));
            }
        } else if (container.isArray()) {
            for (size_t i = 0; i < container.arrayData()->items.size(); ++i)
                keys.emplace_back(static_cast<int64_t>(i) + container.arrayData()->low);
        } else if (container.isRecord() && container.recordData()->type) {
            for (const QString& n : container.recordData()->type->fieldNames)
                keys.emplace_back(n);
        } else if (container.isString()) {
            // String positions start at 1, so "abc" yields 1, 2, 3.
            for (int64_t i = 0; i < container.stringValue().size(); ++i)
                keys.emplace_back(i + 1);
        } else if (container.isDict()) {
            for (const QString& k : container.dictData()->keys)
                keys.emplace_back(k);
        }
        // Any other container in a for-in loop leaves the list empty, and the loop body never
        // runs.
        state[0] = std::move(list);
        return;
    }
    // For Each: the items as they were when the loop began, so the body may change the array
    if (container.isArray()) {
        keys = container.arrayData()->items;
        state[0] = std::move(list);
        return;
    }
    if (container.isString()) {
        for (const QChar ch : container.stringValue())
            keys.emplace_back(QString(ch));
        state[0] = std::move(list);
        return;
    }
    if (!container.isObject())
        throw RunError(QStringLiteral("A loop over items needs an array, a string or a collection, not %1")
                           .arg(container.typeName()));
    // A collection: its Count and its indexed Items (or Strings) property.
    const ClassInfo* cls = liveClass(container, QStringLiteral("Count"));
    const PropertyInfo* count = cls->findProperty(QStringLiteral("count"));
    const PropertyInfo* items = cls->findProperty(QStringLiteral("items"));
    if (!items)
        items = cls->findProperty(QStringLiteral("strings"));
    // A collection qualifies only if it has a Count getter with no parameters and an Items (or
    // Strings) getter with exactly one parameter.
    if (!count || !count->getter || !count->sig.params.empty() || !items || !items->getter
        || items->sig.params.size() != 1)
        throw RunError(QStringLiteral("A loop over items needs an array, a string or a collection; a %1 has no "
                                      "Count and Items").arg(cls->name));
    // Collection mode keeps the collection itself in state[0] and reads it through its getters at
    // every pass.
    state[0] = container;
    state[2] = Value(true);
}

bool Interpreter::iterNext(Value* state, Value& item)
{
    const int64_t i = state[1].intValue();
    if (!state[2].boolValue()) {
        // List mode: the items are read from the snapshot one by one until the position reaches
        // its size.
        const std::vector<Value>& keys = state[0].arrayData()->items;
        if (i >= static_cast<int64_t>(keys.size()))
            return false;
        item = keys[static_cast<size_t>(i)];
        state[1].setInt(i + 1);
        return true;
    }
    // Counted afresh at every pass: a body that deletes items ends the loop rather than reading past the end.
    const Value& container = state[0];
    const ClassInfo* cls = classOf(container);
    // The lookups repeat iterPrep's: the count getter and the Items or Strings getter that
    // iterPrep checked.
    const PropertyInfo* items = cls->findProperty(QStringLiteral("items"));
    if (!items)
        items = cls->findProperty(QStringLiteral("strings"));
    if (i >= invokeHost(cls->findProperty(QStringLiteral("count"))->getter, container, nullptr, 0).toInt())
        return false;
    // Items is called with the zero-based position, so the first pass reads Items(0).
    Value index(i);
    Value* argv[] = {&index};
    item = invokeHost(items->getter, container, argv, 1);
    state[1].setInt(i + 1);
    return true;
}

void Interpreter::raise(const Value* given)
{
    // A bare raise rethrows a copy of the innermost error whose handler is running. Outside any
    // handler, it is an error of its own.
    if (!given) {
        if (m_handling.empty())
            throw RunError(QStringLiteral("Re-raising an exception outside an exception handler"));
        throw RunError(m_handling.back());
    }
    Value v = *given;
    QString message;
    // An Exception record supplies its own message from field 0. Any other value is turned into
    // text, in the module's dialect.
    if (v.isRecord() && v.recordData()->type && v.recordData()->type->name == QLatin1String("Exception"))
        message = v.recordData()->fields[0].toString();
    else
        message = v.toString(m_module->jsStyle);
    // Outside JavaScript, a non-record value is wrapped in an Exception record, so the handler's
    // variable gets a record. JavaScript keeps the thrown value itself as the payload. A record of
    // another type is also kept as it is.
    if (!m_module->jsStyle && !v.isRecord())
        v = exceptionRecord(message);
    throw RunError(message, v);
}

void Interpreter::beginHandler(const Stmt* s)
{
    // This takes the most recent waiting error, so m_pending must not be empty when a handler
    // begins.
    const RunError e = m_pending.back();
    m_pending.pop_back();
    // An error thrown without a payload, such as a run error from the interpreter itself, is
    // handed to the catch variable as an Exception record carrying its message.
    const Value ex = e.payload().isEmpty() ? exceptionRecord(e.message()) : e.payload();
    if (s->catchVar)
        assign(s->catchVar.get(), ex);
    // Pushing the error here is what lets a bare raise inside this handler find it.
    m_handling.push_back(e);
}

// ---- places -------------------------------------------------------------------------------------

void Interpreter::assign(const Expr* target, const Value& v)
{
    switch (target->kind) {
    case ExprKind::Local: {
        // A var parameter's slot holds a reference, so the store goes through to the caller's
        // variable. At top level m_function is null, so store gets no declared type.
        Value& slot = m_fp[target->slot];
        const TypeRef* t = m_function ? &m_function->slotTypes[static_cast<size_t>(target->slot)] : nullptr;
        store(slot.isRef() ? *slot.refTarget() : slot, v, t);
        return;
    }
    case ExprKind::Global:
        // A global is stored into its own module's values with its declared type, which need not
        // be the running module.
        store(target->module->globalValues[static_cast<size_t>(target->slot)], v,
              &target->module->globalTypes[static_cast<size_t>(target->slot)]);
        return;
    case ExprKind::RegVar:
        setRegVar(target->variable, v);
        return;
    default:
        throw RunError(QStringLiteral("Left side cannot be assigned to"));
    }
}

void Interpreter::setRegVar(const VariableInfo* variable, const Value& v)
{
    // A registered variable without a setter is read-only.
    if (!variable->set)
        throw RunError(QStringLiteral("Cannot assign to the read-only variable '%1'").arg(variable->name));
    variable->set(v);
}

// ---- expressions --------------------------------------------------------------------------------

Value Interpreter::assignVar(const Expr* e, const Value& r)
{
    const Expr* target = e->a.get();
    const TypeRef* type = nullptr;
    Value* slot = slotOf(target, type);
    // e->flag marks a compound assignment (op=). Text += text, or JavaScript += with anything but
    // undefined, appends in place rather than building a new text.
    if (e->flag && slot->isString() && (r.isString() || (e->op == Op::JsAdd && !r.isEmpty()))
        && (e->op == Op::Add || e->op == Op::JsAdd)) {
        const QString add = r.isString() ? r.stringValue() : r.toString(true);
        if (slot->stringValue().size() + static_cast<qint64>(add.size()) > MaxTextLength)
            throw RunError(QStringLiteral("String too long"));
        slot->stringRef().append(add);
        return *slot;
    }
    // Integer += and -= on an integer variable take intUpdate's inline path, which handles the
    // 32-bit case without a call.
    if (e->flag && slot->isInt() && r.isInt() && (e->op == Op::Add || e->op == Op::JsAdd || e->op == Op::Sub)) {
        intUpdate(slot, type, e->op, r.intValue());
        return *slot;
    }
    Value v = e->flag ? arith(e->op, *slot, r, e->jsStyle) : r;
    // The slot is fetched again before the store. The result is written with setInt when both are
    // integers, and otherwise through store, so the declared type is applied.
    slot = slotOf(target, type);
    if (v.isInt() && slot->isInt())
        slot->setInt(v.intValue());
    else
        store(*slot, v, type);
    return v;
}

Value Interpreter::incDecVar(const Expr* e)
{
    const TypeRef* type = nullptr;
    Value* slot = slotOf(e->a.get(), type);
    // Integers take intUpdate. e->flag selects the prefix form: with x = 5, x++ gives 5 and ++x
    // gives 6, and both leave x at 6.
    if (slot->isInt()) {
        const Value old = *slot;
        intUpdate(slot, type, e->op == Op::Add ? Op::Add : Op::Sub, 1);
        return e->flag ? *slot : old;
    }
    const Value cur = *slot;
    // A non-integer variable goes through arith and assign, so 1.5 becomes 2.5 and the type
    // conversion still applies.
    const Value next = arith(e->op, cur, Value(int64_t(1)), false);
    assign(e->a.get(), next);
    return e->flag ? next : cur;
}

// Values are named as JavaScript's typeof names them. Null falls to the default case and gives
// "object", as in JavaScript; records, arrays and dicts do too.
Value Interpreter::typeofValue(const Value& v)
{
    switch (v.kind()) {
    case ValueKind::Empty:
        return Value("undefined");
    case ValueKind::Bool:
        return Value("boolean");
    case ValueKind::Int:
    case ValueKind::Float:
        return Value("number");
    case ValueKind::String:
        return Value("string");
    case ValueKind::Class:
    case ValueKind::Func:
        return Value("function");
    default:
        return Value("object");
    }
}

Value Interpreter::isInstance(const Value& v, const QString& className) const
{
    // A non-object or a freed object is never an instance.
    if (!v.isObject() || !v.handle()->alive())
        return Value(false);
    const ClassInfo* have = classOf(v);
    const ClassInfo* want = Registry::instance().findClass(className);
    // An unknown class name gives false rather than an error.
    return Value(have && want && have->inheritsFrom(want));
}

Value Interpreter::asInstance(const Value& v, const QString& className) const
{
    // nil passes the cast and comes back as null.
    if (v.isNil())
        return Value::null();
    const ClassInfo* have = v.isObject() ? liveClass(v, className) : nullptr;
    const ClassInfo* want = Registry::instance().findClass(className);
    // Anything that is not an object of a class inheriting from the named one fails the cast. A
    // successful cast returns the value unchanged.
    if (!have || !want || !have->inheritsFrom(want))
        throw RunError(QStringLiteral("Invalid class typecast"));
    return v;
}

Value Interpreter::andOr(Op op, const Value& l, const Value& r)
{
    // Callers reach this only when the left side did not decide the result. Then a Boolean left
    // side makes the result the truth of the right side: True And 5 gives True.
    if (l.isBool())
        return Value(r.toBool()); // the left side did not decide alone
    if (r.isBool() || l.isNil())
        return Value(op == Op::And ? (l.toBool() && r.toBool()) : (l.toBool() || r.toBool()));
    // Two non-Boolean operands combine bitwise: 12 And 10 gives 8, and 12 Or 3 gives 15.
    return Value(op == Op::And ? (l.toInt() & r.toInt()) : (l.toInt() | r.toInt()));
}

static bool bothInt(const Value& a, const Value& b)
{
    return a.isInt() && b.isInt();
}

Value Interpreter::arith(Op op, const Value& a, const Value& b, bool js)
{
    if (bothInt(a, b)) {
        const int64_t x = a.intValue(), y = b.intValue();
        switch (op) {
        case Op::Add:
        case Op::JsAdd:
            // Integer +, - and * go through intArith, which applies the module dialect's integer
            // rule. Plain Div is absent from this switch, so 7 / 2 falls through to the floating
            // case and gives 3.5.
            return intArith(m_module->dialect, Op::Add, x, y);
        case Op::Sub:
        case Op::Mul:
            return intArith(m_module->dialect, op, x, y);
        case Op::Lt:
            return Value(x < y);
        case Op::Le:
            return Value(x <= y);
        case Op::Gt:
            return Value(x > y);
        case Op::Ge:
            return Value(x >= y);
        case Op::Eq:
        case Op::StrictEq:
            return Value(x == y);
        case Op::Ne:
        case Op::StrictNe:
            return Value(x != y);
        case Op::CDiv:
        case Op::IntDiv:
        case Op::Mod:
            // Division or remainder by zero is an error, except for JavaScript's %, which gives
            // NaN.
            if (y == 0) {
                if (js && op == Op::Mod)
                    return Value(std::nan(""));
                throw RunError(QStringLiteral("Division by zero"));
            }
            // Dividing by -1 is handled separately: x % -1 is 0, and x / -1 is 0 - x through
            // intArith. This avoids the machine division of the most negative integer by -1.
            if (y == -1)
                return op == Op::Mod ? Value(int64_t(0)) : intArith(m_module->dialect, Op::Sub, 0, x);
            // Division truncates toward zero: -7 div 2 gives -3, and -7 mod 2 gives -1.
            return op == Op::Mod ? Value(x % y) : Value(x / y);
        default:
            break;
        }
    }
    switch (op) {
    case Op::Add:
        if (a.isString() && b.isString())
            return joined(a.stringValue(), b.stringValue());
        // Text with nil joins the two texts. After that, Add falls through to the numeric rules.
        if ((a.isString() && b.isNil()) || (a.isNil() && b.isString()))
            return joined(a.toString(), b.toString());
        [[fallthrough]];
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
    case Op::CDiv: {
        // Integer results are kept when nil or a Boolean meets an integer. Everything else is
        // computed in floating point.
        if (bothInt(a, b) || (a.isNil() && b.isInt()) || (a.isInt() && b.isNil()) || (a.isBool() && b.isInt())) {
            if (op == Op::Add || op == Op::Sub || op == Op::Mul)
                return intArith(m_module->dialect, op, a.toInt(), b.toInt());
        }
        const double x = a.toFloat(), y = b.toFloat();
        switch (op) {
        case Op::Add:
            return Value(x + y);
        case Op::Sub:
            return Value(x - y);
        case Op::Mul:
            return Value(x * y);
        default:
            // Outside JavaScript, a floating division by zero is an error. JavaScript's 1 / 0
            // gives infinity.
            if (y == 0 && !js)
                throw RunError(QStringLiteral("Division by zero"));
            return Value(x / y);
        }
    }
    case Op::JsAdd:
        // In JavaScript +, a text, object, record, array, dict or function on either side makes
        // the result a join of both texts.
        if (a.isString() || b.isString() || a.isObject() || b.isObject() || a.isRecord() || b.isRecord()
            || a.isArray() || b.isArray() || a.isDict() || b.isDict() || a.isFunc() || b.isFunc())
            return joined(a.toString(true), b.toString(true));
        // Undefined in a JavaScript + gives NaN. Booleans count as integers, so true + 1 gives 2.
        if (a.isEmpty() || b.isEmpty())
            return Value(std::nan(""));
        return arith(Op::Add, a.isBool() ? Value(a.toInt()) : a, b.isBool() ? Value(b.toInt()) : b, false);
    case Op::Concat:
        return joined(a.toString(js), b.toString(js));
    case Op::IntDiv: {
        // Integer division converts both operands with toInt, then reuses the integer case.
        const int64_t y = b.toInt();
        if (y == 0)
            throw RunError(QStringLiteral("Division by zero"));
        return arith(Op::IntDiv, Value(a.toInt()), Value(y), js);
    }
    case Op::Mod:
        // JavaScript takes the floating remainder (5.5 % 2 gives 1.5). The other dialects take the
        // remainder of the operands converted with toInt.
        if (js || a.isFloat() || b.isFloat()) {
            if (js)
                return Value(std::fmod(a.toFloat(), b.toFloat()));
        }
        return arith(Op::Mod, Value(a.toInt()), Value(b.toInt()), js);
    case Op::Eq:
        return Value(equals(a, b, js, false));
    case Op::Ne:
        return Value(!equals(a, b, js, false));
    case Op::StrictEq:
        return Value(equals(a, b, js, true));
    case Op::StrictNe:
        return Value(!equals(a, b, js, true));
    case Op::Lt:
    case Op::Le:
    case Op::Gt:
    case Op::Ge: {
        bool ok = true;
        const int c = compare(a, b, js, ok);
        // When the operands cannot be compared, every ordering is false: both NaN < 1 and NaN >= 1
        // give false.
        if (!ok)
            return Value(false);
        switch (op) {
        case Op::Lt:
            return Value(c < 0);
        case Op::Le:
            return Value(c <= 0);
        case Op::Gt:
            return Value(c > 0);
        default:
            return Value(c >= 0);
        }
    }
    case Op::Xor:
        // Xor is logical if either side is a Boolean, and bitwise otherwise.
        if (a.isBool() || b.isBool())
            return Value(a.toBool() != b.toBool());
        return Value(a.toInt() ^ b.toInt());
    case Op::BitAnd:
    case Op::BitOr:
    case Op::BitXor: {
        int64_t x = a.toInt(), y = b.toInt();
        if (js) {
            // JavaScript works on 32-bit integers here
            x = wrap32(x);
            y = wrap32(y);
        }
        return Value(op == Op::BitAnd ? (x & y) : op == Op::BitOr ? (x | y) : (x ^ y));
    }
    case Op::Shl:
    case Op::Shr:
    case Op::UShr:
        // Both operands are converted to integers before the shift.
        return shift(op, a.toInt(), b.toInt());
    default:
        throw RunError(QStringLiteral("Invalid operation"));
    }
}

// Shifts of 32-bit integers as each language has them: Pascal's shr is logical, C's and JavaScript's
// ">>" keep the sign, JavaScript's ">>>" is logical; a 64-bit operand (Pascal, C) shifts at 64 bits.
Value Interpreter::shift(Op op, int64_t x, int64_t n)
{
    const Dialect d = m_module->dialect;
    // JavaScript and Basic always shift 32-bit values. Pascal and C shift at 32 bits only when x
    // fits in 32 bits.
    const bool narrow = d == Dialect::JavaScript || d == Dialect::Basic || fits32(x);
    if (narrow) {
        const uint32_t u = static_cast<uint32_t>(static_cast<uint64_t>(x));
        // Only the low five bits of the count are used, so shifting 1 left by 33 gives 2.
        const int count = static_cast<int>(n & 31);
        if (op == Op::Shl)
            return Value(wrap32(static_cast<int64_t>(static_cast<uint32_t>(u << count))));
        if (op == Op::UShr || (op == Op::Shr && d == Dialect::Pascal))
            return Value(static_cast<int64_t>(u >> count));
        // Arithmetic right shifts keep the sign: C's -1 >> 1 gives -1.
        return Value(static_cast<int64_t>(static_cast<int32_t>(u) >> count));
    }
    // A 64-bit operand uses the low six bits of the count. Only Pascal's shr is logical at this
    // width.
    const int count = static_cast<int>(n & 63);
    const uint64_t u = static_cast<uint64_t>(x);
    if (op == Op::Shl)
        return Value(static_cast<int64_t>(u << count));
    if (op == Op::Shr && d == Dialect::Pascal)
        return Value(static_cast<int64_t>(u >> count));
    return Value(x >> count);
}

void Interpreter::updateVar(Value* slot, const TypeRef* type, Op op, const Value& r, bool js)
{
    const bool adds = op == Op::Add || op == Op::JsAdd || op == Op::Sub;
    if (slot->isInt() && r.isInt() && adds) {
        intUpdate(slot, type, op, r.intValue());
    } else if (slot->isFloat() && r.isNumber() && adds && (!type || type->kind != TypeRef::Kind::Int)) {
        const double y = r.isInt() ? static_cast<double>(r.intValue()) : r.floatValue();
        slot->setFloat(op == Op::Sub ? slot->floatValue() - y : slot->floatValue() + y);
    } else if (slot->isString() && op != Op::Sub
               && (r.isString() || op == Op::Concat || (op == Op::JsAdd && !r.isEmpty()))) {
        const QString add = r.isString() ? r.stringValue() : r.toString(op == Op::JsAdd);
        if (slot->stringValue().size() + static_cast<qint64>(add.size()) > MaxTextLength)
            throw RunError(QStringLiteral("String too long"));
        slot->stringRef().append(add);
    } else {
        Value result = arith(op, *slot, r, js);
        // An integer result into an integer variable is written directly. Any other result goes
        // through store with the declared type.
        if (result.isInt() && slot->isInt())
            slot->setInt(result.intValue());
        else
            store(*slot, result, type);
    }
}

void Interpreter::intUpdateWide(Value* slot, const TypeRef* type, Op op, int64_t y)
{
    const int64_t x = slot->intValue();
    // intUpdate calls this when x, y or the result falls outside 32 bits. When both operands fit
    // and the dialect wraps, the result wraps: 2147483647 + 1 becomes wrap32's value of
    // 2147483648.
    if (fits32(x) && fits32(y) && wraps(m_module->dialect)) {
        slot->setInt(wrap32(op == Op::Sub ? x - y : x + y));
        return;
    }
    // Every other case uses the dialect's integer rule, and store applies the declared type.
    store(*slot, intArith(m_module->dialect, op == Op::Sub ? Op::Sub : Op::Add, x, y), type);
}

Value Interpreter::unary(Op op, const Value& v)
{
    switch (op) {
    case Op::Neg:
        // Negating an integer goes through intArith, so the dialect's rule covers negating the
        // most negative value.
        if (v.isInt())
            return intArith(m_module->dialect, Op::Sub, 0, v.intValue());
        return Value(-v.toFloat());
    case Op::Plus:
        if (v.isInt() || v.isFloat())
            return v;
        // Unary plus turns anything that is not a number into a float.
        return Value(v.toFloat());
    case Op::Not:
        // Not is logical for Booleans and nil. On other values it is the bitwise complement, so
        // Not 5 gives -6.
        if (v.isBool() || v.isNil())
            return Value(!v.toBool());
        return Value(~v.toInt());
    case Op::LogNot:
        // LogNot uses truth, so JavaScript's !"" gives true.
        return Value(!truth(v));
    case Op::BitNot:
        return Value(~v.toInt());
    default:
        throw RunError(QStringLiteral("Invalid operation"));
    }
}

int Interpreter::compare(const Value& a, const Value& b, bool js, bool& comparable)
{
    comparable = true;
    // Two integers compare exactly. Any other pair of numbers compares as doubles, and NaN on
    // either side marks the pair as not comparable.
    if (a.isNumber() && b.isNumber()) {
        if (bothInt(a, b))
            return a.intValue() < b.intValue() ? -1 : (a.intValue() > b.intValue() ? 1 : 0);
        const double x = a.toFloat(), y = b.toFloat();
        if (std::isnan(x) || std::isnan(y)) {
            comparable = false;
            return 0;
        }
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.isString() && b.isString())
        return a.stringValue().compare(b.stringValue());
    if (a.isBool() && b.isBool())
        return int(a.boolValue()) - int(b.boolValue());
    if (a.isDict() && b.isDict() && !a.dictData()->tag.isEmpty() && !b.dictData()->tag.isEmpty())
        return compare(Value(a.toFloat()), Value(b.toFloat()), js, comparable); // dates
    // Numbers, Booleans and nil compare with one another as floats.
    if ((a.isNumber() || a.isBool() || a.isNil()) && (b.isNumber() || b.isBool() || b.isNil())) {
        return compare(Value(a.toFloat()), Value(b.toFloat()), js, comparable);
    }
    if (js) {
        Value x, y;
        // In JavaScript, a text that parses as a number compares numerically with a number, so
        // "10" > 9. Any other mixed pair is simply not comparable.
        if ((a.isString() && parseNumber(a.stringValue().trimmed(), x) && b.isNumber())
            || (b.isString() && parseNumber(b.stringValue().trimmed(), y) && a.isNumber()))
            return compare(a.isString() ? x : a, b.isString() ? y : b, js, comparable);
        comparable = false;
        return 0;
    }
    // Outside JavaScript, a mixed pair that reaches this point is an error.
    throw RunError(QStringLiteral("Type mismatch: cannot compare %1 with %2").arg(a.typeName(), b.typeName()));
}

bool Interpreter::equals(const Value& a, const Value& b, bool js, bool strict)
{
    if (a.isNil() || b.isNil()) {
        // An object equals nil only when it has been freed and the comparison is not strict.
        if (a.isObject())
            return !a.handle()->alive() && !strict;
        if (b.isObject())
            return !b.handle()->alive() && !strict;
        if (strict)
            return a.kind() == b.kind();
        if (!js && (a.isString() || b.isString()))
            return a.toString().isEmpty() && b.toString().isEmpty();
        return a.isNil() && b.isNil();
    }
    if (a.isObject() || b.isObject())
        return a.sameObject(b);
    if (a.isClass() || b.isClass())
        return a.isClass() && b.isClass() && a.classInfo() == b.classInfo();
    if (a.isFunc() && b.isFunc()) // the same function with the same captured variables
        return a.funcData()->fn == b.funcData()->fn && a.funcData()->cells == b.funcData()->cells;
    if (a.isDict() || b.isDict() || a.isFunc() || b.isFunc())
        return a.sameHeap(b);
    if (a.isRecord() || b.isRecord() || a.isArray() || b.isArray()) {
        if (a.kind() != b.kind())
            return false;
        // Records and arrays are equal only when they share one data block. Equal contents are not
        // enough.
        return a.isRecord() ? a.recordData() == b.recordData() : a.arrayData() == b.arrayData();
    }
    if (strict) {
        // Under strict comparison, a number against a non-number, or two non-numbers of different
        // kinds, is never equal. Integer 1 === float 1.0 goes on to compare.
        if (a.isNumber() != b.isNumber() || (!a.isNumber() && a.kind() != b.kind()))
            return false;
    }
    if (!js && !strict) {
        // Pascal, Basic and C: a number never equals a text
        if ((a.isString() && !b.isString()) || (b.isString() && !a.isString())) {
            Value n;
            const Value& s = a.isString() ? a : b;
            const Value& o = a.isString() ? b : a;
            // Outside JavaScript, a text equals a number only when it parses to that number: "1.5"
            // = 1.5 is true, and "abc" = 0 is false.
            if (o.isNumber() && parseNumber(s.stringValue().trimmed(), n))
                return n.toFloat() == o.toFloat();
            return false;
        }
    }
    bool ok = true;
    if (js && (a.isString() != b.isString())) {
        Value n;
        const Value& s = a.isString() ? a : b;
        const Value& o = a.isString() ? b : a;
        if (!parseNumber(s.stringValue().trimmed(), n))
            return s.stringValue().trimmed().isEmpty() && o.toFloat() == 0;
        return n.toFloat() == o.toFloat();
    }
    const int c = compare(a, b, js, ok);
    // Values that cannot be compared, such as NaN, are never equal.
    return ok && c == 0;
}

} // namespace script
