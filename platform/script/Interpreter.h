// Runs the compiled form of the resolved tree: the values' operations, calls into scripts and into the
// host, handlers, errors and stops.
#pragma once

#include "Ast.h"
#include "Resolver.h"
#include "ScriptError.h"

#include <array>
#include <atomic>
#include <functional>
#include <optional>

namespace script {

class Scripter;
struct Instr;

class Interpreter {
public:
    Interpreter(Scripter& scripter, const std::vector<Module*>& modules, const std::vector<ScripterObject>& objects,
                std::atomic<bool>& stopFlag);
    // Runs the units' top-level code, then the main module's. Throws RunError (with module and line)
    // or TerminateSignal.
    void run();

    Scripter& scripter() { return m_scripter; }
    bool jsStyle() const { return m_module && m_module->jsStyle; }
    void setMaxDepth(int depth) { m_maxDepth = depth; }
    void setStepHook(std::function<void()> hook) { m_stepHook = std::move(hook); }
    // Checks the stop request and runs the step hook when it is due; called at loop back-edges, at
    // calls and after every call into the host.
    [[gnu::always_inline]] void checkStop()
    {
        if (m_stop.load(std::memory_order_relaxed))
            throw TerminateSignal();
        if (m_hookDue.load(std::memory_order_relaxed))
            runStepHook();
    }

    // Basic's Err: the last error an On Error handler caught (0 and "" when none).
    int64_t errNumber() const { return m_errNumber; }
    const QString& errDescription() const { return m_errDescription; }
    void clearErr()
    {
        m_errNumber = 0;
        m_errDescription.clear();
    }

private:
    // The storage of a plain variable, or nullptr.
    [[gnu::always_inline]] Value* slotOf(const Expr* e, const TypeRef*& type)
    {
        if (e->kind == ExprKind::Local) {
            Value& v = m_fp[e->slot];
            type = m_function ? &m_function->slotTypes[static_cast<size_t>(e->slot)] : nullptr;
            return v.isRef() ? v.refTarget() : &v;
        }
        if (e->kind == ExprKind::Global) {
            type = &e->module->globalTypes[static_cast<size_t>(e->slot)];
            return &e->module->globalValues[static_cast<size_t>(e->slot)];
        }
        return nullptr;
    }
    // S := S + X + Y ... once the n pieces are evaluated (the rightmost first in pieces), start the text
    // the variable had before them: appended in place, so building a text piece by piece takes time in
    // proportion to its length.
    void appendPieces(const Expr* target, const Expr* value, const Value* pieces, int n, Value& start);
    void assign(const Expr* target, const Value& v);
    Value arith(Op op, const Value& a, const Value& b, bool js);
    Value unary(Op op, const Value& v);
    Value shift(Op op, int64_t x, int64_t n);
    // An integer variable's value op= y (Add or Sub) under the module's integer rule.
    [[gnu::always_inline]] void intUpdate(Value* slot, const TypeRef* type, Op op, int64_t y)
    {
        const int64_t x = slot->intValue();
        const int64_t r = op == Op::Sub ? x - y : x + y;
        if (r == static_cast<int32_t>(r) && x == static_cast<int32_t>(x) && y == static_cast<int32_t>(y)) [[likely]] {
            slot->setInt(r);
            return;
        }
        intUpdateWide(slot, type, op, y);
    }
    void intUpdateWide(Value* slot, const TypeRef* type, Op op, int64_t y);
    // var op= r on a variable's storage: numbers in place, texts appended in place, else op's rule.
    void updateVar(Value* slot, const TypeRef* type, Op op, const Value& r, bool js);
    int compare(const Value& a, const Value& b, bool js, bool& comparable);
    bool equals(const Value& a, const Value& b, bool js, bool strict);
    bool truth(const Value& v) const;

