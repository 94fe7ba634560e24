// Three-way application of one program's changes to the projects file by identifier.
#include "core/projects/ProjectsMerge.h"

#include "core/Log.h"
#include "core/projects/TSFProject.h"

namespace core::projects {
namespace {

int projectIndex(const TSFProjectCollection& projects, const QString& id)
{
    for (int i = 0; i < projects.Count(); ++i)
        if (projects.at(i)->ID() == id)
            return i;
    return -1;
}

void mergeTasks(const TSFTaskCollection& base, const TSFTaskCollection& mine, TSFTaskCollection& theirs)
{
    for (int i = 0; i < base.Count(); ++i) {
        const QString& id = base.at(i)->ID();
        if (mine.GetTaskIndex(id) < 0)
            theirs.DeleteChildTasks(id);
    }
    for (int i = 0; i < mine.Count(); ++i) {
        const TSFTask* task = mine.at(i);
        const int b = base.GetTaskIndex(task->ID());
        const int t = theirs.GetTaskIndex(task->ID());
        if (b < 0) {
            if (t < 0)
                theirs.Add()->assign(*task);
            else
                theirs.at(t)->assign(*task);
        } else if (!task->sameAs(*base.at(b))) {
            if (t >= 0)
                theirs.at(t)->assign(*task);
            else
                core::writeLog(QStringLiteral("Task \"%1\" was deleted by another program; its changes are dropped")
                                   .arg(task->TaskName()));
        }
    }
}

bool addsTasks(const TSFProject& base, const TSFProject& mine)
{
    for (int i = 0; i < mine.Tasks().Count(); ++i)
        if (base.Tasks().GetTaskIndex(mine.Tasks().at(i)->ID()) < 0)
            return true;
    return false;
}

} // namespace

void mergeChanges(const TSFProjectCollection& base, const TSFProjectCollection& mine, TSFProjectCollection& theirs)
{
    for (int i = 0; i < base.Count(); ++i) {
        const QString& id = base.at(i)->ID();
        if (projectIndex(mine, id) < 0) {
            const int t = projectIndex(theirs, id);
            if (t >= 0)
                theirs.Delete(t);
        }
    }
    for (int i = 0; i < mine.Count(); ++i) {
        const TSFProject* project = mine.at(i);
        const int b = projectIndex(base, project->ID());
        const int t = projectIndex(theirs, project->ID());
        if (b < 0 && t < 0) {
            theirs.Add()->assign(*project);
            continue;
        }
        if (t < 0) {
            // The other program deleted the project: it comes back only to keep tasks added here.
            if (addsTasks(*base.at(b), *project))
                theirs.Add()->assign(*project);
            continue;
        }
        TSFProject* target = theirs.at(t);
        if (b < 0) {
            target->assignFields(*project);
            mergeTasks(TSFTaskCollection(), project->Tasks(), target->Tasks());
            continue;
        }
        if (!project->sameFieldsAs(*base.at(b)))
            target->assignFields(*project);
        mergeTasks(base.at(b)->Tasks(), project->Tasks(), target->Tasks());
    }
}

bool sameProjects(const TSFProjectCollection& a, const TSFProjectCollection& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i) {
        const TSFProject* pa = a.at(i);
        const TSFProject* pb = b.at(i);
        if (!pa->sameFieldsAs(*pb) || pa->Tasks().Count() != pb->Tasks().Count())
            return false;
        for (int j = 0; j < pa->Tasks().Count(); ++j)
            if (!pa->Tasks().at(j)->sameAs(*pb->Tasks().at(j)))
                return false;
    }
    return true;
}

} // namespace core::projects
