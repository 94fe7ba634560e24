// Loads, changes and saves a projects file on commands read line by line from stdin,
// so that tests can run two writers of one file side by side. Answers "ok ..." or "error ...".
#include "core/projects/TSFProjectManager.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

namespace {

void answer(const QString& text)
{
    // std::endl flushes each answer, so a test reading stdout through a pipe gets it as soon as
    // the command finishes.
    std::cout << text.toStdString() << std::endl;
}

void saved(TSFProjectManager& pm, const QString& what)
{
    // Every change command saves at once. The answer is "ok" plus the given text, such as a new
    // ID, or "error" plus the save's message.
    if (const core::Result<> result = pm.Save())
        answer(QStringLiteral("ok ") + what);
    else
        answer(QStringLiteral("error ") + result.error().message);
}

// Returns null when IsTask finds no task with that ID; when a project pointer is passed, it is
// filled with the task's project.
TSFTask* findTask(TSFProjectManager& pm, const QString& id, TSFProject** project = nullptr)
{
    QString projectId;
    if (!pm.IsTask(id, projectId))
        return nullptr;
    TSFProject* p = pm.Projects().at(pm.Projects().GetProjectIndex(projectId));
    if (project)
        *project = p;
    return p->Tasks().at(p->Tasks().GetTaskIndex(id));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Pins the default locale to US English, so formatting that goes through a default QLocale is
    // the same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TSFProjectManager pm;
    std::string line;
    // One command per line, until the input ends or "quit" arrives.
    while (std::getline(std::cin, line)) {
        const QString text = QString::fromStdString(line).trimmed();
        // Words are split on single spaces. For "add-task P My task", command is "add-task", arg1
        // is "P", rest1 is "P My task" and rest2 is "My task", so names may contain spaces.
        const QString command = text.section(QLatin1Char(' '), 0, 0);
        const QString arg1 = text.section(QLatin1Char(' '), 1, 1);
        const QString rest1 = text.section(QLatin1Char(' '), 1);
        const QString rest2 = text.section(QLatin1Char(' '), 2);
        if (command == QLatin1String("open")) {
            pm.setFileName(rest1);
            const core::Result<> loaded = pm.Load();
            answer(loaded ? QStringLiteral("ok") : QStringLiteral("error ") + loaded.error().message);
        } else if (command == QLatin1String("add-project")) {
            const QString id = pm.AddProject(rest1);
            saved(pm, id);
        } else if (command == QLatin1String("add-task")) {
            const int index = pm.Projects().GetProjectIndex(arg1);
            if (index < 0) {
                answer(QStringLiteral("error no project ") + arg1);
                continue;
            }
            TSFProject* project = pm.Projects().at(index);
            // If arg1 is not the found project's own ID, it is taken as the ID of the parent task,
            // and the new task goes under it.
            const QString parent = project->ID() == arg1 ? QString() : arg1;
            const QString id = project->AddTask(rest2, parent);
            saved(pm, id);
        } else if (command == QLatin1String("rename")) {
            TSFTask* task = findTask(pm, arg1);
            if (!task) {
                answer(QStringLiteral("error no task ") + arg1);
                continue;
            }
            task->setTaskName(rest2);
            saved(pm, arg1);
        } else if (command == QLatin1String("delete")) {
            TSFProject* project = nullptr;
            if (!findTask(pm, arg1, &project)) {
                answer(QStringLiteral("error no task ") + arg1);
                continue;
            }
            // On success, the answer echoes the given ID.
            project->Tasks().DeleteChildTasks(arg1);
            saved(pm, arg1);
        } else if (command == QLatin1String("cycles")) {
            // cycles <project> <tag> <n>: n times add two tasks, rename the first, delete the
            // second, each change saved at once; "ok" when every save succeeded.
            const QString tag = text.section(QLatin1Char(' '), 2, 2);
            // A missing or non-numeric count gives 0, meaning no cycles run and the answer is
            // "ok".
            const int n = text.section(QLatin1Char(' '), 3, 3).toInt();
            QString failure;
            // The loop stops at the first failure, and that failure's reason is what gets
            // reported.
            for (int i = 0; i < n && failure.isEmpty(); ++i) {
                // For example, tag "w" and i = 2 give the tasks "w-2-A" and "w-2-B".
                const QString name = QStringLiteral("%1-%2").arg(tag).arg(i);
                auto step = [&](const std::function<void()>& change) {
                    // Each step looks the project up again by ID instead of keeping a pointer
                    // across the previous Save.
                    if (pm.Projects().GetProjectIndex(arg1) < 0) {
                        failure = QStringLiteral("no project ") + arg1;
                        return;
                    }
                    change();
                    if (const core::Result<> result = pm.Save(); !result)
                        failure = result.error().message;
                };
                QString kept, dropped;
                step([&] { kept = pm.Projects().at(pm.Projects().GetProjectIndex(arg1))->AddTask(name + "-A", {}); });
                step([&] { dropped = pm.Projects().at(pm.Projects().GetProjectIndex(arg1))->AddTask(name + "-B", {}); });
                step([&] {
                    // The rename happens only if the task can still be found; the delete step
                    // below has the same check.
                    if (TSFTask* t = findTask(pm, kept))
                        t->setTaskName(name + "-A renamed");
                });
                step([&] {
                    TSFProject* project = nullptr;
                    if (findTask(pm, dropped, &project))
                        project->Tasks().DeleteChildTasks(dropped);
                });
            }
            answer(failure.isEmpty() ? QStringLiteral("ok") : QStringLiteral("error ") + failure);
        } else if (command == QLatin1String("save")) {
            saved(pm, QString());
        } else if (command == QLatin1String("quit")) {
            answer(QStringLiteral("ok"));
            // The program exits right after answering; reaching the end of the input also ends it
            // with 0.
            return 0;
        } else {
            answer(QStringLiteral("error unknown command ") + command);
        }
    }
    return 0;
}
