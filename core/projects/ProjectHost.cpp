// What the projects model asks of its host program.
#include "core/projects/ProjectHost.h"

#include "core/Helpers.h"
#include "core/UserPrompts.h"

namespace core::projects {
namespace {

int g_taskImageIndex = 10;
ConfirmFunction g_confirm;

} // namespace

int taskImageIndex()
{
    return g_taskImageIndex;
}

void setTaskImageIndex(int index)
{
    g_taskImageIndex = index;
}

void setConfirm(ConfirmFunction confirm)
{
    g_confirm = std::move(confirm);
}

bool confirm(const QString& question)
{
    if (g_confirm)
        return g_confirm(question);
    return core::confirm(question);
}

QString tasksFilePath()
{
    return core::programFolder() + QStringLiteral("/Notes/Tasks.xml");
}

QString priorityName(int priority)
{
    static const char* const names[] = {"Lowest", "Low", "Normal", "High", "Critical"};
    if (priority < 1 || priority > 5)
        return QString();
    return QLatin1String(names[priority - 1]);
}

} // namespace core::projects
