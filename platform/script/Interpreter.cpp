// The tree-walking interpreter: statements, expressions, script calls, host calls, errors and stops.
#include "Interpreter.h"

#include "Builtins.h"
#include "InterpreterSupport.h"
#include "Scripter.h"

#include <pthread.h>

#include <chrono>
#include <cstdio>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace script {

namespace {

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

Interpreter::Interpreter(Scripter& scripter, const std::vector<Module*>& modules,
                         const std::vector<ScripterObject>& objects, std::atomic<bool>& stopFlag)
    : m_scripter(scripter), m_modules(modules), m_objects(objects), m_stop(stopFlag)
{
    // Half of this thread's stack is ours; deep recursion stops there with "Stack overflow".
    size_t stackSize = 8u << 20;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* addr = nullptr;
        size_t size = 0;
        if (pthread_attr_getstack(&attr, &addr, &size) == 0 && size > 0)
            stackSize = size;
        pthread_attr_destroy(&attr);
    }
    m_stackLimit = std::min<size_t>(stackSize / 2, 64u << 20);
}

bool Interpreter::treeCheck()
{
    static const bool on = !qEnvironmentVariableIsEmpty("VARDELLE_SCRIPT_TREE");
    return on;
}

void Interpreter::reportTreeWalk(const QString& what, const char* entry) const
{
    static const bool fail = qEnvironmentVariable("VARDELLE_SCRIPT_TREE") == QLatin1String("fail");
    static std::mutex mutex;
    static QSet<QString> seen;
    const QString place = QStringLiteral("tree walker: %1 %2 at %3:%4")
                              .arg(QLatin1String(entry), what, m_module ? m_module->name : QString())
                              .arg(m_line);
    {
        std::lock_guard lock(mutex);
        if (!fail && seen.contains(place))
            return;
        seen.insert(place);
    }
    std::fprintf(stderr, "%s\n", place.toUtf8().constData());
    if (fail)
        std::abort();
}

void Interpreter::runStepHook()
{
    m_hookDue.store(false, std::memory_order_relaxed);
    m_stepHook();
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
        ticker = std::thread([&] {
            std::unique_lock<std::mutex> lock(mutex);
            while (!wake.wait_for(lock, std::chrono::milliseconds(50), [&] { return finished; }))
                m_hookDue.store(true, std::memory_order_relaxed);
        });
    }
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
    struct Sweep {
        std::vector<Swept>& log;
        ~Sweep()
        {
            // All are held while they are emptied: no chain of objects is freed link by link.
            std::vector<std::shared_ptr<Value>> cells;
            std::vector<SharedData> dicts;
            for (const Swept& s : log) {
                if (std::shared_ptr<Value> cell = s.cell.lock())
                    cells.push_back(std::move(cell));
                else if (SharedData dict = s.dict.lock())
                    dicts.push_back(std::move(dict));
            }
            log.clear();
            for (const SharedData& d : dicts) {
                static_cast<DictData*>(d.get())->keys.clear();
                static_cast<DictData*>(d.get())->values.clear();
            }
            for (const std::shared_ptr<Value>& cell : cells)
                *cell = Value();
        }
    } sweep{m_sweepLog};
    char probe = 0;
    m_stackBase = &probe;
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
        m_entry = m->dialect == Dialect::C ? m->functionIndex.value(QStringLiteral("main")) : nullptr;
        m_mainCalled = false;
        if (!m->main && !m_entry)
            continue;
        try {
            if (m->main)
                runMain(m);
            if (Function* entry = m_entry; entry && entry->module == m && !m_mainCalled && entry->params.empty()) {
                static const std::vector<ExprPtr> none;
                callScript(entry, none);
            }
        } catch (RunError& e) {
            if (!e.line) {
                e.line = m_line;
                e.module = m_module->name;
            }
            throw;
        }
    }
}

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
    used = n;
    return chunks[chunk].get();
}

bool Interpreter::test(const Expr* e)
{
    const TreeWalk walk = treeWalked(e, "test");
    if (e->kind == ExprKind::Binary && e->op >= Op::Eq && e->op <= Op::Ge) {
        std::optional<Value> t1, t2;
        const Expr* b = e->b.get();
        if (b->kind == ExprKind::Literal || b->kind == ExprKind::Local || b->kind == ExprKind::Global) {
            const Value& l = peek(e->a.get(), t1);
            const Value& r = peek(b, t2);
            if (l.isInt() && r.isInt())
                return compareInts(e->op, l.intValue(), r.intValue());
            return truth(arith(e->op, l, r, e->jsStyle));
        }
    }
    const Value v = eval(e);
    if (v.isBool())
        return v.boolValue();
    return truth(v);
}

// ---- statements ---------------------------------------------------------------------------------

bool Interpreter::sameVariable(const Expr* a, const Expr* b)
{
    return a->kind == b->kind && (a->kind == ExprKind::Local || a->kind == ExprKind::Global) && a->slot == b->slot
           && a->module == b->module;
}

