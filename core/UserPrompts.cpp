// How the model reaches the user: questions, messages, progress and the busy state.
#include "core/UserPrompts.h"

#include "core/Log.h"

namespace core {
namespace {

UserPrompts* g_prompts = nullptr;

} // namespace

void setUserPrompts(UserPrompts* prompts)
{
    g_prompts = prompts;
}

UserPrompts* userPrompts()
{
    return g_prompts;
}

bool confirm(const QString& question)
{
    return g_prompts && g_prompts->confirm(question);
}

void showMessage(const QString& text)
{
    if (g_prompts)
        g_prompts->message(text);
    else
        writeLog(text);
}

// The prompts are held from start to end, so that a change of prompts meanwhile ends the busy
// state where it began.
BusyScope::BusyScope() : m_prompts(g_prompts)
{
    if (m_prompts)
        m_prompts->setBusy(true);
}

BusyScope::~BusyScope()
{
    if (m_prompts)
        m_prompts->setBusy(false);
}

} // namespace core
