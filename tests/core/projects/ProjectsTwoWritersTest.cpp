// Two programs sharing one projects file: each one's changes survive the other's writes.
#include "ProjectsFixture.h"

#include "tests/support/ChildProcesses.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>

#include <memory>

using namespace projects_test;
using testing_support::TempDir;

namespace {

// One running copy of the helper program.
class Writer {
public:
    // Starts the helper tool as a child process tied to the test and has it open the file. Each
    // command is one line and gets back one answer line.
    explicit Writer(const QString& file)
    {
        m_process.setProgram(QStringLiteral(PROJECTS_FILE_TOOL));
        testing_support::endWithTest(m_process);
        m_process.start();
        // EXPECT rather than ASSERT, since a fatal assertion cannot return from a constructor.
        EXPECT_TRUE(m_process.waitForStarted(10000));
        EXPECT_EQ(send("open " + file), "ok");
    }
    ~Writer()
    {
        // Asks the tool to quit and waits up to 10 s before killing it. The tool's last save
        // therefore finishes before the test reads the file.
        if (m_process.state() != QProcess::NotRunning) {
            send("quit");
            if (!m_process.waitForFinished(10000))
                m_process.kill();
        }
    }
    // Waits for the answer to each command, so answers stay paired with their commands. post alone
    // lets two tools work at once.
    QString send(const QString& command)
    {
        post(command);
        return answer();
    }
    void post(const QString& command)
    {
        m_process.write((command + "\n").toUtf8());
        m_process.waitForBytesWritten(5000);
    }
    QString answer(int timeoutMs = 60000) // generous: a loaded machine
    {
        // waitForReadyRead may return with only part of a line, so the loop runs until a whole
        // line is buffered. "no answer" on timeout fails every startsWith("ok") check.
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(timeoutMs))
                return QStringLiteral("no answer");
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

private:
    QProcess m_process;
};

// writer indexes writers[] in the test: 0 is first, 1 is second.
struct Step {
    int writer;
    const char* command;
};

struct Order {
    const char* name;
    // name becomes the suffix of the parameterised test's name.
    std::vector<Step> steps;
};

class TwoWriters : public ::testing::TestWithParam<Order> {};

} // namespace

TEST_P(TwoWriters, TheFileHoldsTheChangesOfBoth)
{
    TempDir dir;
    dir.write("Tasks.xml", testing_support::readFile(VARDELLE_TEST_DATA_DIR "/projects/three-tasks.xml"));
    // Both read the file before either writes.
    Writer first(dir.file("Tasks.xml"));
    // Both tools open the file before any step, so every save merges against memory the other
    // tool's saves have made stale.
    Writer second(dir.file("Tasks.xml"));
    Writer* writers[] = {&first, &second};
    for (const Step& step : GetParam().steps)
        EXPECT_TRUE(writers[step.writer]->send(step.command).startsWith("ok")) << step.command;

    TSFProjectManager pm;
    pm.setFileName(dir.file("Tasks.xml"));
    ASSERT_TRUE(pm.Load());
    ASSERT_EQ(pm.Projects().Count(), 1);
    const TSFProject* p = pm.Projects().at(0);
    // Expected outcome: T1 renamed, T2 and T2a deleted, T3 keeping fields no step touches, and the
    // new task last under P. No .bad file should exist, meaning no save ever found the file
    // unreadable.
    ASSERT_EQ(p->Tasks().Count(), 3) << taskIds(*p).join(' ').toStdString();
    EXPECT_EQ(p->Tasks().at(0)->ID(), "T1");
    EXPECT_EQ(p->Tasks().at(0)->TaskName(), "Letters sent");
    EXPECT_EQ(p->Tasks().at(1)->ID(), "T3");
    EXPECT_EQ(p->Tasks().at(1)->fileList(), QStringList{"/home/ann/taxes.ods"});
    EXPECT_EQ(p->Tasks().at(1)->Description(), "due soon");
    EXPECT_EQ(p->Tasks().at(2)->TaskName(), "Buy stamps");
    EXPECT_EQ(p->Tasks().at(2)->ParentID(), "P");
    EXPECT_FALSE(dir.exists("Tasks.xml.bad"));
}

