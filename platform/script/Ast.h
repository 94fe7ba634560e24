// The tree every front end parses into, and the program the interpreter runs.
#pragma once

#include "Registry.h"
#include "TypeRef.h"
#include "Value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

namespace script {

struct Function;
struct Module;
struct Builtin;
struct Chunk;

enum class Op : uint8_t {
    // arithmetic
    Add,    // numbers add, two strings concatenate
    JsAdd,  // JavaScript: a string on either side concatenates
    Concat, // Basic "&": both sides as text
    Sub,
    Mul,
    Div,    // always real
    CDiv,   // integer when both sides are integers
    IntDiv,
    Mod,
    // comparison
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    StrictEq,
    StrictNe,
    // logic and bits
    And, // Pascal/Basic: Booleans short-circuit, integers bitwise
    Or,
    Xor,
    LogAnd, // C: && gives a Boolean
    LogOr,
    JsAnd, // JavaScript: && and || give an operand
    JsOr,
    BitAnd,
    BitOr,
    BitXor,
    Shl,
    Shr,  // Pascal: logical; C and JavaScript: arithmetic
    UShr, // JavaScript ">>>": logical on 32 bits
    // unary
    Neg,
    Plus,
    Not,    // Pascal/Basic: Boolean not, integer complement
    LogNot, // "!"
    BitNot, // "~"
};

enum class ExprKind : uint8_t {
    Literal,
    Name,      // an identifier, before resolution
    Local,     // slot of the running function
    Global,    // slot of a module
    Member,    // a.name
    Index,     // a[args]
    Call,      // a(args)
    Unary,
    Binary,
    Assign,    // C and JavaScript assignment as an expression (op: compound operator or none)
    IncDec,    // ++/--, prefix or postfix
    Ternary,
    New,       // new T(args) (JavaScript)
    Is,        // a is T
    As,        // a as T
    ArrayLit,  // [a, b]
    Typeof,
    // resolved entities
    ScriptFunc,
    HostRoutine,
    BuiltinFunc,
    ClassRef,
    RegVar,
    ScripterObject,
    NamespaceRef,
    ModuleRef,
    RecordTypeRef,
    // JavaScript and C
    ObjectLit, // {key: value, ...}: args hold key literals and values in turn
    Closure,   // function (params) {...} as a value: function
    Cast,      // C: (type) value, the type's name in name
};

struct Expr {
    ExprKind kind;
    int line = 0;
    Op op = Op::Add;
    bool flag = false;      // Member: call without parentheses allowed; IncDec: prefix; Assign: compound
    bool jsStyle = false;   // texts of values follow JavaScript
    bool caseSensitive = false;
    QString name;           // Name, Member
    QString lowerName;
    Value literal;          // Literal
    std::unique_ptr<Expr> a, b, c;
    std::vector<std::unique_ptr<Expr>> args;
    int slot = -1;          // Local, Global
    Module* module = nullptr;       // Global, ModuleRef
    Function* function = nullptr;   // ScriptFunc
    const MethodInfo* method = nullptr;  // HostRoutine
    const Builtin* builtin = nullptr;    // BuiltinFunc
    const ClassInfo* cls = nullptr;      // ClassRef
    const VariableInfo* variable = nullptr;  // RegVar
    const NamespaceInfo* ns = nullptr;       // NamespaceRef
    const RecordType* record = nullptr;      // RecordTypeRef
    int objectIndex = -1;                    // ScripterObject
    // Member call cache: the class last seen and what it gave.
    mutable const ClassInfo* cacheClass = nullptr;
    mutable const MethodInfo* cacheMethod = nullptr;
    mutable const PropertyInfo* cacheProperty = nullptr;
    mutable int8_t textMethod = -1; // the method of a text the member's name gives, -1 until looked up

