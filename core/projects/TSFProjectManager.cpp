// The project manager and the projects file.
#include "core/projects/TSFProjectManager.h"

#include "core/AtomicFile.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/UserPrompts.h"
#include "core/projects/ProjectsMerge.h"
#include "core/projects/ProjectsXml.h"
#include "platform/os/AtomicWrite.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSignalBlocker>
#include <QThread>
#include <QXmlStreamWriter>

#include <memory>

using namespace core::projects;

namespace {

// A lock file older than this is taken for one left behind; the wait for the lock ends a
// little after it.
constexpr int kLockStaleMs = 30000;
// The wait is longer than the stale time, so a lock left behind becomes stale during the wait and
// is taken over before the wait gives up.
constexpr int kLockWaitMs = 40000;

// The SHA-256 digest stands for one content of the file, to tell whether it changed without
// keeping its bytes.
QByteArray digestOf(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

// Reads the whole file; false when it exists but cannot be read.
bool readWhole(const QString& path, QByteArray& data, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    data = file.readAll();
    return true;
}

core::Failure failure(const QString& why)
{
    core::writeLog(why);
    // The same text goes to the log and serves as both message and detail of the failure.
    return core::Failure{why, why};
}

} // namespace

TSFProjectManager::TSFProjectManager(QObject* parent) : QObject(parent)
{
    // The collection is tied to this manager so that its generic removals are announced through
    // the manager's signals.
    m_projects.setManager(this);
}

TSFProjectManager::~TSFProjectManager() = default;

void TSFProjectManager::setProjects(const TSFProjectCollection& projects)
{
    replaceProjects(projects);
}

void TSFProjectManager::replaceProjects(const TSFProjectCollection& with)
{
    if (&with == &m_projects)
        return;
    emit modelAboutToBeReset();
    {
        // Blocked so that the removals announced by the collection's Clear inside assign are not
        // sent between the two reset signals.
        const QSignalBlocker quiet(this);
        m_projects.assign(with);
    }
    emit modelReset();
}

QString TSFProjectManager::AddProject(const QString& name)
{
    emit projectAboutToBeAdded(m_projects.Count());
    TSFProject* project;
    {
        // Blocked so that Init's reset and the setters' itemChanged stay unsent and views see only
        // the two add signals; Init runs after the name is set and keeps it.
        const QSignalBlocker quiet(this);
        project = m_projects.Add();
        project->setProjectName(name);
        project->Init();
        project->setImageIndex(0);
    }
    emit projectAdded(project->ID());
    return project->ID();
}

void TSFProjectManager::DeleteProject(const QString& id, core::UserPrompts* prompts)
{
    // The identifier may be a task's, which finds the project holding it.
    const int found = m_projects.GetProjectIndex(id);
    if (found < 0)
        return;
    TSFProject* project = m_projects.at(found);
    // Tasks are deleted from last to first, so a task after its parent is gone before the parent
    // is reached. Task A at 0 with sub-task B at 1: B goes at i=1, then A has none left and goes
    // without a prompt.
    for (int i = project->Tasks().Count() - 1; i >= 0; --i) {
        // A task may take others with it, so the position is checked again each time.
        if (i < project->Tasks().Count())
            project->DeleteTask(project->Tasks().at(i)->ID(), prompts);
    }
    // Tasks that stayed (one with sub-tasks the prompts kept) go with their project.
    QStringList gone{project->ID()};
    for (int i = 0; i < project->Tasks().Count(); ++i)
        gone << project->Tasks().at(i)->ID();
    const int index = m_projects.indexOf(project);
    if (index < 0)
        return;
    emit itemsAboutToBeRemoved(gone);
    {
        const QSignalBlocker quiet(this);
        m_projects.Delete(index);
    }
    emit itemsRemoved(gone);
}

bool TSFProjectManager::IsProject(const QString& id) const
{
    for (int i = 0; i < m_projects.Count(); ++i)
        if (m_projects.at(i)->ID() == id)
            return true;
    return false;
}

bool TSFProjectManager::IsTask(const QString& taskId, QString& projectId) const
{
    for (int i = 0; i < m_projects.Count(); ++i) {
        const TSFProject* project = m_projects.at(i);
        // A project with this identifier ends the search at once: the identifier is a project's,
        // not a task's.
        if (project->ID() == taskId)
            return false;
        if (project->Tasks().GetTaskIndex(taskId) >= 0) {
            projectId = project->ID();
            return true;
        }
    }
    return false;
}

QByteArray TSFProjectManager::toXml(const TSFProjectCollection& projects)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartElement(QStringLiteral("Projects"));
    for (int i = 0; i < projects.Count(); ++i)
        projects.at(i)->Save(xml);
    xml.writeEndElement();
    // Newlines the writer put before the root element are dropped, and a single newline ends the
    // text.
    while (out.startsWith('\n'))
        out.remove(0, 1);
    out.append('\n');
    return out;
}

