// What the projects model asks of its host program.
#include "core/projects/ProjectHost.h"

#include "core/Helpers.h"

namespace core::projects {
namespace {

// One value for the whole program, 10 until setTaskImageIndex changes it.
int g_taskImageIndex = 10;

} // namespace

int taskImageIndex()
{
    return g_taskImageIndex;
}

void setTaskImageIndex(int index)
{
    g_taskImageIndex = index;
}

QString tasksFilePath()
{
    return core::programFolder() + QStringLiteral("/Notes/Tasks.xml");
}

QString priorityName(int priority)
{
    static const char* const names[] = {"Lowest", "Low", "Normal", "High", "Critical"};
    // The range check keeps the index inside names: priority 3 reads names[2], "Normal", while 0
    // or 6 gives an empty string.
    if (priority < 1 || priority > 5)
        return QString();
    return QLatin1String(names[priority - 1]);
}

} // namespace core::projects
