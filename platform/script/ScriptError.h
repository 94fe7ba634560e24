// Error records and the exceptions that carry script errors inside the engine.
#pragma once

#include "Value.h"

#include <QString>

#include <stdexcept>

namespace script {

// One compile or run error, as the host shows it: description, module, line and that line's text.
struct ScriptError {
    enum class Kind { None, Compile, Run };
    Kind kind = Kind::None;
    QString description;
    QString module;
    int line = 0;
    QString lineText;

    bool isError() const { return kind != Kind::None; }
    // "module:line: description"
    QString toString() const;
};

// A failure of the engine's host API itself (unknown language, bad registration): not a script error.
class EngineError : public std::runtime_error {
public:
    explicit EngineError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A run error raised while a script runs. The interpreter adds the module and line where it is caught.
// Host thunks may throw it (or any std::exception) to report a failure to the script.
class RunError : public std::exception {
public:
    explicit RunError(const QString& message, Value payload = Value())
        : m_message(message), m_payload(std::move(payload)) {}
    const char* what() const noexcept override { return "script run error"; }
    const QString& message() const { return m_message; }
    const Value& payload() const { return m_payload; }
    QString module;
    int line = 0;

private:
    QString m_message;
    Value m_payload; // the value a script raised, when it raised one
};

// A compile error at a line of a module.
class CompileError : public std::exception {
public:
    CompileError(const QString& message, int line) : m_message(message), m_line(line) {}
    const char* what() const noexcept override { return "script compile error"; }
    const QString& message() const { return m_message; }
    int line() const { return m_line; }

private:
    QString m_message;
    int m_line;
};

// Unwinds a script that was asked to stop; no script handler can catch it.
struct TerminateSignal {};

} // namespace script
