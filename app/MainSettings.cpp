// The main window's settings: its bounds and splitter, the default notebook with its last note and the
// recent notes, read from and written to the settings file at start and at the end.
#include "app/Main.h"
#include "app/NoteTreePane.h"

#include "app/SettingsStore.h"
#include "core/Clock.h"
#include "core/Helpers.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QScreen>
#include <QSplitter>
#include <QTreeWidget>

QString MainWindow::settingsFile() const
{
    return SettingsStore::fileIn(core::programFolder());
}

bool MainWindow::isPlainNotebookName(const QString& name)
{
    return SettingsStore::isPlainNotebookName(name);
}

void MainWindow::LoadSettings(bool OpenNotebook)
{
    const SettingsStore settings(settingsFile());

    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect bounds = settings.windowBounds(screen ? screen->geometry().size() : QSize());
    setGeometry(bounds);
    // The tree's height is known once the window's layout has run.
    if (layout())
        layout()->activate();
    if (centralWidget() && centralWidget()->layout())
        centralWidget()->layout()->activate();
    int treeHeight = noteTreePane()->height();
    if (!isVisible() || treeHeight <= 0)
        treeHeight = qMax(1, bounds.height() - 100);
    const int splitter = settings.splitter(treeHeight);
    m_splitterWidth = splitter;
    m_notesSplitter->setSizes({splitter, qMax(1, bounds.width() - splitter)});

    if (!OpenNotebook)
        return;
    const QString name = settings.defaultNotebook();
    const QString lastNote = settings.lastNote();
    runStep(QStringLiteral("Open notebook"), [&] { openDefaultNotebook(name, lastNote); });
    // A notebook that failed to load shows an empty tree: the user is told why.
    if (NoteBook && NoteBook->IsLoadBlocked() && !isEnding() && !isClosed() && !CloseWithoutSaving)
        showNotebookNotOpened(name);
    RecentNotes = settings.recentNotes(kRecentCount);
}

bool MainWindow::openNotebookIsInDataFolder() const
{
    if (!NoteBook || NoteBook->FileName().isEmpty())
        return true;
    // The index sits in a folder named after itself (the file name rule); the folder that holds that
    // one (where the archive goes) must be the data folder, also when a link leads to either. The
    // notebook's own folder is gone once it is packed, its parent stays.
    const QFileInfo index(NoteBook->FileName());
    const QString holder = QFileInfo(index.absolutePath()).absolutePath();
    const QString canonicalHolder = QDir(holder).canonicalPath();
    const QString canonicalData = QDir(UserFolder).canonicalPath();
    if (!canonicalHolder.isEmpty() && !canonicalData.isEmpty())
        return canonicalHolder == canonicalData;
    return QDir::cleanPath(holder) == QDir::cleanPath(QFileInfo(UserFolder).absoluteFilePath());
}

void MainWindow::SaveSettings()
{
    // With the program's drive gone nothing is written.
    if (CloseWithoutSaving || !QFileInfo(core::programFolder()).isDir())
        return;
    SettingsStore settings(settingsFile());
    runStep(QStringLiteral("Settings"), [&] {
        // A notebook opened from elsewhere (the command line) is open for this run only: the next
        // plain start opens the default notebook again, not a new empty one of that name.
        if (openNotebookIsInDataFolder())
            settings.setNotebook(noteBookName(), selectedNoteId());
        QRect g = normalGeometry();
        if (!g.isValid())
            g = geometry();
        const QList<int> sizes = m_notesSplitter->sizes();
        const bool laidOut = m_notesSplitter->isVisible() && !sizes.isEmpty() && sizes.first() > 0;
        settings.setWindow(g, laidOut ? sizes.first() : m_splitterWidth);
    });
    runStep(QStringLiteral("Settings"), [&] { settings.setCloseTime(core::Clock::now()); });
    // The recent notes of a notebook open for this run only would stand in the default one's list.
    if (openNotebookIsInDataFolder())
        runStep(QStringLiteral("Settings"), [&] { settings.setRecentNotes(RecentNotes, kRecentCount); });
    const core::Result<> written = settings.write();
    if (!written)
        reportNotSaved(QStringLiteral("The settings could not be saved. ") + written.error().message);
}
