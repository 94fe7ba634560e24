// The compact form a routine (or a module's top-level code) runs in: a register code over the frame's
// slots, the module's globals, constants and temporaries, compiled from the resolved tree. Instructions
// keep pointers to the tree's nodes where they need names, types or the shape of a target.
#pragma once

#include "Ast.h"

#include <vector>

namespace script {

// Where an instruction reads or writes.
// Local, Temp, Global and Const index a table of the running frame's bases; RefLocal is a slot that
// may refer to another variable (a var parameter or a captured variable).
struct Operand {
    enum Kind : uint8_t { Local, Temp, Global, Const, RefLocal, None };
    Kind kind = None;
    int32_t index = 0;
    bool isVariable() const { return kind == Local || kind == Global || kind == RefLocal; }
};

enum class Code : uint8_t {
    Move,        // dst := a (a variable dst converts as its type asks)
    Arith,       // dst := a op b
    Unary,       // dst := op a
    Jump,        // to target
    JumpIf,      // to target when the truth of a is 'when'
    JumpIfCmp,   // to target when a op b (a comparison) is 'when'
    ForPrep,     // numeric For: dst the counter, a/b/temp+2 start, end, step (in temps from 'index'); target: the exit
    ForNext,     // next round of the For at 'p'; target: the body
    CallScript,  // dst := p(temps from 'index', target of them)
    GetMember,   // dst := a.name (p: the Member node)
    GetIndexed,  // dst := a.name[b] (p: the Member node; q: the call a.name(b) (Basic's indexed property): then on
                 // to 'index', or to target, a member call as any other, when a.name is no indexed property)
    UpdateVar,   // var op= a (p: the target node), appending texts in place
    IncVar,      // ++/-- on the variable dst (p: the IncDec node)
    IncJumpIfCmp,// IncVar (its line in index), then JumpIfCmp: the step and test of a C for loop
    Return,      // leaves with a as the result (None: no value)
    Leave,       // leaves; the result is in place already
    ArgsGiven,   // dst := how many arguments the call of this routine gave (at its start)
    // assignments to members and elements, Pascal/Basic and/or, case, loops over items, raise
    SetMember,   // a.name := b (p: the Member node; a: the object, the variable itself when it is one)
    SetElement,  // dst[a] := b (dst: a variable)
    SetIndexedMember, // dst.name[a] := b (dst: the object's variable; p: the Member node)
    AndOr,       // Pascal/Basic and/or (op): when the left side a decides alone, dst := a and on to target
    AndOrRight,  // dst := a op b, the left side not deciding alone
    CaseEq,      // to target when a equals b (the selector against an arm's value; js: strictly)
    CaseRange,   // to target when a lies between b and dst (an arm's range)
    IterPrep,    // a loop over the items of a (p: the ForIn or ForEach Stmt): its state in temps from 'index'
    IterNext,    // the next item into dst (None: into p's target) and on; to target when there is none
    Raise,       // raises a (None: the exception being handled, again)
    MakeRef,     // dst := a reference to the variable a (an argument for a var parameter)
    // try/except/finally: a handler set up at TryEnter runs from its target when an error reaches it
    TryEnter,    // sets up a handler (its code at target) for this routine's frame
    TryLeave,    // drops the last handler set up
    CatchBegin,  // a handler's start: the error into p's variable; it is the one being handled
    CatchEnd,    // a handler's end: the error is handled
    Rethrow,     // the end of finally run for an error: the error goes on
    DropError,   // finally run for an error left by break, continue or return: the error is dropped
    SetResult,   // the routine's result := a (return inside protected blocks, before their finally bodies)
    // values made or tested in place: typeof, is/as, casts, array and object literals, registered
    // variables, elements, function values; assignments and ++/-- used as values
    TypeOf,      // dst := JavaScript's typeof a
    IsClass,     // dst := a is the class p (the Is node) names
    AsClass,     // dst := a as the class p (the As node) names
    ClassCast,   // dst := a cast to the class p (a ClassInfo): nil stays nil, else an object of that class
    CastTo,      // dst := C's cast of a to p's type (the Cast node)
    NewArray,    // dst := a new empty array
    ArrayPush,   // a copy of a appended to the array in dst
    NewObject,   // dst := a new JavaScript object
    ObjectSet,   // the object in dst gets key b := a
    FuncValue,   // dst := the function value of p (a Function)
    Fail,        // raises the run error whose text is the constant a
    GetRegVar,   // dst := the registered variable p (a VariableInfo)
    SetRegVar,   // the registered variable p := a
    GetElement,  // dst := element b of a
    ValueCheck,  // a callee's value a: on when a function value; to target when it can be indexed (its
                 // elements are read)
    AssignTo,    // p (a variable of another frame) := a, as assign() stores it
    AssignVar,   // dst := the assignment p (an Assign node on a variable) with its value a
    IncValue,    // dst := ++/-- p (an IncDec node on a variable)
    IndexedProp, // obj.name[...] (a: obj, p: the Member node, alt: the indexes): on when name is an indexed
                 // property of obj; else dst := obj.name and to target (its elements are read)
    GetIndexedProp, // dst := the indexed property p of a at the 'alt' indexes in temps from 'index'
    // another module's globals
    RefGlobal,   // dst := a reference to the global p (a Global node of another module)
    GetGlobal,   // dst := the global p (a Global node of another module)
    ForPrepAt,   // ForPrep with the counter what the temporary dst refers to (another module's global)
    ForNextAt,   // ForNext so
    ForPrepSet,  // ForPrep with the counter p (a registered variable's node), assigned to as a real number
    ForNextSet,  // ForNext so, the counter read back through p first (the body may have changed it)
    // stores through places found on the way: a temporary holds a reference
    // to the place, or the value worked out where there is none
    IfNoArray,   // to target when what dst refers to is no array
    PlaceElement,// dst := a reference to element a of the array dst refers to
    PlaceField,  // to target when what dst refers to is no record; else dst := a reference to its field p
    SetMemberAt, // (what a refers to, or a).name := b (p: the Member node)
    SetElementAt,// (what dst refers to, or dst)[a] := b
    IndexedSetCheck, // dst := what a refers to (or a); on when p (a Member node) is an indexed property of
                 // it that can be set with 'alt' indexes; else to target
    SetIndexedProp, // the indexed property p of (what a refers to, or a) at the 'alt' indexes in temps from
                 // 'index' := b
    // function values (JavaScript, C)
    MakeClosure, // dst := the function value of p (a Closure node), with the cells it captures
    CallValue,   // dst := the function value a called with 'alt' arguments in temps from 'index'
    DeclVar,     // p (a VarDecl Stmt) declares dst (None: p's target): a, or a fresh zero when a is None
    AppendStart, // S := S + X + Y ...: to target when the variable dst holds no text, else its text into temp 'index'
    AppendEnd,   // the pieces (in temps past 'index', 'alt' of them) appended to dst (p: the value)
    // Basic's On Error
    OnErrorSet,  // p (an OnError Stmt) is the routine's handler from now on (or none: GoTo 0)
    GuardEnter,  // a statement starts: with a handler on, an error in it goes to target
    GuardLeave,  // the statement guarded by the GuardEnter at target ends
    OnErrorCatch,// an error reached a guard: Err is set, then Resume Next goes on, GoTo to its label
                 // (when: the routine's own block; else the error goes on)

