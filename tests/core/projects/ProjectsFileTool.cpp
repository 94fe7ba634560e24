// Loads, changes and saves a projects file on commands read line by line from stdin,
// so that tests can run two writers of one file side by side. Answers "ok ..." or "error ...".
#include "core/projects/TSFProjectManager.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

void answer(const QString& text)
{
    std::cout << text.toStdString() << std::endl;
}

void saved(TSFProjectManager& pm, const QString& what)
{
    QString error;
    if (pm.Save(&error))
        answer(QStringLiteral("ok ") + what);
    else
        answer(QStringLiteral("error ") + error);
}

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
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TSFProjectManager pm;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QString text = QString::fromStdString(line).trimmed();
        const QString command = text.section(QLatin1Char(' '), 0, 0);
        const QString arg1 = text.section(QLatin1Char(' '), 1, 1);
        const QString rest1 = text.section(QLatin1Char(' '), 1);
        const QString rest2 = text.section(QLatin1Char(' '), 2);
        if (command == QLatin1String("open")) {
            pm.setFileName(rest1);
            QString error;
            answer(pm.Load(&error) ? QStringLiteral("ok") : QStringLiteral("error ") + error);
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
            project->Tasks().DeleteChildTasks(arg1);
            saved(pm, arg1);
        } else if (command == QLatin1String("save")) {
            saved(pm, QString());
        } else if (command == QLatin1String("quit")) {
            answer(QStringLiteral("ok"));
            return 0;
        } else {
            answer(QStringLiteral("error unknown command ") + command);
        }
    }
    return 0;
}
