// Opening and closing a big packed notebook, in time and in peak memory, beside the floor of the
// same work done by independent tools: open = unpack + read the index + fill the tree, against
// cabextract + xmllint --noout; exit = write the index + pack + remove the folder, against
// gcab -c -z. Also the open of an index whose dates another locale wrote, against the same open
// in the locale that wrote them. Each step runs in a process of its own (this program again), so
// its peak resident size is its own; the open is also shown without the start of a Qt program. Every step runs several times; the summary gives the best
// ratio, the range and the median, because the machine may be busy.
//
//   bench_open_exit [notes...]     (default: 1000 10000 65000)
#include "core/Helpers.h"
#include "core/notebook/TNoteBook.h"

#include "bench/support/NotebookMaker.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>

#include "widgets/NoteTreeModel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kRuns = 3;

struct Measure {
    double seconds = 0;
    long peakKb = 0;
};

// Runs a program with the given environment additions; its wall time and peak resident size.
Measure runMeasured(const std::vector<std::string>& args, const std::vector<std::string>& env = {})
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        const std::string s(*e);
        bool replaced = false;
        for (const std::string& add : env)
            replaced = replaced || s.compare(0, add.find('=') + 1, add, 0, add.find('=') + 1) == 0;
        if (!replaced)
            envStrings.push_back(s);
    }
    envStrings.insert(envStrings.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (const std::string& e : envStrings)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "cannot run %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    Measure m;
    m.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    m.peakKb = usage.ru_maxrss;
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "%s failed (status %d)\n", argv[0], status);
    return m;
}

void generate(const QString& userFolder, int notes)
{
    UserFolder = userFolder;
    QDir().mkpath(userFolder);
    bench_support::makeNotebook(userFolder + QStringLiteral("/Big/Big.ntb"), notes, 2400);
}

// The child's part: one step on the notebook "Big" of the data folder.
int child(const QString& step, const QString& userFolder)
{
    UserFolder = userFolder;
    QTreeView tree;
    TNoteBook nb;
    tree.setModel(new widgets::NoteTreeModel(&nb, &tree));
    nb.setFileName(userFolder + QStringLiteral("/Big/Big.ntb"));
    if (step == QLatin1String("open"))
        return nb.Load(true) ? 0 : 1;
    if (step == QLatin1String("read"))
        return nb.Load(false) ? 0 : 1;
    if (step == QLatin1String("start"))
        return 0;
    if (step == QLatin1String("exit")) {
        if (!nb.Load(false))
            return 1;
        nb.Close();
        return QFile::exists(userFolder + QStringLiteral("/Big.vrk")) ? 0 : 1;
    }
    return 2;
}

struct Result {
    std::vector<double> ratios;
    long peak = 0;
    long floorPeak = 0;
    long model = 0; // the peak of reading the index alone: the notes in memory and the tree
};

void report(const char* what, const Result& r, double aim)
{
    const auto [lo, hi] = std::minmax_element(r.ratios.begin(), r.ratios.end());
    std::vector<double> sorted = r.ratios;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    std::printf("%-44s %6.2f  (range %.2f-%.2f, median %.2f, aim <= %.2f) %s", what, *lo, *lo, *hi, median, aim,
                *lo <= aim ? "ok" : "MISSED");
    if (r.peak)
        std::printf("   peak %ld MB (reading the index alone %ld MB), floor %ld MB", r.peak / 1024, r.model / 1024,
                    r.floorPeak / 1024);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--child"))
        return child(args.at(2), args.at(3));

    std::vector<int> sizes;
    for (int i = 1; i < args.size(); ++i)
        sizes.push_back(args.at(i).toInt());
    if (sizes.empty())
        sizes = {1000, 10000, 65000};
    const std::string self = QCoreApplication::applicationFilePath().toStdString();

    for (int notes : sizes) {
        QTemporaryDir dir;
        const QString userFolder = dir.path() + QStringLiteral("/Notes");
        generate(userFolder, notes);
        const std::string uf = userFolder.toStdString();
        const std::string folder = uf + "/Big";
        const std::string archive = uf + "/Big.vrk";
        const std::string extracted = dir.path().toStdString() + "/cabextract";
        const std::string gcabOut = dir.path().toStdString() + "/gcab.cab";

        Result open, openAlone, exitStep, foreign;
        for (int run = 0; run < kRuns; ++run) {
            ::sync();
            const Measure ours = runMeasured({self, "--child", "open", uf});
            // The floor of an open: the tools unpack the archive and parse the index.
            ::sync();
            const Measure unpack = runMeasured({"cabextract", "-q", "-d", extracted, archive});
            const Measure parse = runMeasured({"xmllint", "--noout", extracted + "/Big.ntb"});
            open.ratios.push_back(ours.seconds / (unpack.seconds + parse.seconds));
            // The same without what every start of a Qt program costs (loading its libraries, its
            // platform and fonts), which the tools do not pay and a running program has paid already.
            const Measure start = runMeasured({self, "--child", "start", uf});
            openAlone.ratios.push_back(std::max(ours.seconds - start.seconds, 0.0) / (unpack.seconds + parse.seconds));
            open.peak = std::max(open.peak, ours.peakKb);
            open.floorPeak = std::max({open.floorPeak, unpack.peakKb, parse.peakKb});
            QDir(QString::fromStdString(extracted)).removeRecursively();

            // Dates written in en_US, read in de_DE, against reading them in en_US.
            const Measure same = runMeasured({self, "--child", "read", uf}, {"LC_ALL=en_US.UTF-8", "LANG=en_US.UTF-8"});
            const Measure other = runMeasured({self, "--child", "read", uf}, {"LC_ALL=de_DE.UTF-8", "LANG=de_DE.UTF-8"});
            foreign.ratios.push_back(other.seconds / same.seconds);
            open.model = exitStep.model = std::max(open.model, same.peakKb);

            // The floor of an exit: gcab packs the same files.
            // 65,000 names are more than the default stack lets a program's arguments take.
            std::vector<std::string> gcab = {"sh", "-c", "ulimit -s 262144 && cd '" + folder + "' && exec gcab -c -z '"
                                                             + gcabOut + "' *"};
            ::sync();
            const Measure tool = runMeasured(gcab);
            ::sync();
            const Measure ourExit = runMeasured({self, "--child", "exit", uf}, {"LC_ALL=en_US.UTF-8", "LANG=en_US.UTF-8"});
            // The exit step reads the notebook first: that part is the read step's time.
            exitStep.ratios.push_back(std::max(ourExit.seconds - same.seconds, 0.0) / tool.seconds);
            exitStep.peak = std::max(exitStep.peak, ourExit.peakKb);
            exitStep.floorPeak = std::max(exitStep.floorPeak, tool.peakKb);
            ::unlink(gcabOut.c_str());
        }
        std::printf("-- %d notes (%d runs; times are ratios to the floor)\n", notes, kRuns);
        report("open / (cabextract + xmllint --noout)", open, 1.2);
        report("the same without the program's start", openAlone, 1.2);
        report("exit / gcab -c -z", exitStep, 1.2);
        report("index with en_US dates: de_DE / en_US", foreign, 1.1);
        std::fflush(stdout);
    }
    return 0;
}