core::Result<> TSFProjectManager::parseXml(const QByteArray& data, TSFProjectCollection& into)
{
    into.Clear();
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    // A text that is not well-formed XML fails with its line and column and leaves 'into' empty.
    if (!doc.setContent(data, &message, &line, &column)) {
        const QString text = QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(message);
        return core::Failure{text, text};
    }
    for (const QDomElement& child : childElements(doc.documentElement())) {
        // Each root child gets Init's defaults before loading, so a missing Priority stays 3 and a
        // missing StartDate stays the current time; a child that is not a Project element still
        // adds such a default project.
        TSFProject* project = into.Add();
        project->Init();
        if (const core::Result<> loaded = project->Load(child); !loaded)
            return loaded;
    }
    return {};
}

core::Result<> TSFProjectManager::Load()
{
    // A missing file, or no file name, is not an error, and the model stays as it is.
    if (m_fileName.isEmpty() || !QFileInfo(m_fileName).isFile())
        return {};
    QByteArray data;
    QString why;
    if (!readWhole(m_fileName, data, &why))
        return failure(why);
    TSFProjectCollection fresh;
    if (const core::Result<> parsed = parseXml(data, fresh); !parsed) {
        // The unreadable content is remembered as failed and as seen: fileChangedOnDisk stays
        // false until it changes, and writeModel copies it aside before writing over it. The model
        // is untouched.
        m_loadFailed = true;
        m_failedDigest = digestOf(data);
        m_fileSeen = true;
        m_fileDigest = m_failedDigest;
        return failure(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_fileName), parsed.error().message));
    }
    adoptRead(fresh, data);
    return {};
}

void TSFProjectManager::adoptRead(const TSFProjectCollection& fresh, const QByteArray& data)
{
    // Model and base become equal, so hasUnsavedChanges is false until the next edit.
    replaceProjects(fresh);
    m_base.assign(fresh);
    m_fileSeen = true;
    m_fileDigest = digestOf(data);
    m_loadFailed = false;
}

bool TSFProjectManager::fileChangedOnDisk() const
{
    if (m_fileName.isEmpty() || !QFileInfo(m_fileName).isFile())
        return false;
    QByteArray data;
    if (!readWhole(m_fileName, data, nullptr))
        return false;
    // A file never read or written here always counts as changed.
    return !m_fileSeen || digestOf(data) != m_fileDigest;
}

core::Result<bool> TSFProjectManager::Refresh()
{
    if (!fileChangedOnDisk())
        return false;
    // With unsaved changes the new file is not simply taken: Save merges these changes into it
    // under the lock, replaces the model with the result and writes it.
    if (hasUnsavedChanges()) {
        core::Result<> saved = Save();
        if (!saved)
            return saved.error();
        return true;
    }
    QByteArray data;
    QString why;
    TSFProjectCollection fresh;
    // A failed read or parse is reported without touching the model or loadFailed, unlike Load.
    if (!readWhole(m_fileName, data, &why))
        return failure(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_fileName), why));
    if (const core::Result<> parsed = parseXml(data, fresh); !parsed)
        return failure(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_fileName), parsed.error().message));
    adoptRead(fresh, data);
    return true;
}

bool TSFProjectManager::hasUnsavedChanges() const
{
    return !sameProjects(m_base, m_projects);
}