    // The compiled form: a routine's body or a module's top-level code.
    // The compiled form of fn (made on its first call), or null when it has no body.
    const struct Chunk* codeOf(Function* fn)
    {
        if (fn->codeTried) [[likely]]
            return fn->code.get();
        return compileFor(fn);
    }
    const Chunk* compileFor(Function* fn);
    // How calls from compiled code fill fn's frame (see Chunk).
    static void planCalls(const Function* fn, Chunk& chunk);
    // temps: the chunk's temporaries, or null to take them from the arena.
    void runBody(Function* fn, Value* temps = nullptr);
    void runMain(Module* m);
    void runChunk(const Chunk& chunk, Value* temps = nullptr);
    // Calls a script routine with its arguments evaluated already (one for each parameter, by value).
    // Arguments past 'converted' are taken as they are (default values, JavaScript's missing ones).
    // closure: a function value's captured cells.
    Value callPrepared(Function* fn, Value* argv, int argc, int converted, const FuncData* closure = nullptr);
    // Fills a new frame: the arguments converted as the parameters ask, the other slots zero.
    void fillFrame(Function* fn, const Chunk* code, Value* frame, Value* argv, int argc);
    // One argument into its parameter's empty slot, converted as the parameter asks.
    [[gnu::noinline]] static void fillArg(const Param& p, Value& slot, Value& v);
    // Arguments from..to taken into the frame as they are (default values, JavaScript's missing ones).
    static void takeRaw(Value* frame, Value* argv, int from, int to)
    {
        for (int i = from; i < to; ++i)
            frame[i] = std::move(argv[i]);
    }
    // Runs fn in its filled frame and gives its result.
    Value enterFunction(Function* fn, Value* frame, std::vector<std::shared_ptr<Value>>* cells, Value* temps = nullptr);

