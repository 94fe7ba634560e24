// Dorvane's main window: the tasks active at a chosen moment, with the commands on them and the report.
#pragma once

#include "core/projects/TSFProjectManager.h"
#include "taskcompanion/DailyReport.h"

#include <QDateTime>
#include <QMainWindow>

#include <memory>

class QDateEdit;
class QFileSystemWatcher;
class QTimer;
class QToolBar;
class QTreeView;

namespace widgets {
class ProjectTreeModel;
}

namespace dorvane {

class TaskListFilter;

class TaskListWindow : public QMainWindow {
    Q_OBJECT
public:
    // Loads the projects file from the program's folder (+ "Notes/Tasks.xml") and lists the tasks of now.
    explicit TaskListWindow(QWidget* parent = nullptr);
    ~TaskListWindow() override;

    TSFProjectManager& ProjectManager() { return *m_projectManager; }

    // The window's designed place for a screen's work area.
    static QPoint designedPosition(const QRect& workArea);
    static constexpr int kOuterWidth = 282;
    static constexpr int kOuterHeight = 500;
    static constexpr int kTop = 198;

    // Fills the list with the tasks active at the moment (now when the moment lies on today).
    void RefreshList(const QDateTime& moment);
    // The date picker's value: its date with the time of day it was set to.
    QDateTime calendarValue() const;
    void setCalendarValue(const QDateTime& value);

    // The commands of the tool bar ("ToolButton1" to "ToolButton4", "ToolButton10", "ToolButton6" to
    // "ToolButton8"); a double click on the list edits the task too.
    void createProject();
    void addTask();
    void editSelectedTask();
    void deleteSelectedTask();
    void showOptions();
    void sendReport();
    void makeReport();
    void showAbout();

    // The report's lines for the rows shown now; with mail, also hands them to the mail program.
    QStringList BuildReport(bool mail);
    // Builds the mailto URL and has the desktop open it.
    void SendReportMail(const QString& address, const QString& cc, const QString& bcc, const QString& subject,
                        const QString& body);
    // The settings file of the report.
    static QString templatePath();

    // The list's rows: every task of the projects, of which the filter keeps those of the moment.
    widgets::ProjectTreeModel* listModel() const { return m_listModel; }
    TaskListFilter* listFilter() const { return m_listFilter; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Reads the projects file and lists the tasks of now.
    void loadProjects();
    void calendarChanged();
    QString selectedTaskId() const;
    // Saves the projects file; a failure is shown. True when written.
    bool saveProjects();
    void placeWindow();
    void placeWhenFramed(int attempts);
    // Follows the projects file, so that what another program writes shows here.
    void watchProjectsFile();
    void projectsFileChanged();

    // The controls; their object names are "ToolBar1", "ToolBar2" (the date), "Calendar" and "List".
    QToolBar* m_toolBar = nullptr;
    QToolBar* m_dateBar = nullptr;
    QDateEdit* m_calendar = nullptr;
    QTreeView* m_taskList = nullptr;

    std::unique_ptr<TSFProjectManager> m_projectManager;
    QTime m_calendarTime;
    bool m_placedAfterShow = false;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_refreshTimer = nullptr;
    widgets::ProjectTreeModel* m_listModel = nullptr;
    TaskListFilter* m_listFilter = nullptr;
};

} // namespace dorvane
