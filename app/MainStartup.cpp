// The start of the program: the long-lived objects created in their fixed order.
#include "app/Main.h"
#include "app/ProgramEnd.h"
#include "app/RemindersPage.h"
#include "app/TrayIcon.h"

#include "core/AtomicFile.h"
#include "core/Clock.h"
#include "core/Helpers.h"
#include "core/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSystemTrayIcon>

namespace {

// Sets a flag for the life of a scope; reset also when a step throws.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    void release() { m_flag = false; }

private:
    bool& m_flag;
};

} // namespace

void MainWindow::startUp(const QStringList& arguments)
{
    m_end->startWatching(QCoreApplication::applicationFilePath());
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_tray->show();

    // Every step is guarded: a step that fails is logged and the others still run. A step
    // that ends the program (the session ended during a question) ends the start too.
    auto runStep = [this](const QString& name, const std::function<void()>& step) {
        if (!isClosed())
            MainWindow::runStep(name, step);
    };
    runStep(QStringLiteral("Managers"), [this] { createManagers(); });
    runStep(QStringLiteral("Hot keys"), [this] { m_tray->registerHotKeys(); });
    runStep(QStringLiteral("Scripts"), [this] { setUpScripts(); });
    FlagScope loading(m_loadingNotebook);
    runStep(QStringLiteral("Folders"), [this] { createFolders(); });
    runStep(QStringLiteral("Reminders"), [this] { createReminders(); });
    runStep(QStringLiteral("Notebook"), [this] { createNoteBook(); });
    runStep(QStringLiteral("Recycle bin"), [this] { createRecycle(); });
    runStep(QStringLiteral("Calendar"), [this] { m_remindersPage->selectDay(core::Clock::today()); });

    const QString first = arguments.isEmpty() ? QString() : arguments.first();
    if (!first.isEmpty() && QFileInfo(first).isFile()) {
        bool opened = false;
        runStep(QStringLiteral("Open notebook"), [&] { opened = openCommandLineNotebook(first); });
        if (!opened)
            runStep(QStringLiteral("Settings"), [this] { LoadSettings(true); });
        loading.release();
        // Exit and the tasks page need the projects on this path too; the welcome balloon,
        // the missed reminders and today's list are left out.
        runStep(QStringLiteral("Projects"), [this] { loadProjects(); });
        return;
    }

    runStep(QStringLiteral("Projects"), [this] { loadProjects(); });
    runStep(QStringLiteral("Balloon"), [this] { m_tray->showWelcome(); });
    runStep(QStringLiteral("Settings"), [this] { LoadSettings(true); });
    loading.release();
    runStep(QStringLiteral("Missed reminders"), [this] { RunMissedReminders(); });
    runStep(QStringLiteral("Reminders list"), [this] { m_remindersPage->showCalendarDay(); });
}

void MainWindow::createFolders()
{
    UserFolder = core::programFolder() + QStringLiteral("/Notes");
    setWindowTitle(QStringLiteral("Vardelle"));
    QDir().mkpath(UserFolder);
    QDir().mkpath(core::tempFolder());
    // What writes cut short by a crash left in the folders of the data files.
    for (const QString& folder : {core::programFolder(), UserFolder, filtersFolder()})
        core::removeStaleTemporaries(folder);
}