// The same three changes in three orders: the add comes before, after, or between second's two
// changes.
INSTANTIATE_TEST_SUITE_P(
    Orders, TwoWriters,
    ::testing::Values(
        Order{"AddFirst", {{0, "add-task P Buy stamps"}, {1, "rename T1 Letters sent"}, {1, "delete T2"}}},
        Order{"AddLast", {{1, "rename T1 Letters sent"}, {1, "delete T2"}, {0, "add-task P Buy stamps"}}},
        Order{"Interleaved", {{1, "rename T1 Letters sent"}, {0, "add-task P Buy stamps"}, {1, "delete T2"}}}),
    [](const ::testing::TestParamInfo<Order>& test) { return std::string(test.param.name); });

TEST(TwoWritersAtOnce, SavesThatRunAtTheSameTimeLoseNothing)
{
    TempDir dir;
    dir.write("Tasks.xml", testing_support::readFile(VARDELLE_TEST_DATA_DIR "/projects/three-tasks.xml"));
    Writer first(dir.file("Tasks.xml"));
    Writer second(dir.file("Tasks.xml"));
    const int rounds = 25;
    for (int i = 0; i < rounds; ++i) {
        // Both commands are sent before either answer is read, so the two saves can overlap.
        first.post(QStringLiteral("add-task P first %1").arg(i));
        second.post(QStringLiteral("add-task P second %1").arg(i));
        EXPECT_TRUE(first.answer().startsWith("ok"));
        EXPECT_TRUE(second.answer().startsWith("ok"));
    }
    TSFProjectManager pm;
    pm.setFileName(dir.file("Tasks.xml"));
    ASSERT_TRUE(pm.Load());
    QStringList names;
    for (int i = 0; i < pm.Projects().at(0)->Tasks().Count(); ++i)
        names << pm.Projects().at(0)->Tasks().at(i)->TaskName();
    // The 4 starting tasks plus one task per command: 4 + 2 × 25 = 54. The lock file must be gone
    // afterwards.
    EXPECT_EQ(names.size(), 4 + 2 * rounds);
    for (int i = 0; i < rounds; ++i) {
        EXPECT_TRUE(names.contains(QStringLiteral("first %1").arg(i))) << i;
        EXPECT_TRUE(names.contains(QStringLiteral("second %1").arg(i))) << i;
    }
    EXPECT_FALSE(dir.exists("Tasks.xml.lock"));
}

TEST(ManyWriters, EightProgramsSavingThreeHundredTimesEachLoseNothing)
{
    // On a tmpfs where one can be mounted: the test is about the lock, and there the 2,400
    // saves do not wait for a disk.
    TempDir dir;
    // A 64 MiB memory file system if it can be mounted, else the temporary folder.
    testing_support::SmallFileSystem memory(64 << 20);
    const QString folder = memory.mounted() ? memory.path() : dir.path();
    const QString file = folder + "/Tasks.xml";
    testing_support::writeFile(file, testing_support::readFile(VARDELLE_TEST_DATA_DIR "/projects/three-tasks.xml"));
    const int writers = 8;
    const int cycles = 75; // four saves each: 300 saves per writer
    std::vector<std::unique_ptr<Writer>> running;
    for (int w = 0; w < writers; ++w)
        running.push_back(std::make_unique<Writer>(file));
    for (int w = 0; w < writers; ++w)
        running[w]->post(QStringLiteral("cycles P w%1 %2").arg(w).arg(cycles));
    for (int w = 0; w < writers; ++w)
        EXPECT_EQ(running[w]->answer(600000), "ok") << "writer " << w;
    // Destroying the Writers makes each tool quit before the file is read.
    running.clear();

    TSFProjectManager pm;
    pm.setFileName(file);
    ASSERT_TRUE(pm.Load());
    QStringList names;
    for (int i = 0; i < pm.Projects().at(0)->Tasks().Count(); ++i)
        names << pm.Projects().at(0)->Tasks().at(i)->TaskName();
    int lost = 0;
    for (int w = 0; w < writers; ++w) {
        for (int i = 0; i < cycles; ++i) {
            const QString name = QStringLiteral("w%1-%2").arg(w).arg(i);
            // For each cycle w-i, the "-A" task must appear renamed exactly once, with neither the
            // plain "-A" nor "-B" left. Each failing check adds one loss.
            lost += names.count(name + "-A renamed") != 1;
            lost += names.contains(name + "-A") ? 1 : 0; // the rename came undone
            lost += names.contains(name + "-B") ? 1 : 0; // a deleted task came back
        }
    }
    EXPECT_EQ(lost, 0);
    // One task survives per cycle: 4 + 8 × 75 = 604 names.
    EXPECT_EQ(names.size(), 4 + writers * cycles) << names.join(", ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(file + ".lock"));
}
