// The project manager and the projects file.
#include "core/projects/TSFProjectManager.h"

#include "core/AtomicFile.h"
#include "core/Error.h"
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
#include <QThread>
#include <QXmlStreamWriter>

#include <memory>

using namespace core::projects;

namespace {

// A lock file older than this is taken for one left behind; the wait for the lock ends a
// little after it.
constexpr int kLockStaleMs = 30000;
constexpr int kLockWaitMs = 40000;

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

} // namespace

QString TSFProjectManager::AddProject(const QString& name)
{
    TSFProject* project = m_projects.Add();
    project->setProjectName(name);
    project->Init();
    project->setImageIndex(0);
    return project->ID();
}

void TSFProjectManager::DeleteProject(const QString& id)
{
    try {
        const int index = m_projects.GetProjectIndex(id);
        if (index < 0)
            return;
        TSFProject* project = m_projects.at(index);
        for (int i = project->Tasks().Count() - 1; i >= 0; --i) {
            // A task may take others with it, so the position is checked again each time.
            if (i < project->Tasks().Count())
                project->DeleteTask(project->Tasks().at(i)->ID());
        }
        m_projects.Delete(m_projects.indexOf(project));
    } catch (const std::exception& e) {
        core::writeLog(core::exceptionText(e));
    }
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
    while (out.startsWith('\n'))
        out.remove(0, 1);
    out.append('\n');
    return out;
}

bool TSFProjectManager::parseXml(const QByteArray& data, TSFProjectCollection& into, QString* error)
{
    into.Clear();
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(data, &message, &line, &column)) {
        if (error)
            *error = QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(message);
        return false;
    }
    try {
        for (const QDomElement& child : childElements(doc.documentElement())) {
            TSFProject* project = into.Add();
            project->Init();
            project->Load(child);
        }
    } catch (const core::Error& e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

bool TSFProjectManager::Load(QString* error)
{
    if (m_fileName.isEmpty() || !QFileInfo(m_fileName).isFile())
        return true;
    QByteArray data;
    QString why;
    if (!readWhole(m_fileName, data, &why)) {
        core::writeLog(why);
        if (error)
            *error = why;
        return false;
    }
    TSFProjectCollection fresh;
    if (!parseXml(data, fresh, &why)) {
        why = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_fileName), why);
        core::writeLog(why);
        if (error)
            *error = why;
        m_loadFailed = true;
        m_failedDigest = digestOf(data);
        m_fileSeen = true;
        m_fileDigest = m_failedDigest;
        return false;
    }
    adoptRead(fresh, data);
    return true;
}

void TSFProjectManager::adoptRead(const TSFProjectCollection& fresh, const QByteArray& data)
{
    m_projects.assign(fresh);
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
    return !m_fileSeen || digestOf(data) != m_fileDigest;
}

bool TSFProjectManager::Refresh(QString* error)
{
    if (!fileChangedOnDisk())
        return false;
    if (hasUnsavedChanges())
        return Save(error);
    QByteArray data;
    QString why;
    TSFProjectCollection fresh;
    if (!readWhole(m_fileName, data, &why) || !parseXml(data, fresh, &why)) {
        why = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_fileName), why);
        core::writeLog(why);
        if (error)
            *error = why;
        return false;
    }
    adoptRead(fresh, data);
    return true;
}

bool TSFProjectManager::hasUnsavedChanges() const
{
    return !sameProjects(m_base, m_projects);
}

bool TSFProjectManager::Save(QString* error)
{
    auto fail = [&](const QString& why) {
        core::writeLog(why);
        if (error)
            *error = why;
        return false;
    };
    if (m_fileName.isEmpty())
        return fail(QStringLiteral("The projects file has no name"));
    if (CloseWithoutSaving)
        return fail(QStringLiteral("The projects were not saved: the program's drive is gone"));
    if (!QFileInfo(core::programFolder()).isDir())
        return fail(QStringLiteral("The projects were not saved: the program's folder is gone"));
    if (!QFileInfo(QFileInfo(m_fileName).absolutePath()).isDir())
        return fail(QStringLiteral("The projects were not saved: the folder of %1 does not exist")
                        .arg(QDir::toNativeSeparators(m_fileName)));
    if (!hasUnsavedChanges())
        return true;

    // Both programs write this file; one at a time reads, merges and writes it, and never
    // without the lock. A lock whose holder died is taken over at once, one held longer than
    // the stale time is taken over then; so the wait ends unless the lock cannot be made at all.
    QLockFile lock(m_fileName + QStringLiteral(".lock"));
    lock.setStaleLockTime(kLockStaleMs);
    // Saves take milliseconds, so the lock is asked for often rather than with Qt's long pauses.
    QElapsedTimer waited;
    waited.start();
    bool locked = lock.tryLock(0);
    std::unique_ptr<core::BusyScope> busy;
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
    return writeModel(error);
}

bool TSFProjectManager::writeModel(QString* error)
{
    auto fail = [&](const QString& why) {
        core::writeLog(why);
        if (error)
            *error = why;
        return false;
    };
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
        if (parseXml(onDisk, theirs, &why)) {
            mergeChanges(m_base, m_projects, theirs);
            m_projects.assign(theirs);
            m_loadFailed = false;
        } else {
            core::writeLog(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_fileName), why));
            unreadable = true;
        }
    } else if (exists && m_loadFailed && diskDigest == m_failedDigest) {
        unreadable = true;
    }
    if (unreadable && diskDigest != m_copiedDigest) {
        const QString copy = core::copyAside(m_fileName);
        if (copy.isEmpty())
            return fail(QStringLiteral("The projects were not saved: %1 could not be read and no copy of it "
                                       "could be made")
                            .arg(QDir::toNativeSeparators(m_fileName)));
        core::writeLog(QStringLiteral("%1 could not be read; it was copied to %2")
                           .arg(QDir::toNativeSeparators(m_fileName), QDir::toNativeSeparators(copy)));
        m_copiedDigest = diskDigest;
    }

    const QByteArray data = toXml(m_projects);
    if (!core::writeFileAtomic(m_fileName, data, &why))
        return fail(QStringLiteral("The projects were not saved: %1").arg(why));
    m_base.assign(m_projects);
    m_fileSeen = true;
    m_fileDigest = digestOf(data);
    m_loadFailed = false;
    return true;
}
