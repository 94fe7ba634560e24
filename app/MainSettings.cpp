// The settings file "Vardelle.ini" beside the program: window bounds, the default notebook,
// the last note, the recent notes and the moment of the last close.
#include "app/Main.h"
#include "app/NoteTreePane.h"

#include "core/Clock.h"
#include "core/Helpers.h"
#include "core/IniFile.h"
#include "core/Log.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>

#include <cmath>

namespace {

const QString kWindow = QStringLiteral("Window");
const QString kNotebook = QStringLiteral("Notebook");
const QString kLastNotes = QStringLiteral("LastNotes");
const QString kOptions = QStringLiteral("Options");

int roundEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

QString MainWindow::settingsFile() const
{
    return core::programFolder() + QStringLiteral("/Vardelle.ini");
}

bool MainWindow::isPlainNotebookName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

void MainWindow::LoadSettings(bool OpenNotebook)
{
    const core::IniFile ini(settingsFile());

    // Each default is worked out from the values just applied.
    const int height = ini.ReadInteger(kWindow, QStringLiteral("Height"), 520);
    const int width = ini.ReadInteger(kWindow, QStringLiteral("Width"), roundEven(height * 1.618));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize(width, height);
    const int left = ini.ReadInteger(kWindow, QStringLiteral("Left"), (screenSize.width() - width) / 2);
    const int top = ini.ReadInteger(kWindow, QStringLiteral("Top"), (screenSize.height() - height) / 2);
    setGeometry(left, top, width, height);
    // The tree's height is known once the window's layout has run.
    if (layout())
        layout()->activate();
    if (centralWidget() && centralWidget()->layout())
        centralWidget()->layout()->activate();
    int treeHeight = noteTreePane()->height();
    if (!isVisible() || treeHeight <= 0)
        treeHeight = qMax(1, height - 100);
    const int splitter = ini.ReadInteger(kWindow, QStringLiteral("Splitter"), roundEven(treeHeight / 1.618));
    m_splitterWidth = splitter;
    Splitter1->setSizes({splitter, qMax(1, width - splitter)});

    if (!OpenNotebook)
        return;
    QString name = ini.ReadString(kNotebook, QStringLiteral("Default"), QStringLiteral("Default"));
    if (!isPlainNotebookName(name)) {
        core::writeLog(QStringLiteral("The default notebook's name is not a plain name: ") + name);
        name = QStringLiteral("Default");
    }
    const QString lastNote = ini.ReadString(kNotebook, QStringLiteral("LastNote"), QStringLiteral("0"));
    runStep(QStringLiteral("Open notebook"), [&] { openDefaultNotebook(name, lastNote); });
    // A notebook that failed to load shows an empty tree: the user is told why.
    if (NoteBook && NoteBook->IsLoadBlocked() && !m_ending && !m_finalClose && !CloseWithoutSaving)
        showNotebookNotOpened(name);
    for (int i = 0; i < kRecentCount; ++i)
        RecentNotes[i] = ini.ReadString(kLastNotes, QString::number(i + 1));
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
    core::IniFile ini(settingsFile());
    runStep(QStringLiteral("Settings"), [&] {
        // A notebook opened from elsewhere (the command line) is open for this run only: the next
        // plain start opens the default notebook again, not a new empty one of that name.
        if (openNotebookIsInDataFolder()) {
            ini.WriteString(kNotebook, QStringLiteral("Default"), noteBookName());
            ini.WriteString(kNotebook, QStringLiteral("LastNote"), selectedNoteId());
        }
        QRect g = normalGeometry();
        if (!g.isValid())
            g = geometry();
        ini.WriteInteger(kWindow, QStringLiteral("Height"), g.height());
        ini.WriteInteger(kWindow, QStringLiteral("Width"), g.width());
        ini.WriteInteger(kWindow, QStringLiteral("Left"), g.x());
        ini.WriteInteger(kWindow, QStringLiteral("Top"), g.y());
        const QList<int> sizes = Splitter1->sizes();
        const bool laidOut = Splitter1->isVisible() && !sizes.isEmpty() && sizes.first() > 0;
        ini.WriteInteger(kWindow, QStringLiteral("Splitter"), laidOut ? sizes.first() : m_splitterWidth);
    });
    runStep(QStringLiteral("Settings"),
            [&] { ini.WriteDateTime(kOptions, QStringLiteral("CloseTime"), core::Clock::now()); });
    // The recent notes of a notebook open for this run only would stand in the default one's list.
    if (openNotebookIsInDataFolder())
        runStep(QStringLiteral("Settings"), [&] {
            for (int i = 0; i < kRecentCount; ++i)
                ini.WriteString(kLastNotes, QString::number(i + 1), RecentNotes.value(i));
        });
    const core::Result<> written = ini.UpdateFile();
    if (!written)
        reportNotSaved(QStringLiteral("The settings could not be saved. ") + written.error().message);
}
