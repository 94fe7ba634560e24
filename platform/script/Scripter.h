// The host API of the script engine: languages, named objects, modules, compile, run, state, terminate.
#pragma once

#include "ScriptError.h"
#include "Value.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace script {

struct Module;
struct ScripterObject;
class Interpreter;

// A language as a scripter knows it, with the settings its front end applies.
struct LanguageSettings {
    QString name;      // "paxPascal", "paxBasic", "paxC", "paxJavaScript"
    QString extension; // "pp", "pb", "pc", "js"
    bool caseSensitive = false;
    bool mustDeclare = true;  // variables must be declared
    bool jsOperators = false; // JavaScript's + and ==
};

class Scripter {
public:
    enum class State { None, Compiled, Running, Finished, Terminated, Failed };

    Scripter();
    ~Scripter();
    Scripter(const Scripter&) = delete;
    Scripter& operator=(const Scripter&) = delete;

    // The settings of a language this engine has a front end for; throws EngineError for another name.
    static LanguageSettings defaultSettings(const QString& languageName);
    void registerLanguage(const QString& name, const QString& extension);
    // All four languages with their default settings, in the order Pascal, Basic, C, JavaScript.
    void registerAllLanguages();
    QStringList languages() const;

    // A named object read through the getter each time a script uses it.
    void registerObject(const QString& name, const QString& typeName, std::function<Value()> get);
    // The named objects as (name, type name), in registration order.
    QList<QPair<QString, QString>> objects() const;

    // Drops the modules and compiled code; keeps languages, objects and the process-wide registry.
    void reset();
    void addModule(const QString& name, const QString& language);
    void addCode(const QString& module, const QString& text);
    QStringList modules() const;
    // Compiles every module. A script's compile error returns false with error() set;
    // a module in a language this scripter does not know throws EngineError("Unregistered language " + name).
    bool compile();
    // Compiles when needed and runs the program to its end. False on a compile or run error (see error()).
    // A terminated run returns true with state() Terminated.
    bool run();
    State state() const { return m_state; }
    // Asks a running script to stop at its next loop turn or call (also from a host routine it called).
    void terminate() { m_stop.store(true); }
    bool stopRequested() const { return m_stop.load(); }
    const ScriptError& error() const { return m_error; }

    // Hooks for the host.
    void setPrintSink(std::function<void(const QString&)> sink) { m_print = std::move(sink); }
    void setMessageSink(std::function<void(const QString&)> sink) { m_message = std::move(sink); }
    void setErrorSink(std::function<void(const ScriptError&)> sink) { m_errorSink = std::move(sink); }
    // Called every few thousand steps of a running script (to keep a window responsive).
    void setStepHook(std::function<void()> hook) { m_stepHook = std::move(hook); }
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    void setDateTimeText(std::function<QString(const QDateTime&)> toText,
                         std::function<QDateTime(const QString&)> fromText);
    void setMaxDepth(int depth) { m_maxDepth = depth; }

    // Used by the library routines.
    void print(const QString& text) const;
    // Output without a line end (printf, Write): whole lines go to the print sink as they complete.
    void write(const QString& text) const;
    // Sends a started line that has no end yet.
    void flushOutput() const;
    void showMessage(const QString& text) const;
    QDateTime now() const;
    QString dateTimeText(const QDateTime& dt) const;
    QDateTime textToDateTime(const QString& text) const;

private:
    struct ModuleSource {
        QString name;
        QString language;
        QString text;
    };
    void fail(ScriptError::Kind kind, const QString& description, const QString& module, int line);

    std::vector<LanguageSettings> m_languages;
    std::vector<ScripterObject> m_objects;
    std::vector<ModuleSource> m_sources;
    std::vector<std::unique_ptr<Module>> m_modules;
    bool m_compiled = false;
    State m_state = State::None;
    ScriptError m_error;
    std::atomic<bool> m_stop{false};
    bool m_running = false;
    int m_maxDepth = 16000;
    std::function<void(const QString&)> m_print, m_message;
    mutable QString m_partialLine;
    std::function<void(const ScriptError&)> m_errorSink;
    std::function<void()> m_stepHook;
    std::function<QDateTime()> m_now;
    std::function<QString(const QDateTime&)> m_toText;
    std::function<QDateTime(const QString&)> m_fromText;
};

// TDateTime of scripts: days since 30 December 1899, the fraction being the time of day.
double toDateTimeValue(const QDateTime& dt);
QDateTime fromDateTimeValue(double value);

} // namespace script