    Expr(ExprKind k, int l) : kind(k), line(l) {}
};

using ExprPtr = std::unique_ptr<Expr>;

enum class StmtKind : uint8_t {
    Block,
    ExprStmt,
    Assign,    // target := value (op for +=, -=, ...)
    VarDecl,   // target gets the zero value of type, or init
    If,
    While,
    DoWhile,   // body, then loop while cond (until: flag)
    For,       // numeric: var from a to b [step c], downto when flag
    CFor,      // init; cond; step
    ForIn,     // for (var x in obj)
    Case,
    Return,    // a: value; leaves the function
    Break,
    Continue,
    Try,
    Raise,
    Empty,     // also a label (Basic "Name:"), its name in label
    OnError,   // Basic: flag for Resume Next; else On Error GoTo label (empty label: GoTo 0)
    ForEach,   // Basic: For Each target In a: the items of an array or a collection
};

struct CaseArm {
    std::vector<ExprPtr> values;   // each a value, or a range when paired in rangeHigh
    std::vector<ExprPtr> rangeHigh; // same size as values; null when not a range
    std::unique_ptr<struct Stmt> body;
    bool fallsThrough = false;     // C/JavaScript switch: without break, run on into the next arm
    bool isDefault = false;
};

struct Stmt {
    StmtKind kind;
    int line = 0;
    bool flag = false;
    Op op = Op::Add;
    bool compound = false;
    ExprPtr target, a, b, c;
    TypeRef type;
    std::unique_ptr<Stmt> body, elseBody, init, step, finallyBody;
    std::vector<std::unique_ptr<Stmt>> stmts;
    std::vector<CaseArm> arms;
    // Try: the handler's variable (a Name until resolved) and whether there is a handler at all
    ExprPtr catchVar;
    bool hasHandler = false;
    QString label;

    Stmt(StmtKind k, int l) : kind(k), line(l) {}
};

using StmtPtr = std::unique_ptr<Stmt>;

struct VarDeclInfo {
    QString name;
    TypeRef type;
    int line = 0;
};

struct Function {
    QString name;
    Module* module = nullptr;
    int line = 0;
    std::vector<Param> params;   // default values come from defaultExprs when set
    std::vector<ExprPtr> defaultExprs;
    TypeRef resultType;
    bool hasResult = false;
    bool forward = false;
    std::vector<VarDeclInfo> locals; // declared locals (Pascal var sections, Basic Dim, C declarations)
    StmtPtr body;
    // Filled by the resolver
    int slotCount = 0;
    int resultSlot = -1;
    std::vector<TypeRef> slotTypes;
    QStringList slotNames;
    // Closures: own slots that functions inside capture (they live in shared cells), and the slots
    // that hold what this function captured (the enclosing function's slot, this function's slot).
    std::vector<int> boxedSlots;
    std::vector<std::pair<int, int>> captures;
    // The compiled form, made on the first call (null when the routine has no body).
    std::shared_ptr<Chunk> code;
    bool codeTried = false;
};

// Whose rules integer arithmetic follows: Pascal and C wrap at 32 bits, Basic and JavaScript
// carry on in real numbers past them.
enum class Dialect : uint8_t { Pascal, Basic, C, JavaScript };

struct Module {
    QString name;
    QString language;
    QString source;
    QStringList lines;
    bool caseSensitive = false;
    bool mustDeclare = true;
    bool jsStyle = false;
    Dialect dialect = Dialect::Pascal;
    QStringList uses;
    std::vector<VarDeclInfo> globals;      // declared globals
    std::vector<std::unique_ptr<Function>> functions;
    StmtPtr main;                          // top-level statements
    std::vector<std::unique_ptr<Function>> closures; // function expressions, resolved where they stand
    QHash<QString, Value> constants;       // lower-cased for case-insensitive modules
    std::deque<RecordType> recordTypes;    // record types the script declared
    // Filled by the resolver
    QStringList globalNames;
    std::vector<TypeRef> globalTypes;
    std::vector<Value> globalValues;
    QHash<QString, int> globalIndex;
    QHash<QString, Function*> functionIndex;
    // The compiled form of the top-level code, made when it first runs.
    std::shared_ptr<Chunk> mainCode;
    bool mainCodeTried = false;

    QString key(const QString& n) const { return caseSensitive ? n : n.toLower(); }
};

} // namespace script
