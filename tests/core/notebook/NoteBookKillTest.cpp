// A process killed (SIGKILL) at any moment of saving or packing leaves a notebook that loads
// with every note it had. The test runs its own program again as the worker it kills.
#include "NotebookFixture.h"

#include "core/AtomicFile.h"
#include "tests/support/ChildProcesses.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <cstdlib>
#include <unistd.h>

using namespace notebook_test;

namespace {

const char* kWorkerDirVar = "VARDELLE_NOTEBOOK_KILL_DIR";
const int kBaseNotes = 40;

QByteArray bodyFor(const QString& caption)
{
    return "{\\rtf1 " + caption.toUtf8().repeated(60) + "}";
}

void report(const QByteArray& line)
{
    const QByteArray out = line + '\n';
    [[maybe_unused]] const ssize_t n = ::write(1, out.constData(), static_cast<size_t>(out.size()));
}

// Opens the notebook the way the main window does: an index still in its folder means the
// last run stopped without packing, and those files are the newer state.
core::Result<> openWork(TNoteBook& nb)
{
    nb.setFileName(UserFolder + QStringLiteral("/Work/Work.ntb"));
    return nb.Load(!QFileInfo::exists(nb.FileName()));
}

} // namespace

// The worker: adds notes, writes their bodies, saves, packs and reopens, until it is killed.
TEST(KillWorker, Run)
{
    const char* dir = std::getenv(kWorkerDirVar);
    if (!dir)
        GTEST_SKIP() << "runs only as the worker of the kill test";
    core::setProgramFolder(QString::fromLocal8Bit(dir));
    UserFolder = QString::fromLocal8Bit(dir) + QStringLiteral("/Notes");
    TNoteBook nb;
    ASSERT_TRUE(openWork(nb));
    for (int i = 0;; ++i) {
        const QString caption = QStringLiteral("n%1-%2").arg(::getpid()).arg(i);
        const core::ObjectRef<TNote> note = nb.NoteRef(nb.Add(caption, QStringLiteral("0")));
        ASSERT_TRUE(core::writeFileAtomic(nb.GetFilePath(note->ID), bodyFor(caption)));
        report("saved " + QByteArray::number(nb.NoteCollection()->Count()));
        if (i % 2 == 1) {
            const int count = nb.NoteCollection()->Count();
            nb.Close();
            report("packed " + QByteArray::number(count));
            ASSERT_TRUE(openWork(nb));
        }
    }
}

class NoteBookKill : public NotebookTest {};

TEST_F(NoteBookKill, EveryNoteSurvivesAKillDuringSaveOrPack)
{
    nb->NewNotebook(notes(QStringLiteral("Work/Work.ntb")));
    for (int i = 0; i < kBaseNotes; ++i) {
        const QString caption = QStringLiteral("base%1").arg(i);
        const core::ObjectRef<TNote> note = nb->NoteRef(nb->Add(caption, QStringLiteral("0")));
        writeBody(note->ID, bodyFor(caption));
    }
    nb->Close();
    ASSERT_TRUE(QFileInfo::exists(notes(QStringLiteral("Work.vrk"))));

    QRandomGenerator random(20261212);
    const int rounds = 30;
    int packs = 0;
    for (int round = 0; round < rounds; ++round) {
        QProcess worker;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kWorkerDirVar), m_dir.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        worker.setProcessEnvironment(env);
        testing_support::endWithTest(worker);
        worker.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=KillWorker.Run")});
        ASSERT_TRUE(worker.waitForStarted());
        // Wait until the worker has saved at least once (every other round: has packed at least once, so
        // the kills meet packing however slow the machine is), then let it run a random while.
        const QByteArray awaited = round % 2 == 0 ? QByteArrayLiteral("saved") : QByteArrayLiteral("packed");
        QByteArray output;
        ASSERT_TRUE(testing_support::readUntil(worker, output, awaited))
            << output.constData() << worker.readAllStandardError().constData();
        QThread::usleep(random.bounded(1000, 60000));
        worker.kill(); // SIGKILL
        worker.waitForFinished();
        output += worker.readAllStandardOutput();

        int lastCount = 0;
        for (const QByteArray& line : output.split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() == 2 && (words[0] == "saved" || words[0] == "packed"))
                lastCount = std::max(lastCount, words[1].toInt());
            if (words[0] == "packed")
                ++packs;
        }

        TNoteBook check;
        const core::Result<> opened = openWork(check);
        ASSERT_TRUE(opened.has_value()) << "round " << round << ": " << opened.error().message.toStdString();
        ASSERT_GE(check.NoteCollection()->Count(), lastCount) << "round " << round;
        for (int i = 0; i < kBaseNotes; ++i)
            ASSERT_GE(check.FindCaption(QStringLiteral("base%1").arg(i)), 0) << "round " << round;
        for (int i = 1; i < check.NoteCollection()->Count(); ++i) {
            const core::ObjectRef<TNote> n = check.NoteCollection()->refAt(i);
            const QString body = check.GetFilePath(n->ID);
            if (n->Caption.startsWith(QLatin1String("base")) || QFileInfo::exists(body)) {
                ASSERT_EQ(testing_support::readFile(body), bodyFor(n->Caption)) << "round " << round;
            }
        }
    }
    EXPECT_GT(packs, 0) << "the kills should have met packing too";
}