    // A function value of the closure fn with the cells of the variables it captures.
    Value makeClosure(Function* fn);
public:
    // A new JavaScript object, emptied when the run ends.
    Value newDict();
private:
    std::unique_ptr<std::vector<std::shared_ptr<Value>>> bindCells(Function* fn, Value* frame, const FuncData* closure);
    Value callFuncWith(const Value& f, const Value* argv, int argc);
    Value newDateOf(const std::vector<Value>& a);
    Value dateMethod(DictData* d, const QString& name, const std::vector<Value>& args);
    static bool isArrayMethod(const QString& name);
    bool arrayMethod(const Value& base, const QString& name, const Value* args, size_t argc, Value& result);
    Value cast(const QString& type, const Value& v);
    Value invokeHost(const MethodInfo* m, const Value& self, Value* const* argv, int argc);
    // A host method called without arguments (obj.Method): its parameters' default values.
    Value callHostBare(const MethodInfo* m, const Value& self);
    // invokeHost for a property's read accessor (neither a constructor nor a destructor), inline in the
    // compiled form's member reads.
    static bool plainAccessor(const MethodInfo* m)
    {
        return m->sig.kind != Signature::Kind::Constructor && m->sig.kind != Signature::Kind::Destructor;
    }
    [[gnu::always_inline]] inline Value readHost(const MethodInfo* m, const Value& self, Value* const* argv, int argc);
    // The registered object number 'index', read through its getter.
    [[gnu::always_inline]] inline Value objectValue(int index) const;
    // base.name (e: the Member node), as the compiled form reads it.
    [[gnu::always_inline]] inline Value memberRead(const Value& base, const Expr* e);
    // obj.name[index] (member: the Member node): an indexed property, or an element of the member's value;
    // with 'call' (Basic's obj.Name(I)) none when name is no indexed property (memberCall set: the call
    // goes on as any other member call).
    [[gnu::always_inline]] inline Value indexedRead(const Value& obj, const Value& index, const Expr* member, bool call,
                                                    bool& memberCall);
    // Inside a catch block: the error the host threw goes on as a run error (stop requests and run
    // errors as they are).
    [[noreturn, gnu::noinline, gnu::cold]] void hostFailed(const MethodInfo* m);
    // A built-in routine with its arguments in hand (a var argument: the variable's storage).
    Value invokeBuiltin(const Builtin* b, Value* const* argv, int argc);
    // A member call base.name(args) on anything but a host object's method, in three steps: how it goes,
    // worked out before the arguments (the errors found then, and what needs no arguments, done: Done);
    // each argument as it is evaluated (an element read from 'held', a property's index converted); the
    // call with the arguments in hand.
    enum class MemberCall : uint8_t {
        Done,      // held is the result; the arguments are not evaluated
        Elements,  // held: the member's value, indexed by each argument in turn
        Indexed,   // an indexed property read at the arguments
        Values,    // a method of a text, an array or a Date, or hasOwnProperty, on the arguments' values
        FuncValue, // held: a function value called with the arguments
    };
    MemberCall memberPlan(const Value& base, const Expr* callee, size_t argc, Value& held);
    void memberArg(MemberCall how, const Value& base, const Expr* callee, size_t k, Value& held, Value& arg);
    Value memberCallWith(MemberCall how, const Value& base, const Expr* callee, Value& held, Value* args, size_t argc);
    Value memberOf(const Value& base, const Expr* e);
    // A store into a member or an element once the place (or a copy of the value) is in hand;
    // inPlace: cp is the variable's own storage, so a text in it may change.
    void storeMember(Value* bp, const Expr* e, const Value& v);
    void storeElement(Value* cp, bool inPlace, const Value& index, const Value& v);
    // obj.name[index] := v with obj a variable: an indexed property, or an element of the member's value.
    void storeIndexedMember(Value* obj, const Expr* member, const Value& index, const Value& v);
    // Pascal/Basic and/or once both sides are known: Booleans give a Boolean, integers combine bitwise.
    static Value andOr(Op op, const Value& l, const Value& r);
    // A For In / For Each loop's state in three values: the items (or the collection), the position and
    // whether the collection is counted afresh at every pass.
    void iterPrep(const Stmt* s, const Value& container, Value* state);
    bool iterNext(Value* state, Value& item);
    // typeof, is and as on a value in hand.
    static Value typeofValue(const Value& v);
    Value isInstance(const Value& v, const QString& className) const;
    Value asInstance(const Value& v, const QString& className) const;
    void setRegVar(const VariableInfo* variable, const Value& v);
    // An assignment (e: an Assign node) to a variable with its value r in hand, and ++/-- (e: an IncDec
    // node) on a variable: the value they give.
    Value assignVar(const Expr* e, const Value& r);
    Value incDecVar(const Expr* e);
    // obj.name[...] with 'indexes' indexes: true when name is an indexed property of obj (which can be
    // read with so many); then its value at the indexes (evaluated since).
    bool indexedProperty(const Value& obj, const Expr* member, int indexes);
    Value readIndexedProperty(const Value& obj, const Expr* member, const Value* indexes, int n);
    // Places a store goes through: what a reference refers to (or the value itself), an array's element,
    // a record's field (null when it is no record); an indexed property a store can set.
    static Value* referent(Value& v) { return v.isRef() ? v.refTarget() : &v; }
    // A numeric For's first and next rounds with the counter at var: false when the loop ends.
    [[gnu::noinline]] bool forPrepAt(const Instr& in, Value* bounds, Value* var);
    [[gnu::noinline]] bool forNextAt(const Instr& in, const Value* bounds, Value* var);
    [[gnu::noinline]] bool forPrepSet(const Instr& in, Value* bounds);
    [[gnu::noinline]] bool forNextSet(const Instr& in, const Value* bounds);
    // ++/-- (op: Add or Sub) on a variable that holds no integer.
    [[gnu::noinline]] void incDecSlow(Value* slot, const TypeRef* type, Op op);
    static Value* elementPlace(Value* array, const Value& index);
    static Value* fieldPlace(Value* record, const Expr* member);
    bool indexedSetter(const Value& obj, const Expr* member, int indexes);
    // Both of the above: whether member names an indexed property of obj that can be set (write) or read
    // with so many indexes; an error when it is one but cannot.
    bool indexedAccess(const Value& obj, const Expr* member, int indexes, bool write);
    void writeIndexedProperty(const Value& obj, const Expr* member, const Value* indexes, int n, const Value& v);
    // Raise: the error a raise statement throws (v null: the exception being handled, again).
    [[noreturn]] void raise(const Value* v);
    Value elementOf(const Value& container, const Value& index);
    const ClassInfo* classOf(const Value& obj) const;
    const ClassInfo* liveClass(const Value& obj, const QString& member) const;
    void freeObject(const Value& obj);
    void enterCall();
    [[noreturn]] void stackOverflow() const;