core::Result<> TSFProjectManager::Save()
{
    auto fail = [](const QString& why) { return failure(why); };
    if (m_fileName.isEmpty())
        return fail(QStringLiteral("The projects file has no name"));
    if (CloseWithoutSaving)
        return fail(QStringLiteral("The projects were not saved: the program's drive is gone"));
    // These checks come before the unsaved-changes test, so a vanished folder is reported even
    // when there is nothing to write.
    if (!QFileInfo(core::programFolder()).isDir())
        return fail(QStringLiteral("The projects were not saved: the program's folder is gone"));
    if (!QFileInfo(QFileInfo(m_fileName).absolutePath()).isDir())
        return fail(QStringLiteral("The projects were not saved: the folder of %1 does not exist")
                        .arg(QDir::toNativeSeparators(m_fileName)));
    // Nothing changed: success without taking the lock or touching the file.
    if (!hasUnsavedChanges())
        return {};

    // Both programs write this file; one at a time reads, merges and writes it, and never
    // without the lock. A lock whose holder died is taken over at once, one held longer than
    // the stale time is taken over then; so the wait ends unless the lock cannot be made at all.
    QLockFile lock(m_fileName + QStringLiteral(".lock"));
    lock.setStaleLockTime(kLockStaleMs);
    // Saves take milliseconds, so the lock is asked for often rather than with Qt's long pauses.
    QElapsedTimer waited;
    waited.start();
    // The first try does not wait; later tries come every 5 milliseconds, up to about 8000 of them
    // within the 40 seconds.
    bool locked = lock.tryLock(0);
    std::unique_ptr<core::BusyScope> busy;
    // Only a lock held by someone else is waited for; any other error ends the loop at once.
    while (!locked && lock.error() == QLockFile::LockFailedError && waited.elapsed() < kLockWaitMs) {
        if (!busy && waited.elapsed() > 500)
            busy = std::make_unique<core::BusyScope>();
        QThread::msleep(5);
        locked = lock.tryLock(0);
    }
    // The changes stay in memory: the next save writes them.
    if (!locked && lock.error() == QLockFile::LockFailedError)
        return fail(QStringLiteral("The projects were not saved: %1 is in use by another program")
                        .arg(QDir::toNativeSeparators(m_fileName)));
    if (!locked) {
        // The lock file itself could not be made (a full disk, a read-only folder...): say why.
        const QString lockName = QDir::toNativeSeparators(m_fileName + QStringLiteral(".lock"));
        const QString reason = os::whyNoFileFits(m_fileName);
        return fail(QStringLiteral("The projects were not saved: the lock file %1 could not be made%2")
                        .arg(lockName, reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
    }
    // The lock is held while writeModel reads, merges and writes, and QLockFile releases it when
    // 'lock' goes out of scope.
    return writeModel();
}

core::Result<> TSFProjectManager::writeModel()
{
    auto fail = [](const QString& why) { return failure(why); };
    QByteArray onDisk;
    const bool exists = QFileInfo(m_fileName).isFile();
    QString why;
    if (exists && !readWhole(m_fileName, onDisk, &why))
        return fail(why);
    const QByteArray diskDigest = exists ? digestOf(onDisk) : QByteArray();

    bool unreadable = false;
    if (exists && (!m_fileSeen || diskDigest != m_fileDigest)) {
        // Another program wrote the file since this one last read or wrote it.
        TSFProjectCollection theirs;
        if (const core::Result<> parsed = parseXml(onDisk, theirs)) {
            // This program's changes since m_base are applied to their version by identifier, and
            // the merged result replaces the model, announced as a reset.
            mergeChanges(m_base, m_projects, theirs);
            replaceProjects(theirs);
            m_loadFailed = false;
        } else {
            core::writeLog(
                QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_fileName), parsed.error().detail));
            // Their unreadable file is not merged; it is copied aside below and then written over
            // with this model.
            unreadable = true;
        }
    } else if (exists && m_loadFailed && diskDigest == m_failedDigest) {
        unreadable = true;
    }
    // A content is copied aside only once: when the write below failed, a later save over the same
    // unreadable content makes no new copy.
    if (unreadable && diskDigest != m_copiedDigest) {
        const core::Result<QString> copy = core::copyAside(m_fileName);
        if (!copy || copy.value().isEmpty()) {
            if (!copy)
                core::writeLog(copy.error().detail);
            return fail(QStringLiteral("The projects were not saved: %1 could not be read and no copy of it "
                                       "could be made")
                            .arg(QDir::toNativeSeparators(m_fileName)));
        }
        core::writeLog(QStringLiteral("%1 could not be read; it was copied to %2")
                           .arg(QDir::toNativeSeparators(m_fileName), QDir::toNativeSeparators(copy.value())));
        m_copiedDigest = diskDigest;
    }

    const QByteArray data = toXml(m_projects);
    // On a failed write the base is left as it was, so the changes still count as unsaved and the
    // next save tries again.
    if (const core::Result<> written = core::writeFileAtomic(m_fileName, data); !written)
        return fail(QStringLiteral("The projects were not saved: %1").arg(written.error().message));
    m_base.assign(m_projects);
    m_fileSeen = true;
    // The digest is of what was written, so this program's own write is not taken for another
    // program's change.
    m_fileDigest = digestOf(data);
    m_loadFailed = false;
    return {};
}
