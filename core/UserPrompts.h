// How the model reaches the user: questions, messages, progress and the busy state. The model never
// opens a window itself; the program with a window lends it an implementation, tests lend their own.
#pragma once

#include <QString>

namespace core {

// Questions and messages to the user, and the sign that a long step runs.
class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    // A Yes/No question; true only for Yes.
    virtual bool confirm(const QString& question) = 0;
    // A message the user has to read.
    virtual void message(const QString& text) = 0;
    // A long step starts (true) or ends (false); calls nest.
    virtual void setBusy(bool busy) = 0;
};

// How far a long walk has come: a range, then positions within it.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void setRange(int minimum, int maximum) = 0;
    virtual void setValue(int value) = 0;
};

// The program's prompts (not owned); null, the default, answers every question No, writes messages
// to the log and shows nothing busy. A program with a window sets its own once at its start.
void setUserPrompts(UserPrompts* prompts);
UserPrompts* userPrompts();

// The program's answer to a question, its message and its busy state, with the defaults above.
bool confirm(const QString& question);
void showMessage(const QString& text);

// The busy state from construction to destruction.
class BusyScope {
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    UserPrompts* m_prompts;
};

} // namespace core
