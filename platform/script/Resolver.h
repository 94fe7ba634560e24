// Binds every name of the parsed modules to a local, a global, a routine, a class or a host entity.
#pragma once

#include "Ast.h"

#include <QStringList>

namespace script {

struct ScripterObject {
    QString name;
    QString typeName;
    std::function<Value()> get;
};

class Resolver {
public:
    Resolver(std::vector<Module*> modules, const std::vector<ScripterObject>& objects)
        : m_modules(std::move(modules)), m_objects(objects) {}
    // Throws CompileError; m_errorModule names the module it came from.
    void resolve();
    Module* errorModule() const { return m_current; }

private:
    void collectGlobals(Module& m);
    void collectDecls(Stmt* s, Module& m);
    void hoistDecls(const Stmt* s);
    void resolveFunction(Function& fn);
    void stmt(Stmt* s);
    void expr(ExprPtr& e, bool callee = false, bool assignTarget = false);
    void lookup(ExprPtr& e, bool callee, bool assignTarget);
    int declareLocal(const QString& name, const TypeRef& type, int line);
    void checkArgs(const Expr& call) const;
    void makeImplicitCall(ExprPtr& e);
    bool libraryMember(ExprPtr& e, bool callee, bool assignTarget);
    void memberOfStatic(ExprPtr& e);
    int findLocal(const QString& name) const;
    bool findGlobalIn(Module& m, const QString& name, ExprPtr& e);
    // Closures: the functions around the one being resolved, innermost last.
    struct Scope {
        Function* function;
        QHash<QString, int> locals;
    };
    void resolveClosure(Expr& e);
    int captured(size_t level, const QString& key);

    std::vector<Module*> m_modules;
    const std::vector<ScripterObject>& m_objects;
    Module* m_current = nullptr;
    Function* m_function = nullptr;
    QHash<QString, int> m_locals;
    std::vector<Scope> m_outer;
};

} // namespace script