// S := S + X + Y (any phrasing of appending to a text variable) appends in place, so building a text
// piece by piece takes time in proportion to its length. False when the value is not such a chain or
// the variable holds no text; nothing has been evaluated then.
bool Interpreter::appendChain(const Expr* target, const Expr* value)
{
    const TreeWalk walk = treeWalked(value, "appendChain");
    if (target->kind != ExprKind::Local && target->kind != ExprKind::Global)
        return false;
    const Expr* steps[32];
    int n = 0;
    const Expr* e = value;
    while (e->kind == ExprKind::Binary && (e->op == Op::Add || e->op == Op::JsAdd || e->op == Op::Concat)) {
        if (n == 32)
            return false;
        steps[n++] = e;
        e = e->a.get();
    }
    if (n == 0 || !sameVariable(e, target))
        return false;
    const TypeRef* type = nullptr;
    Value* slot = slotOf(target, type);
    if (!slot->isString())
        return false;
    // The pieces are evaluated first, in order; if one of them changed the variable, the text it had
    // before is the start.
    Value start = *slot;
    Value pieces[32];
    for (int i = n - 1; i >= 0; --i)
        pieces[i] = eval(steps[i]->b.get());
    appendPieces(target, value, pieces, n, start);
    return true;
}

void Interpreter::appendPieces(const Expr* target, const Expr* value, const Value* pieces, int n, Value& start)
{
    const Expr* steps[32];
    const Expr* e = value;
    for (int i = 0; i < n; ++i, e = e->a.get())
        steps[i] = e;
    const TypeRef* type = nullptr;
    Value* slot = slotOf(target, type);
    const bool unchanged = slot->isString() && slot->stringValue().constData() == start.stringValue().constData()
                           && slot->stringValue().size() == start.stringValue().size();
    bool allText = true;
    for (int i = 0; i < n && allText; ++i) {
        const Op op = steps[i]->op;
        const Value& r = pieces[i];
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
        if (slot->stringValue().size() + static_cast<qint64>(add.size()) > MaxTextLength)
            throw RunError(QStringLiteral("String too long"));
        slot->stringRef().append(add);
    }
}

Interpreter::Flow Interpreter::execBlock(const std::vector<StmtPtr>& stmts)
{
    for (size_t i = 0; i < stmts.size(); ++i) {
        if (m_onError) [[unlikely]]
            return execGuardedBlock(stmts, i);
        const Flow f = exec(stmts[i].get());
        if (f != Flow::Normal)
            return f;
    }
    return Flow::Normal;
}