    Scripter& m_scripter;
    std::vector<Module*> m_modules;
    const std::vector<ScripterObject>& m_objects;
    std::atomic<bool>& m_stop;
    void runStepHook();
    std::function<void()> m_stepHook;
    // Set every few tens of milliseconds while a step hook is installed: the hook is due.
    std::atomic<bool> m_hookDue{false};

    Value* m_fp = nullptr;
    // The shared cells of the running function's captured variables, by slot (null when it has none).
    std::vector<std::shared_ptr<Value>>* m_cells = nullptr;
    // Every cell and JavaScript object made in this run: emptied when the run ends, so closures and
    // objects that reach themselves (o.self = o) are freed.
    struct Swept {
        std::weak_ptr<Value> cell;
        WeakData dict; // when no cell
        bool expired() const { return cell.expired() && dict.expired(); }
    };
    std::vector<Swept> m_sweepLog;
    size_t m_sweepPruned = 64;
    void logForSweep(Swept entry);
    Module* m_module = nullptr;
    Function* m_function = nullptr;
    int m_line = 0;
    int m_depth = 0;
    Function* m_entry = nullptr; // C: the module's main(), run after its top-level code
    bool m_mainCalled = false;   // the script called its main() itself
    int m_maxDepth = 16000;
    int m_argsGiven = 0; // how many arguments the routine being entered was given (its defaults fill the rest)
    const char* m_stackBase = nullptr;
    // How much of this thread's stack a run may take.
    static size_t stackShare();
    size_t m_stackLimit = 0;
    Value m_returnValue;
    // Frames of script calls live in chunks that never move, so var parameters may point into them.
    struct FrameArena {
        std::vector<std::unique_ptr<Value[]>> chunks;
        std::vector<size_t> sizes;
        size_t chunk = 0, used = 0;
        Value* alloc(size_t n, size_t& savedChunk, size_t& savedUsed)
        {
            savedChunk = chunk;
            savedUsed = used;
            if (!chunks.empty() && used + n <= sizes[chunk]) [[likely]] {
                Value* frame = chunks[chunk].get() + used;
                used += n;
                return frame;
            }
            return allocChunk(n);
        }
        Value* allocChunk(size_t n);
        void release(Value* frame, size_t n, size_t savedChunk, size_t savedUsed)
        {
            for (size_t i = 0; i < n; ++i)
                frame[i].clear();
            chunk = savedChunk;
            used = savedUsed;
        }
    } m_arena;
    // Calls between compiled routines run in one dispatch loop: the caller's state while the callee runs.
    struct CompiledCall {
        CompiledCall() {} // every field is set by the call that makes it
        const Instr* ip; // the caller's call instruction
        const Instr* code;
        const Value* consts;
        Value* frame;
        Value* temps;
        Value* calleeFrame;
        size_t calleeSize, arenaChunk, arenaUsed;
        Module* module;
        Function* function;
        std::vector<std::shared_ptr<Value>>* cells;
        const Stmt* onError;
        int line;
    };
    std::vector<CompiledCall> m_calls;
    std::vector<RunError> m_handling; // errors whose handlers are running, for a bare re-raise
    std::vector<RunError> m_pending;  // errors waiting while a finally body runs in the compiled form
    // The start of a compiled handler of s: the waiting error into its variable, and being handled.
    void beginHandler(const Stmt* s);
    // Basic's Err from an error an On Error handler caught.
    void noteError(const RunError& e);
    // Handlers set up by try statements and On Error guards of compiled routines, innermost last.
    struct Handler {
        int32_t target;  // the handler's code, in its routine's code
        size_t calls;    // its routine's frame: the calls open when it was set up
        size_t handling; // the errors being handled then
        size_t pending;  // the errors waiting for the end of a finally then
    };
    std::vector<Handler> m_handlers;
    // The cold steps of the dispatch loop, kept out of it so that its hot paths stay small.
    [[gnu::noinline]] void pushHandler(int32_t target);
    [[gnu::noinline]] void leaveGuard(int32_t target);
    [[gnu::noinline]] void dropHandling(size_t handling, size_t pending);
    [[noreturn, gnu::noinline]] void rethrowPending();
    [[gnu::noinline]] void setResult(const Value& v);
    [[gnu::noinline]] static void clearTemps(Value* temps, int n);
    // The next item of a loop over items into slot (null: the loop's target): false when there is none.
    [[gnu::noinline]] bool iterStep(const Instr& in, Value* state, Value* slot);
    [[gnu::noinline]] Value classCast(const Value& v, const ClassInfo* cls);
    // convert: the arguments converted as the parameters ask (else taken as they are).
    [[gnu::noinline]] Value callValue(const Value& f, Value* argv, int argc, bool convert = true);
    [[gnu::noinline]] Value declValue(const Instr& in, const Value* init);
    [[gnu::noinline]] void onErrorSet(const Stmt* s);
    // Where an error caught by an On Error guard goes on: -1 for the next statement, else the label.
    [[gnu::noinline]] int32_t onErrorCatch(const Instr& in, const Chunk& own);
    // Calls of built-in routines, host routines, methods and constructors, and new, in the compiled form.
    // Runs one of these instructions over the frame's bases (locals, temporaries, globals, constants) and
    // gives the index of the next one ('at': its own).
    [[gnu::noinline]] int32_t callStep(const Instr& in, Value* const* bases, int32_t at);
    Value callBuiltinAt(const Instr& in, Value* args);
    [[gnu::noinline]] Value callHostAt(const Instr& in, const Value& self, Value* args);
    [[gnu::noinline]] void selfCheck(const Value& self, const MethodInfo* m);
    [[gnu::noinline]] void convertArg(Value& v, const TypeRef& type);
    // obj.name(args) in the compiled form: how the call goes in how[0] (MethodOfObject: a live object's
    // method; else a MemberCall), what it holds in how[1]. false: done before the arguments (the result
    // in how[1]).
    static constexpr int64_t MethodOfObject = -1;
    [[gnu::noinline]] bool methodPrep(const Instr& in, const Value& obj, Value* how);
    // What placeOrValue leaves in slot for obj[index] or obj.name[index] (p: the Member node), and for
    // obj.name, once obj (a place, or a value) is in slot: the element's or the field's place, or the
    // value where there is none. holder keeps an array value whose element is referred to.
    [[gnu::noinline]] void placeOrElement(const Instr& in, Value& slot, const Value& index, Value& holder);
    [[gnu::noinline]] void placeOrField(const Instr& in, Value& slot);
    [[gnu::noinline]] void methodArg(const Instr& in, const Value& obj, Value* var, Value& arg, Value* how);
    [[gnu::noinline]] Value callMethodAt(const Instr& in, const Value& obj, Value* args);
    [[gnu::noinline]] Value memberCallAt(const Instr& in, const Value& obj, Value* how, Value* args);
    [[gnu::noinline]] Value newValueAt(const Instr& in, Value* args);
    // ref := a reference to the field or element a RefField or RefElement names, or none; false: on to the
    // instruction's target (a RefElement before its index: no array to index).
    [[gnu::noinline]] bool refPlace(const Instr& in, Value& ref, const Value* index);
    // The method callee names in obj's class (a live object a MethodPrep has looked at).
    const MethodInfo* methodOf(const Value& obj, const Expr* callee) const;
    const Stmt* m_onError = nullptr;  // Basic: the routine's On Error statement in force
    int64_t m_errNumber = 0;
    QString m_errDescription;
    // Objects this run created (with their lifetime tokens, so a new object at a reused address is not
    // mistaken for one of them): only those, and what the host's free policy allows, may be freed.
    QHash<void*, std::weak_ptr<void>> m_created;
    bool createdHere(const Value& obj) const;
    // Classes by the exact names objects carry.
    mutable QHash<QString, const ClassInfo*> m_classCache;
    struct ClassSlot {
        QString name;
        const ClassInfo* cls = nullptr;
    };
    mutable std::array<ClassSlot, 16> m_classSlots;
};

} // namespace script