    // reads from the host
    GetObject,   // dst := the scripter's registered object number 'index', read through its getter
    GetObjectMember, // GetMember on the registered object number 'alt', read through its getter (in the step)
    GetObjectIndexed,// GetIndexed so

    // calls of built-in routines, host routines, host methods and constructors, and new
    CallBuiltin, // dst := the built-in p called with 'alt' arguments in temps from 'index' (a var argument: a
                 // reference made by MakeRef)
    Convert,     // dst := a converted to 'type' (an argument for a typed parameter, a record's field)
    SelfCheck,   // a must be a live object of a known class: the receiver of the host routine p
    CallHost,    // dst := the host routine p (a MethodInfo) with receiver a (None: none) and 'target'
                 // arguments in temps from 'index', converted already (a var argument: a reference)
    MethodPrep,  // a.name(...) (p: the Member node, 'alt' arguments) with a in a temp: how the call goes into
                 // temp b (a live object's method, or a member call on anything else, which may hold a value
                 // in the temp after b); when done before its arguments, dst := the result and to target
    MethodArg,   // argument number 'index' of the call a.name(...) (p: the Member node; the temp 'alt': as
                 // MethodPrep left it), in dst: for a method's var parameter a reference to the variable b
                 // (None: the value as it is), else the value (of b, or dst's own) converted to the parameter's
                 // type; for a member call what the member does with it
    CallMethod,  // dst := the call a.name(...) (p: the Member node; b: as MethodPrep left it) with 'alt'
                 // arguments in temps from 'index'
    NewValue,    // dst := a new record (q: its type), Date or Array ('target': which) of 'alt' values in
                 // temps from 'index'
    RefField,    // dst := a reference to the field p (a Member node) of the record a refers to; none when a
                 // refers to no record (when: then the built-in q says it needs a variable)
    PlaceOrElement, // dst (a reference to a place, or a value) := a reference to its element a, or the
                 // element's value where it has no place (when: Basic's A(I), which calls a function value);
                 // with p (a Member node) obj.name[a]: an indexed property's value, else the member's element
                 // (b: a temporary that keeps a value whose element is referred to)
    PlaceOrField,// dst (a reference to a place, or a value) := a reference to the field p (a Member node) of
                 // the record it refers to, or the member's value
    RefElement,  // dst := a reference to element b of the array a refers to; none when a refers to no array
                 // (when: as RefField). With b None it comes before the index is evaluated: on when a refers
                 // to an array, else none and to target
};

struct Instr {
    Code code;
    Op op = Op::Add;
    bool js = false;
    bool when = false; // JumpIf, JumpIfCmp: the truth that jumps
    bool inHand = false; // IncJumpIfCmp: the counter against a whole-number constant
    bool stop = false; // a jump back (a loop's next round): the stop check runs when it is taken
    int32_t line = 0;
    Operand dst, a, b;
    int32_t target = -1;
    int32_t index = -1;
    int32_t alt = -1; // CallScript: the arguments given (the rest start empty, filled by defaults);
                      // CallValue: the arguments; GetObjectMember, GetObjectIndexed: the registered object
    const TypeRef* type = nullptr; // the declared type of a variable dst
    const void* p = nullptr;
    const void* q = nullptr;
};

struct Chunk {
    std::vector<Instr> code;
    std::vector<Value> consts;
    int temps = 0;
    // A routine's slots past its parameters start as these when plainZero (no record or array to make afresh).
    std::vector<Value> zeros;
    std::vector<bool> plainZero;
    // Labels of the routine's own block (lower-cased) and where their statements start.
    std::vector<std::pair<QString, int>> labels;

    // How a call from compiled code fills a routine's frame, worked out when the routine is compiled.
    // direct: it captures nothing, so the call runs in the caller's dispatch loop; plainFrame: every
    // slot past the parameters starts as a plain zero, the ones that are not empty listed in
    // startValues; intArgs: for each parameter, whether an integer argument goes in as it is
    // (IntAsIs: any integer; IntFits32: one within 32 bits).
    enum : uint8_t { IntConverts, IntFits32, IntAsIs };
    bool direct = false;
    bool plainFrame = false;
    std::vector<uint8_t> intArgs;
    std::vector<std::pair<int32_t, Value>> startValues;
};

// The compiled form of a routine or of a module's top-level code (fn null); null when it has no body.
std::shared_ptr<Chunk> compileChunk(Module* module, Function* fn);

} // namespace script
