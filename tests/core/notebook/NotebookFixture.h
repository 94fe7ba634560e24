// Shared set-up of the notebook tests: a data folder, the note the views are asked to select,
// a captured log and messages.
#pragma once

#include "core/Helpers.h"
#include "core/Log.h"
#include "core/notebook/TNoteBook.h"
#include "tests/support/RecordedPrompts.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <memory>

namespace notebook_test {

class NotebookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldProgramFolder = core::programFolder();
        core::setProgramFolder(m_dir.path());
        UserFolder = m_dir.file(QStringLiteral("Notes"));
        QDir().mkpath(UserFolder);
        Log = new TLog;
        messageSink = std::make_unique<testing_support::RecordedPrompts>(&messages);
        nb = std::make_unique<TNoteBook>();
        QObject::connect(nb->TreeEvents(), &NoteTreeEvents::currentRequested, [this](const QString& id) { current = id; });
    }
    void TearDown() override
    {
        nb.reset();
        messageSink.reset();
        delete Log;
        Log = nullptr;
        UserFolder.clear();
        core::setProgramFolder(m_oldProgramFolder);
    }

    QString notes(const QString& rel = QString()) const
    {
        return rel.isEmpty() ? UserFolder : UserFolder + QLatin1Char('/') + rel;
    }
    QStringList logLines() const { return Log->lines(); }
    bool logContains(const QString& text) const
    {
        for (const QString& l : Log->lines())
            if (l.contains(text))
                return true;
        return false;
    }

    // A notebook "Work" with the root, A under the root, B under A; A and B have body files.
    void makeWork()
    {
        nb->NewNotebook(notes(QStringLiteral("Work/Work.ntb")));
        a = nb->NoteRef(nb->Add(QStringLiteral("A"), QStringLiteral("0")));
        b = nb->NoteRef(nb->Add(QStringLiteral("B"), a->ID));
        writeBody(a->ID, "{\\rtf1 A}");
        writeBody(b->ID, "{\\rtf1 B}");
        nb->Save(false);
    }
    void writeBody(const QString& id, const QByteArray& data)
    {
        testing_support::writeFile(nb->GetFilePath(id), data);
    }

    testing_support::TempDir m_dir;
    QString m_oldProgramFolder;
    std::unique_ptr<TNoteBook> nb;
    QString current;      // the note the notebook last asked its views to select
    QStringList messages; // what reached the user through the program's prompts
    std::unique_ptr<testing_support::RecordedPrompts> messageSink;
    // Null once the notebook frees them (a test that reads them then fails at once).
    core::ObjectRef<TNote> a;
    core::ObjectRef<TNote> b;
};

// Runs a program; gives its exit code (-1 when it could not run) and its output.
inline int run(const QString& program, const QStringList& args, QByteArray* output = nullptr,
               const QString& workDir = QString())
{
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(600000)) // gcab and cabextract on many files take long on a loaded machine
        return -1;
    if (output)
        *output = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace notebook_test
