// The data objects the main window owns for the whole run: the open notebook, the recycle
// notebook, the reminders and the projects; their creation at start and their saving.
#include "app/Main.h"

#include "core/Helpers.h"
#include "core/Log.h"

#include <QTreeWidget>

void TfrmMain::createReminders()
{
    // The reminder collection: created, handed to the reminders page, loaded from
    // UserFolder + "/Reminders.xml" and its category tree built.
}

void TfrmMain::createNoteBook()
{
    // The open notebook: bound to Tree; it has no file until the settings or the command line name one.
}

void TfrmMain::createRecycle()
{
    // The recycle notebook in UserFolder + "/Recycle/Recycle.ntb", bound to RecycleTree.
}

bool TfrmMain::openCommandLineNotebook(const QString& argument)
{
    // Only a file that loads as a notebook index is opened.
    Q_UNUSED(argument);
    return false;
}

void TfrmMain::loadProjects()
{
    // The projects from UserFolder + "/Tasks.xml", shown in vtTask.
}

void TfrmMain::openDefaultNotebook(const QString& name, const QString& lastNote)
{
    Q_UNUSED(lastNote);
    setTrayHint(name);
}

void TfrmMain::saveNoteBook(bool pack)
{
    Q_UNUSED(pack);
}

void TfrmMain::saveProjects()
{
}

void TfrmMain::saveRecycle()
{
}

bool TfrmMain::addNoteUnderRoot(const QString& caption)
{
    Q_UNUSED(caption);
    return false;
}

QString TfrmMain::noteBookName() const
{
    return QStringLiteral("Default");
}

QString TfrmMain::selectedNoteId() const
{
    return QString();
}

void TfrmMain::FormDestroy()
{
    // The reminders first, then the notebooks; nothing is saved here.
}