namespace {
// Visual Basic's numbers for the run errors its users test for.
int64_t basicErrorNumber(const QString& message)
{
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

void Interpreter::unwindTo(const FrameMark& mark, RunError& e)
{
    if (!e.line) {
        e.line = m_line;
        e.module = m_module->name;
    }
    m_fp = mark.fp;
    m_cells = mark.cells;
    m_module = mark.module;
    m_function = mark.function;
    m_depth = mark.depth;
}

void Interpreter::noteError(const RunError& e)
{
    m_errNumber = basicErrorNumber(e.message());
    m_errDescription = e.message();
}

Interpreter::Flow Interpreter::execGuardedBlock(const std::vector<StmtPtr>& stmts, size_t start)
{
    for (size_t i = start; i < stmts.size(); ++i) {
        if (!m_onError) {
            const Flow f = exec(stmts[i].get());
            if (f != Flow::Normal)
                return f;
            continue;
        }
        const FrameMark mark = markFrame();
        try {
            const Flow f = exec(stmts[i].get());
            if (f != Flow::Normal)
                return f;
        } catch (RunError& e) {
            unwindTo(mark, e);
            if (!m_onError) // the handler was switched off inside the statement
                throw;
            noteError(e);
            if (m_onError->flag)
                continue; // Resume Next
            // GoTo: the label is on the routine's own level; a block inside passes the error out to it.
            const Stmt* top = m_function ? m_function->body.get() : m_module->main.get();
            if (!top || &top->stmts != &stmts)
                throw;
            size_t target = stmts.size();
            for (size_t j = 0; j < stmts.size() && target == stmts.size(); ++j) {
                if (stmts[j]->kind == StmtKind::Empty
                    && stmts[j]->label.compare(m_onError->label, Qt::CaseInsensitive) == 0)
                    target = j;
            }
            if (target == stmts.size())
                throw;
            m_onError = nullptr; // an error inside the handler goes to the caller
            checkStop();         // a handler that switches itself on again may go round for ever
            i = target;
        }
    }
    return Flow::Normal;
}

void Interpreter::iterPrep(const Stmt* s, const Value& container, Value* state)
{
    state[1] = Value(int64_t(0));
    state[2] = Value(false);
    Value list = Value::array(0, 0);
    std::vector<Value>& keys = list.arrayData()->items;
    if (s->kind == StmtKind::ForIn) {
        if (s->compound) {
            // for (x of a): the values
            if (container.isArray()) {
                keys = container.arrayData()->items;
            } else if (container.isString()) {
                for (const QChar c : container.stringValue())
                    keys.emplace_back(QString(c));
            } else {
                throw RunError(QStringLiteral("%1 is not iterable").arg(container.typeName()));
            }
        } else if (container.isArray()) {
            for (size_t i = 0; i < container.arrayData()->items.size(); ++i)
                keys.emplace_back(static_cast<int64_t>(i) + container.arrayData()->low);
        } else if (container.isRecord() && container.recordData()->type) {
            for (const QString& n : container.recordData()->type->fieldNames)
                keys.emplace_back(n);
        } else if (container.isString()) {
            for (int64_t i = 0; i < container.stringValue().size(); ++i)
                keys.emplace_back(i + 1);
        } else if (container.isDict()) {
            for (const QString& k : container.dictData()->keys)
                keys.emplace_back(k);
        }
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
    if (!count || !count->getter || !count->sig.params.empty() || !items || !items->getter
        || items->sig.params.size() != 1)
        throw RunError(QStringLiteral("A loop over items needs an array, a string or a collection; a %1 has no "
                                      "Count and Items").arg(cls->name));
    state[0] = container;
    state[2] = Value(true);
}

bool Interpreter::iterNext(Value* state, Value& item)
{
    const int64_t i = state[1].intValue();
    if (!state[2].boolValue()) {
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
    const PropertyInfo* items = cls->findProperty(QStringLiteral("items"));
    if (!items)
        items = cls->findProperty(QStringLiteral("strings"));
    if (i >= invokeHost(cls->findProperty(QStringLiteral("count"))->getter, container, nullptr, 0).toInt())
        return false;
    Value index(i);
    Value* argv[] = {&index};
    item = invokeHost(items->getter, container, argv, 1);
    state[1].setInt(i + 1);
    return true;
}

Interpreter::Flow Interpreter::execForEach(const Stmt* s)
{
    Value state[3];
    iterPrep(s, eval(s->a.get()), state);
    Value item;
    while (iterNext(state, item)) {
        assign(s->target.get(), item);
        if (Flow f; !loopPass(s->body.get(), f))
            return f;
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::exec(const Stmt* s)
{
    const TreeWalk walk = treeWalked(s);
    m_line = s->line;
    switch (s->kind) {
    case StmtKind::Block:
        return execBlock(s->stmts);
    case StmtKind::Empty:
        return Flow::Normal;
    case StmtKind::ExprStmt:
        if (s->a->kind == ExprKind::Assign && s->a->flag
            && (s->a->op == Op::Add || s->a->op == Op::JsAdd || s->a->op == Op::Sub)) {
            // x += n on an integer variable, its value unused
            const TypeRef* type = nullptr;
            if (Value* slot = slotOf(s->a->a.get(), type); slot && (slot->isInt() || slot->isFloat())) {
                std::optional<Value> tmp;
                const Value& r = peek(s->a->b.get(), tmp);
                slot = slotOf(s->a->a.get(), type);
                if (r.isInt() && slot->isInt()) {
                    intUpdate(slot, type, s->a->op, r.intValue());
                    return Flow::Normal;
                }
                // the value is in hand: the general rule takes it as it is rather than evaluating it again
                updateVar(slot, type, s->a->op, r, s->a->jsStyle);
                return Flow::Normal;
            }
        }
        if (s->a->kind == ExprKind::Assign && !s->a->flag && appendChain(s->a->a.get(), s->a->b.get()))
            return Flow::Normal;
        if (s->a->kind == ExprKind::IncDec) {
            const TypeRef* type = nullptr;
            if (Value* slot = slotOf(s->a->a.get(), type); slot && slot->isInt()) {
                intUpdate(slot, type, s->a->op == Op::Add ? Op::Add : Op::Sub, 1);
                return Flow::Normal;
            }
        }
        eval(s->a.get());
        return Flow::Normal;
    case StmtKind::Assign: {
        const Expr* target = s->target.get();
        const Expr* value = s->a.get();
        if (target->kind == ExprKind::Local || target->kind == ExprKind::Global) {
            const bool selfAppend = !s->compound && value->kind == ExprKind::Binary && sameVariable(value->a.get(), target)
                                    && (value->op == Op::Add || value->op == Op::JsAdd || value->op == Op::Concat);
            if (!s->compound && !selfAppend && appendChain(target, value))
                return Flow::Normal;
            if (s->compound || selfAppend) {
                // S := S + X and S += X append in place when S holds a text
                const Op op = s->compound ? s->op : value->op;
                const Expr* rhs = s->compound ? value : value->b.get();
                std::optional<Value> tmp;
                const Value& r = peek(rhs, tmp);
                const TypeRef* type = nullptr;
                Value* slot = slotOf(target, type);
                if (slot->isInt() && r.isInt() && (op == Op::Add || op == Op::JsAdd || op == Op::Sub)) {
                    intUpdate(slot, type, op, r.intValue());
                    return Flow::Normal;
                }
                if (slot->isFloat() && r.isNumber() && (op == Op::Add || op == Op::JsAdd || op == Op::Sub)) {
                    const double y = r.isInt() ? static_cast<double>(r.intValue()) : r.floatValue();
                    slot->setFloat(op == Op::Sub ? slot->floatValue() - y : slot->floatValue() + y);
                    return Flow::Normal;
                }
                if (slot->isString() && (r.isString() || op == Op::Concat || (op == Op::JsAdd && !r.isEmpty()))) {
                    const QString add = r.isString() ? r.stringValue() : r.toString(op == Op::JsAdd);
                    if (slot->stringValue().size() + static_cast<qint64>(add.size()) > MaxTextLength)
                        throw RunError(QStringLiteral("String too long"));
                    slot->stringRef().append(add);
                    return Flow::Normal;
                }
                Value result = arith(op, *slot, r, m_module->jsStyle);
                slot = slotOf(target, type);
                if (result.isInt() && slot->isInt())
                    slot->setInt(result.intValue());
                else
                    store(*slot, result, type);
                return Flow::Normal;
            }
            Value v = eval(value);
            const TypeRef* type = nullptr;
            Value* slot = slotOf(target, type);
            if (v.isInt() && slot->isInt())
                slot->setInt(v.intValue());
            else
                store(*slot, v, type);
            return Flow::Normal;
        }
        if (s->compound) {
            updateTarget(target, s->op, value, m_module->jsStyle);
        } else {
            assign(target, eval(value));
        }
        return Flow::Normal;
    }
    case StmtKind::VarDecl: {
        if (!s->a) {
            assign(s->target.get(), zeroValue(s->type));
            return Flow::Normal;
        }
        Value v = eval(s->a.get());
        if (s->type.kind == TypeRef::Kind::Array && s->type.element && v.isArray()) {
            // C: int a[5] = {1, 2} sets the rest to zero
            std::vector<Value>& items = v.arrayData()->items;
            while (static_cast<int64_t>(items.size()) <= s->type.high - s->type.low)
                items.push_back(zeroValue(*s->type.element));
        }
        assign(s->target.get(), v);
        return Flow::Normal;
    }
    case StmtKind::If:
        if (test(s->a.get()))
            return exec(s->body.get());
        return s->elseBody ? exec(s->elseBody.get()) : Flow::Normal;
    case StmtKind::While:
        while (test(s->a.get())) {
            if (Flow f; !loopPass(s->body.get(), f))
                return f;
        }
        return Flow::Normal;
    case StmtKind::DoWhile:
        for (;;) {
            if (Flow f; !loopPass(s->body.get(), f))
                return f;
            m_line = s->a->line;
            const bool cond = test(s->a.get());
            if (s->flag ? cond : !cond)
                break;
        }
        return Flow::Normal;
    case StmtKind::For:
        return execFor(s);
    case StmtKind::CFor:
        if (s->init)
            exec(s->init.get());
        for (;;) {
            if (s->a && !test(s->a.get()))
                break;
            if (Flow f; !loopPass(s->body.get(), f))
                return f;
            if (s->step)
                exec(s->step.get());
        }
        return Flow::Normal;
    case StmtKind::ForIn:
        return execForEach(s);
    case StmtKind::Case:
        return execCase(s);
    case StmtKind::Return:
        if (s->a) {
            Value v = eval(s->a.get());
            if (m_function && m_function->resultSlot >= 0)
                store(m_fp[m_function->resultSlot], v, &m_function->resultType);
            else
                m_returnValue = std::move(v);
        }
        return Flow::Return;
    case StmtKind::Break:
        return Flow::Break;
    case StmtKind::Continue:
        return Flow::Continue;
    case StmtKind::Try:
        return execTry(s);
    case StmtKind::OnError:
        m_onError = s->flag || !s->label.isEmpty() ? s : nullptr;
        clearErr();
        return Flow::Normal;
    case StmtKind::ForEach:
        return execForEach(s);
    case StmtKind::Raise: {
        if (!s->a)
            raise(nullptr);
        const Value v = eval(s->a.get());
        raise(&v);
    }
    }
    return Flow::Normal;
}

void Interpreter::raise(const Value* given)
{
    if (!given) {
        if (m_handling.empty())
            throw RunError(QStringLiteral("Re-raising an exception outside an exception handler"));
        throw RunError(m_handling.back());
    }
    Value v = *given;
    QString message;
    if (v.isRecord() && v.recordData()->type && v.recordData()->type->name == QLatin1String("Exception"))
        message = v.recordData()->fields[0].toString();
    else
        message = v.toString(m_module->jsStyle);
    if (!m_module->jsStyle && !v.isRecord())
        v = exceptionRecord(message);
    throw RunError(message, v);
}

bool Interpreter::loopPass(const Stmt* body, Flow& ending)
{
    const Flow f = exec(body);
    ending = f == Flow::Return ? Flow::Return : Flow::Normal;
    if (f == Flow::Break || f == Flow::Return)
        return false;
    checkStop();
    return true;
}

Interpreter::Flow Interpreter::execFor(const Stmt* s)
{
    const Value from = eval(s->a.get());
    const Value to = eval(s->b.get());
    const Value step = s->c ? eval(s->c.get()) : Value(int64_t(s->flag ? -1 : 1));
    Value scratch;
    Value* var = ref(s->target.get(), scratch);
    if (from.isInt() && to.isInt() && step.isInt() && var && var != &scratch) {
        int64_t i = from.intValue();
        const int64_t end = to.intValue();
        const int64_t st = step.intValue();
        for (;;) {
            if (st >= 0 ? i > end : i < end)
                break;
            var->setInt(i);
            if (Flow f; !loopPass(s->body.get(), f))
                return f;
            // The body may have changed the counter (Basic allows it).
            i = (var->isInt() ? var->intValue() : var->toInt()) + st;
        }
        return Flow::Normal;
    }
    double i = from.toFloat();
    const double end = to.toFloat();
    const double st = step.toFloat();
    for (;;) {
        if (st >= 0 ? i > end : i < end)
            break;
        assign(s->target.get(), Value(i));
        if (Flow f; !loopPass(s->body.get(), f))
            return f;
        i = eval(s->target.get()).toFloat() + st;
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execCase(const Stmt* s)
{
    const Value sel = eval(s->a.get());
    const bool js = m_module->jsStyle;
    int start = -1, fallback = -1;
    for (size_t i = 0; i < s->arms.size() && start < 0; ++i) {
        const CaseArm& arm = s->arms[i];
        if (arm.isDefault) {
            fallback = static_cast<int>(i);
            continue;
        }
        for (size_t v = 0; v < arm.values.size(); ++v) {
            const Value low = eval(arm.values[v].get());
            if (arm.rangeHigh[v]) {
                const Value high = eval(arm.rangeHigh[v].get());
                bool ok1 = true, ok2 = true;
                if (compare(sel, low, js, ok1) >= 0 && compare(sel, high, js, ok2) <= 0 && ok1 && ok2) {
                    start = static_cast<int>(i);
                    break;
                }
            } else if (equals(sel, low, js, js)) {
                start = static_cast<int>(i);
                break;
            }
        }
    }
    if (start < 0)
        start = fallback;
    if (start < 0)
        return Flow::Normal;
    if (!s->flag)
        return exec(s->arms[static_cast<size_t>(start)].body.get());
    for (size_t i = static_cast<size_t>(start); i < s->arms.size(); ++i) {
        const Flow f = exec(s->arms[i].body.get());
        if (f == Flow::Break)
            return Flow::Normal;
        if (f != Flow::Normal)
            return f;
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execTry(const Stmt* s)
{
    auto guarded = [&]() -> Flow {
        if (!s->hasHandler)
            return exec(s->body.get());
        const FrameMark mark = markFrame();
        try {
            return exec(s->body.get());
        } catch (RunError& e) {
            unwindTo(mark, e);
            const Value ex = e.payload().isEmpty() ? exceptionRecord(e.message()) : e.payload();
            if (s->catchVar)
                assign(s->catchVar.get(), ex);
            HandlingGuard guard(m_handling, e);
            return s->elseBody ? exec(s->elseBody.get()) : Flow::Normal;
        }
    };
    if (!s->finallyBody)
        return guarded();
    Flow f;
    try {
        f = guarded();
    } catch (RunError& e) {
        // the error names the line it happened on, not the last line of the finally body
        if (!e.line) {
            e.line = m_line;
            e.module = m_module->name;
        }
        const Flow ff = exec(s->finallyBody.get());
        if (ff != Flow::Normal)
            return ff;
        throw;
    }
    // a routine the finally body calls must not take the value being returned with it
    Value returning;
    if (f == Flow::Return)
        returning = m_returnValue;
    const Flow ff = exec(s->finallyBody.get());
    if (ff != Flow::Normal)
        return ff;
    if (f == Flow::Return)
        m_returnValue = std::move(returning);
    return f;
}

void Interpreter::beginHandler(const Stmt* s)
{
    const RunError e = m_pending.back();
    m_pending.pop_back();
    const Value ex = e.payload().isEmpty() ? exceptionRecord(e.message()) : e.payload();
    if (s->catchVar)
        assign(s->catchVar.get(), ex);
    m_handling.push_back(e);
}

// ---- places -------------------------------------------------------------------------------------

Value* Interpreter::ref(const Expr* e, Value& scratch)
{
    switch (e->kind) {
    case ExprKind::Local: {
        Value& v = m_fp[e->slot];
        return v.isRef() ? v.refTarget() : &v;
    }
    case ExprKind::Global:
        return &e->module->globalValues[static_cast<size_t>(e->slot)];
    case ExprKind::Index:
    case ExprKind::Call: {
        const TreeWalk walk = treeWalked(e, "ref");
        if (e->args.size() != 1 || !e->a)
            return nullptr;
        const Expr* base = e->a.get();
        if (e->kind == ExprKind::Call && base->kind != ExprKind::Local && base->kind != ExprKind::Global)
            return nullptr;
        Value* bp = ref(base, scratch);
        if (!bp) {
            if (base->kind == ExprKind::Member)
                return nullptr; // may be an indexed property
            scratch = eval(base);
            bp = &scratch;
        }
        if (!bp->isArray())
            return nullptr;
        ArrayData* a = bp->arrayData();
        const int64_t i = eval(e->args[0].get()).toInt() - a->low;
        if (i < 0 || i >= static_cast<int64_t>(a->items.size()))
            throw RunError(QStringLiteral("Index out of bounds (%1)").arg(i + a->low));
        return &a->items[static_cast<size_t>(i)];
    }
    case ExprKind::Member: {
        const TreeWalk walk = treeWalked(e, "ref");
        Value* bp = ref(e->a.get(), scratch);
        if (!bp || !bp->isRecord())
            return nullptr;
        const int idx = bp->recordData()->type ? bp->recordData()->type->fieldIndex(e->name) : -1;
        if (idx < 0)
            throw RunError(QStringLiteral("Unknown field '%1'").arg(e->name));
        return &bp->recordData()->fields[static_cast<size_t>(idx)];
    }
    default:
        return nullptr;
    }
}

void Interpreter::assign(const Expr* target, const Value& v)
{
    switch (target->kind) {
    case ExprKind::Local: {
        Value& slot = m_fp[target->slot];
        const TypeRef* t = m_function ? &m_function->slotTypes[static_cast<size_t>(target->slot)] : nullptr;
        store(slot.isRef() ? *slot.refTarget() : slot, v, t);
        return;
    }
    case ExprKind::Global:
        store(target->module->globalValues[static_cast<size_t>(target->slot)], v,
              &target->module->globalTypes[static_cast<size_t>(target->slot)]);
        return;
    case ExprKind::Member: {
        const TreeWalk walk = treeWalked(target, "assign");
        setMember(target, v);
        return;
    }
    case ExprKind::Index:
    case ExprKind::Call: {
        const TreeWalk walk = treeWalked(target, "assign");
        setIndexed(target->a.get(), target->args, v);
        return;
    }
    case ExprKind::RegVar:
        setRegVar(target->variable, v);
        return;
    default:
        throw RunError(QStringLiteral("Left side cannot be assigned to"));
    }
}

std::pair<Value, Value> Interpreter::updateTarget(const Expr* target, Op op, const Expr* value, bool js)
{
    auto next = [&](const Value& cur) { return arith(op, cur, value ? eval(value) : Value(int64_t(1)), js); };
    switch (target->kind) {
    case ExprKind::Member: {
        if (target->a->kind == ExprKind::ClassRef)
            break;
        Value scratch;
        Value* bp = ref(target->a.get(), scratch);
        if (!bp) {
            scratch = eval(target->a.get());
            bp = &scratch;
        }
        Value cur = memberOf(*bp, target);
        Value v = next(cur);
        storeMember(bp, target, v);
        return {std::move(cur), std::move(v)};
    }
    case ExprKind::Index:
    case ExprKind::Call: {
        const Expr* base = target->a.get();
        const size_t n = target->args.size();
        if (!base || n == 0 || n > 3
            || (target->kind == ExprKind::Call && base->kind != ExprKind::Local && base->kind != ExprKind::Global))
            break;
        Value objScratch, scratch;
        Value* cp = nullptr;
        bool inPlace = false;
        if (base->kind == ExprKind::Member && base->a->kind != ExprKind::ClassRef) {
            Value* obj = ref(base->a.get(), objScratch);
            const bool objInPlace = obj;
            if (!obj) {
                objScratch = eval(base->a.get());
                obj = &objScratch;
            }
            if (indexedProperty(*obj, base, static_cast<int>(n)) && indexedSetter(*obj, base, static_cast<int>(n))) {
                const Value o = *obj;
                Value indexes[3];
                for (size_t i = 0; i < n; ++i)
                    indexes[i] = eval(target->args[i].get());
                Value cur = readIndexedProperty(o, base, indexes, static_cast<int>(n));
                Value v = next(cur);
                writeIndexedProperty(o, base, indexes, static_cast<int>(n), v);
                return {std::move(cur), std::move(v)};
            }
            cp = objInPlace ? fieldPlace(obj, base) : nullptr;
            inPlace = cp;
            if (!cp) {
                scratch = memberOf(*obj, base);
                cp = &scratch;
            }
        } else {
            cp = ref(base, scratch);
            inPlace = cp;
            if (!cp) {
                scratch = eval(base);
                cp = &scratch;
            }
        }
        if (n != 1)
            throw RunError(QStringLiteral("Wrong number of indexes"));
        const Value index = eval(target->args[0].get());
        Value cur = elementOf(*cp, index);
        Value v = next(cur);
        storeElement(cp, inPlace, index, v);
        return {std::move(cur), std::move(v)};
    }
    default:
        break;
    }
    Value cur = eval(target);
    Value v = next(cur);
    assign(target, v);
    return {std::move(cur), std::move(v)};
}

void Interpreter::setRegVar(const VariableInfo* variable, const Value& v)
{
    if (!variable->set)
        throw RunError(QStringLiteral("Cannot assign to the read-only variable '%1'").arg(variable->name));
    variable->set(v);
}

// ---- expressions --------------------------------------------------------------------------------

Value Interpreter::eval(const Expr* e)
{
    const TreeWalk walk = treeWalked(e, "eval");
    switch (e->kind) {
    case ExprKind::Literal:
        return e->literal;
    case ExprKind::Local: {
        const Value& v = m_fp[e->slot];
        return v.isRef() ? *v.refTarget() : v;
    }
    case ExprKind::Global:
        return e->module->globalValues[static_cast<size_t>(e->slot)];
    case ExprKind::Member:
        return getMember(e);
    case ExprKind::Index:
        return getIndexed(e, e->a.get(), e->args);
    case ExprKind::Call:
        return call(e);
    case ExprKind::Unary:
        return unary(e->op, eval(e->a.get()));
    case ExprKind::Binary:
        return binary(e);
    case ExprKind::Assign: {
        const Expr* target = e->a.get();
        if (target->kind == ExprKind::Local || target->kind == ExprKind::Global) {
            std::optional<Value> tmp;
            return assignVar(e, peek(e->b.get(), tmp));
        }
        if (e->flag)
            return updateTarget(e->a.get(), e->op, e->b.get(), e->jsStyle).second;
        Value v = eval(e->b.get());
        assign(e->a.get(), v);
        return v;
    }
    case ExprKind::IncDec: {
        if (e->a->kind == ExprKind::Local || e->a->kind == ExprKind::Global)
            return incDecVar(e);
        auto [cur, next] = updateTarget(e->a.get(), e->op, nullptr, false);
        return e->flag ? next : cur;
    }
    case ExprKind::Ternary:
        return truth(eval(e->a.get())) ? eval(e->b.get()) : eval(e->c.get());
    case ExprKind::New:
        if (e->a->kind == ExprKind::ClassRef)
            return construct(e->a->cls, QStringLiteral("Create"), e->args);
        if (e->a->kind == ExprKind::RecordTypeRef) {
            Value r = Value::record(e->a->record);
            for (size_t i = 0; i < e->args.size() && i < r.recordData()->fields.size(); ++i)
                r.recordData()->fields[i] = eval(e->args[i].get());
            return r;
        }
        if (e->a->kind == ExprKind::Literal && e->a->literal.isString()
            && e->a->literal.stringValue() == QLatin1String("Date"))
            return newDate(e->args);
        if (e->a->kind == ExprKind::Name && e->a->name == QLatin1String("Array")) {
            Value a = Value::array(0, 0);
            for (const ExprPtr& x : e->args)
                a.arrayData()->items.push_back(eval(x.get()));
            return a;
        }
        throw RunError(QStringLiteral("'new' needs a class"));
    case ExprKind::Is:
        return isInstance(eval(e->a.get()), e->name);
    case ExprKind::As:
        return asInstance(eval(e->a.get()), e->name);
    case ExprKind::ArrayLit: {
        Value a = Value::array(0, 0);
        for (const ExprPtr& x : e->args)
            a.arrayData()->items.push_back(eval(x.get()).deepCopy());
        return a;
    }
    case ExprKind::Typeof:
        return typeofValue(eval(e->a.get()));
    case ExprKind::ClassRef:
        return Value::classRef(e->cls);
    case ExprKind::RegVar:
        if (!e->variable->get)
            return Value();
        return e->variable->get();
    case ExprKind::ScripterObject: {
        const ScripterObject& o = m_objects[static_cast<size_t>(e->objectIndex)];
        return o.get ? o.get() : Value::null();
    }
    case ExprKind::ObjectLit:
    case ExprKind::Closure:
    case ExprKind::Cast:
        return evalCFamily(e);
    case ExprKind::ScriptFunc:
        if (m_module->jsStyle)
            return Value::func(e->function);
        throw RunError(QStringLiteral("'%1' is a function, not a value").arg(e->function->name));
    case ExprKind::HostRoutine:
    case ExprKind::BuiltinFunc:
        throw RunError(QStringLiteral("A routine is not a value"));
    case ExprKind::NamespaceRef:
    case ExprKind::ModuleRef:
    case ExprKind::RecordTypeRef:
    case ExprKind::Name:
        throw RunError(QStringLiteral("'%1' is not a value").arg(e->name));
    }
    return Value();
}

Value Interpreter::assignVar(const Expr* e, const Value& r)
{
    const Expr* target = e->a.get();
    const TypeRef* type = nullptr;
    Value* slot = slotOf(target, type);
    if (e->flag && slot->isString() && (r.isString() || (e->op == Op::JsAdd && !r.isEmpty()))
        && (e->op == Op::Add || e->op == Op::JsAdd)) {
        const QString add = r.isString() ? r.stringValue() : r.toString(true);
        if (slot->stringValue().size() + static_cast<qint64>(add.size()) > MaxTextLength)
            throw RunError(QStringLiteral("String too long"));
        slot->stringRef().append(add);
        return *slot;
    }
    if (e->flag && slot->isInt() && r.isInt() && (e->op == Op::Add || e->op == Op::JsAdd || e->op == Op::Sub)) {
        intUpdate(slot, type, e->op, r.intValue());
        return *slot;
    }
    Value v = e->flag ? arith(e->op, *slot, r, e->jsStyle) : r;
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
    if (slot->isInt()) {
        const Value old = *slot;
        intUpdate(slot, type, e->op == Op::Add ? Op::Add : Op::Sub, 1);
        return e->flag ? *slot : old;
    }
    const Value cur = *slot;
    const Value next = arith(e->op, cur, Value(int64_t(1)), false);
    assign(e->a.get(), next);
    return e->flag ? next : cur;
}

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
    if (!v.isObject() || !v.handle()->alive())
        return Value(false);
    const ClassInfo* have = classOf(v);
    const ClassInfo* want = Registry::instance().findClass(className);
    return Value(have && want && have->inheritsFrom(want));
}

Value Interpreter::asInstance(const Value& v, const QString& className) const
{
    if (v.isNil())
        return Value::null();
    const ClassInfo* have = v.isObject() ? liveClass(v, className) : nullptr;
    const ClassInfo* want = Registry::instance().findClass(className);
    if (!have || !want || !have->inheritsFrom(want))
        throw RunError(QStringLiteral("Invalid class typecast"));
    return v;
}

Value Interpreter::binary(const Expr* e)
{
    const TreeWalk walk = treeWalked(e, "binary");
    switch (e->op) {
    case Op::And:
    case Op::Or: {
        const Value l = eval(e->a.get());
        if (l.isBool()) {
            if (e->op == Op::And ? !l.boolValue() : l.boolValue())
                return l;
            return Value(eval(e->b.get()).toBool());
        }
        return andOr(e->op, l, eval(e->b.get()));
    }
    case Op::LogAnd:
        return Value(truth(eval(e->a.get())) && truth(eval(e->b.get())));
    case Op::LogOr:
        return Value(truth(eval(e->a.get())) || truth(eval(e->b.get())));
    case Op::JsAnd: {
        Value l = eval(e->a.get());
        return truth(l) ? eval(e->b.get()) : l;
    }
    case Op::JsOr: {
        Value l = eval(e->a.get());
        return truth(l) ? l : eval(e->b.get());
    }
    default: {
        const Expr* b = e->b.get();
        std::optional<Value> t1, t2;
        if (b->kind == ExprKind::Literal || b->kind == ExprKind::Local || b->kind == ExprKind::Global) {
            // the right side has no effects: both sides can be read in place
            const Value& l = peek(e->a.get(), t1);
            return arith(e->op, l, peek(b, t2), e->jsStyle);
        }
        const Value l = eval(e->a.get());
        return arith(e->op, l, peek(b, t2), e->jsStyle);
    }
    }
}

Value Interpreter::andOr(Op op, const Value& l, const Value& r)
{
    if (l.isBool())
        return Value(r.toBool()); // the left side did not decide alone
    if (r.isBool() || l.isNil())
        return Value(op == Op::And ? (l.toBool() && r.toBool()) : (l.toBool() || r.toBool()));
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
            if (y == 0) {
                if (js && op == Op::Mod)
                    return Value(std::nan(""));
                throw RunError(QStringLiteral("Division by zero"));
            }
            if (y == -1)
                return op == Op::Mod ? Value(int64_t(0)) : intArith(m_module->dialect, Op::Sub, 0, x);
            return op == Op::Mod ? Value(x % y) : Value(x / y);
        default:
            break;
        }
    }
    switch (op) {
    case Op::Add:
        if (a.isString() && b.isString())
            return joined(a.stringValue(), b.stringValue());
        if ((a.isString() && b.isNil()) || (a.isNil() && b.isString()))
            return joined(a.toString(), b.toString());
        [[fallthrough]];
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
    case Op::CDiv: {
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
            if (y == 0 && !js)
                throw RunError(QStringLiteral("Division by zero"));
            return Value(x / y);
        }
    }
    case Op::JsAdd:
        if (a.isString() || b.isString() || a.isObject() || b.isObject() || a.isRecord() || b.isRecord()
            || a.isArray() || b.isArray() || a.isDict() || b.isDict() || a.isFunc() || b.isFunc())
            return joined(a.toString(true), b.toString(true));
        if (a.isEmpty() || b.isEmpty())
            return Value(std::nan(""));
        return arith(Op::Add, a.isBool() ? Value(a.toInt()) : a, b.isBool() ? Value(b.toInt()) : b, false);
    case Op::Concat:
        return joined(a.toString(js), b.toString(js));
    case Op::IntDiv: {
        const int64_t y = b.toInt();
        if (y == 0)
            throw RunError(QStringLiteral("Division by zero"));
        return arith(Op::IntDiv, Value(a.toInt()), Value(y), js);
    }
    case Op::Mod:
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
    const bool narrow = d == Dialect::JavaScript || d == Dialect::Basic || fits32(x);
    if (narrow) {
        const uint32_t u = static_cast<uint32_t>(static_cast<uint64_t>(x));
        const int count = static_cast<int>(n & 31);
        if (op == Op::Shl)
            return Value(wrap32(static_cast<int64_t>(static_cast<uint32_t>(u << count))));
        if (op == Op::UShr || (op == Op::Shr && d == Dialect::Pascal))
            return Value(static_cast<int64_t>(u >> count));
        return Value(static_cast<int64_t>(static_cast<int32_t>(u) >> count));
    }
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
        if (result.isInt() && slot->isInt())
            slot->setInt(result.intValue());
        else
            store(*slot, result, type);
    }
}

void Interpreter::intUpdateWide(Value* slot, const TypeRef* type, Op op, int64_t y)
{
    const int64_t x = slot->intValue();
    if (fits32(x) && fits32(y) && wraps(m_module->dialect)) {
        slot->setInt(wrap32(op == Op::Sub ? x - y : x + y));
        return;
    }
    store(*slot, intArith(m_module->dialect, op == Op::Sub ? Op::Sub : Op::Add, x, y), type);
}

Value Interpreter::unary(Op op, const Value& v)
{
    switch (op) {
    case Op::Neg:
        if (v.isInt())
            return intArith(m_module->dialect, Op::Sub, 0, v.intValue());
        return Value(-v.toFloat());
    case Op::Plus:
        if (v.isInt() || v.isFloat())
            return v;
        return Value(v.toFloat());
    case Op::Not:
        if (v.isBool() || v.isNil())
            return Value(!v.toBool());
        return Value(~v.toInt());
    case Op::LogNot:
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
    if ((a.isNumber() || a.isBool() || a.isNil()) && (b.isNumber() || b.isBool() || b.isNil())) {
        return compare(Value(a.toFloat()), Value(b.toFloat()), js, comparable);
    }
    if (js) {
        Value x, y;
        if ((a.isString() && parseNumber(a.stringValue().trimmed(), x) && b.isNumber())
            || (b.isString() && parseNumber(b.stringValue().trimmed(), y) && a.isNumber()))
            return compare(a.isString() ? x : a, b.isString() ? y : b, js, comparable);
        comparable = false;
        return 0;
    }
    throw RunError(QStringLiteral("Type mismatch: cannot compare %1 with %2").arg(a.typeName(), b.typeName()));
}

bool Interpreter::equals(const Value& a, const Value& b, bool js, bool strict)
{
    if (a.isNil() || b.isNil()) {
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
        return a.isRecord() ? a.recordData() == b.recordData() : a.arrayData() == b.arrayData();
    }
    if (strict) {
        if (a.isNumber() != b.isNumber() || (!a.isNumber() && a.kind() != b.kind()))
            return false;
    }
    if (!js && !strict) {
        // Pascal, Basic and C: a number never equals a text
        if ((a.isString() && !b.isString()) || (b.isString() && !a.isString())) {
            Value n;
            const Value& s = a.isString() ? a : b;
            const Value& o = a.isString() ? b : a;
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
    return ok && c == 0;
}

} // namespace script
