// Vardelle's life cycle from a copied program folder: first start, single instance, session end, settings.
#include "core/DateText.h"
#include "core/IniFile.h"
#include "tests/app/NotebookFixture.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>

#include <csignal>

using namespace testing_support;
using namespace notebook_fixture;

namespace {

// Starts Vardelle and waits until its start has made the folders. Its handling of the session's end
// is set up before that, and a signal is acted on once the start has ended, so the caller may end it.
std::unique_ptr<QProcess> startVardelle(const ProgramFolder& folder, const QStringList& args = {})
{
    auto p = folder.start(QStringLiteral("Vardelle"), args);
    // The folders are polled with waitUntil; EXPECT_TRUE records a timeout as a failure but still
    // hands back the process, so the caller can end it instead of leaving it running.
    EXPECT_TRUE(waitUntil([&] { return folder.exists(QStringLiteral("Temp")) && folder.exists(QStringLiteral("Notes")); }));
    return p;
}

// Reads the settings file anew on each call; every test calls it only after the process has ended,
// so it sees what the program saved at its end.
core::IniFile settings(const ProgramFolder& folder)
{
    return core::IniFile(folder.file(QStringLiteral("Vardelle.ini")));
}

// The second start, given up to 60 seconds, must end by itself with exit code 0 while the first
// keeps running; the first is then ended by terminateAndWait and must also leave with 0.
TEST(Lifecycle, FirstStartMakesItsFoldersAndASecondStartEndsAtOnce)
{
    ProgramFolder folder;
    auto first = startVardelle(folder);
    EXPECT_TRUE(folder.exists(QStringLiteral("Notes")));
    EXPECT_TRUE(folder.exists(QStringLiteral("Temp")));
    // The recycle bin is made a step after the folders.
    EXPECT_TRUE(waitUntil([&] { return folder.exists(QStringLiteral("Notes/Recycle/Recycle.ntb")); }));
    const QByteArray recycle = folder.read(QStringLiteral("Notes/Recycle/Recycle.ntb"));
    // The new recycle index holds a root note with ID 0 that is also its own parent, unlocked and
    // captioned Recycle; on failure the whole file is printed.
    EXPECT_TRUE(recycle.contains("<Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"Recycle\"")) << recycle.toStdString();
    // The log uses CRLF line ends, so splitting on them and taking the first piece gives the first
    // entry, which must be some time text, a tab, a space and the start message.
    const QString firstLine = QString::fromUtf8(folder.read(QStringLiteral("Vardelle.log"))).split(QStringLiteral("\r\n")).first();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^.+\\t Application started$")).match(firstLine).hasMatch()) << firstLine.toStdString();

    // run waits at most 60000 ms and reports whether the process finished and with what code; a
    // second instance that kept running would leave finished false.
    const auto second = folder.run(QStringLiteral("Vardelle"), {}, 60000);
    EXPECT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    // Waiting 500 ms without the first instance ending shows that the second start did not shut it
    // down.
    EXPECT_FALSE(first->waitForFinished(500));
    EXPECT_TRUE(terminateAndWait(*first));
    EXPECT_EQ(first->exitCode(), 0);
}

// After kill the first instance has no chance to run its own shutdown; the next start must still
// be running after 1500 ms rather than treat the dead one as a running instance and end at once.
TEST(Lifecycle, KilledInstanceDoesNotBlockTheNextStart)
{
    ProgramFolder folder;
    auto first = startVardelle(folder);
    first->kill();
    first->waitForFinished(5000);
    auto next = folder.start(QStringLiteral("Vardelle"));
    EXPECT_FALSE(next->waitForFinished(1500)) << "the next start ended at once";
    EXPECT_TRUE(terminateAndWait(*next));
}

// SIGTERM and SIGHUP (the session's end) save the settings like Exit, and end the program.
TEST(Lifecycle, SessionEndSignalsSaveTheSettings)
{
    // Each signal gets a fresh folder, so settings saved by one pass cannot satisfy the checks of
    // the next; SCOPED_TRACE labels any failure with the signal number.
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        ProgramFolder folder;
        // LC_ALL fixes the locale of the started program, so the close time's text does not follow
        // the locale of the machine running the test.
        folder.setEnv(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
        auto p = startVardelle(folder);
        ::kill(static_cast<pid_t>(p->processId()), sig);
        // Up to two minutes for saving and shutdown; ASSERT ends this pass if the program never
        // finishes, since the settings checks would then say nothing.
        ASSERT_TRUE(p->waitForFinished(120000));
        // NormalExit means the program handled the signal and returned through its own shutdown
        // instead of being ended by the signal itself.
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        const core::IniFile ini = settings(folder);
        // No settings file existed before this run, so every value checked here was written by the
        // program's shutdown, with Default as the notebook name.
        EXPECT_EQ(ini.ReadString(QStringLiteral("Notebook"), QStringLiteral("Default")), QStringLiteral("Default"));
        const QString closeTime = ini.ReadString(QStringLiteral("Options"), QStringLiteral("CloseTime"));
        // The close time must name the current year and parse back with textToDateTime, so it is a
        // timestamp taken at shutdown.
        EXPECT_TRUE(closeTime.contains(QString::number(QDate::currentDate().year()))) << closeTime.toStdString();
        EXPECT_TRUE(core::textToDateTime(closeTime).has_value()) << closeTime.toStdString();
        // The window size saved when no settings file existed beforehand; -1 as the fallback makes
        // a missing key fail rather than pass.
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Window"), QStringLiteral("Height"), -1), 520);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Window"), QStringLiteral("Width"), -1), 841);
        // All ten recent-note keys are written although no note was opened, so the list keeps its
        // full length in the file.
        for (int i = 1; i <= 10; ++i)
            EXPECT_TRUE(ini.ValueExists(QStringLiteral("LastNotes"), QString::number(i))) << i;
        const QByteArray log = folder.read(QStringLiteral("Vardelle.log"));
        // The finish entry, with its CRLF, must be the log's last line, so nothing was logged
        // after the shutdown finished.
        EXPECT_TRUE(log.endsWith("\t Application finished\r\n")) << log.toStdString();
    }
}

// What the settings file holds comes back after a run; keys of other parts of the program stay.
TEST(Lifecycle, SettingsSurviveARun)
{
    ProgramFolder folder;
    // The file uses CRLF line ends and has no Width key, so the saved width shows what the program
    // fills in itself; CodePage and OwnKey stand for keys the window settings do not own.
    folder.write(QStringLiteral("Vardelle.ini"),
                 "[Window]\r\nHeight=600\r\nSplitter=250\r\n[LastNotes]\r\n1=A\r\n2=B\r\n3=C\r\n"
                 "[Options]\r\nCodePage=windows-1251\r\nOwnKey=kept as it is\r\n");
    auto p = startVardelle(folder);
    ASSERT_TRUE(terminateAndWait(*p));
    const core::IniFile ini = settings(folder);
    // Height and Splitter come back as written, and Width, absent from the file, comes back as
    // 971.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Window"), QStringLiteral("Height"), -1), 600);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Window"), QStringLiteral("Width"), -1), 971);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Window"), QStringLiteral("Splitter"), -1), 250);
    const QStringList expected{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    // Keys 1 to 3 keep A, B and C; for i = 4, expected.value(3) lies past the list's end and gives
    // an empty string, and since an absent key would read as "missing", keys 4 to 10 must exist
    // with empty values.
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(ini.ReadString(QStringLiteral("LastNotes"), QString::number(i), QStringLiteral("missing")),
                  expected.value(i - 1))
            << i;
    // Both Options keys come through the program's own rewrite of the file unchanged.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("CodePage")), QStringLiteral("windows-1251"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("OwnKey")), QStringLiteral("kept as it is"));
}

// "../Outside" from the Notes folder would land at the program folder's top level, which is where
// the check looks; the name is not followed, and Default is saved in its place.
TEST(Lifecycle, DefaultNotebookNameThatIsAPathIsNotUsed)
{
    ProgramFolder folder;
    folder.write(QStringLiteral("Vardelle.ini"), "[Notebook]\r\nDefault=../Outside\r\n");
    auto p = startVardelle(folder);
    ASSERT_TRUE(terminateAndWait(*p));
    EXPECT_FALSE(folder.exists(QStringLiteral("Outside")));
    EXPECT_EQ(settings(folder).ReadString(QStringLiteral("Notebook"), QStringLiteral("Default")), QStringLiteral("Default"));
}

// The session's end saves what Exit saves: the notebook packed, the recycle bin packed, the settings.
TEST(Lifecycle, SessionEndPacksTheNotebookAndTheRecycleBin)
{
    ProgramFolder folder;
    folder.setEnv(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    // The notebook archive is made with gcab holding one note, so the start has something to
    // unpack into Notes/Default.
    ASSERT_TRUE(packWithGcab(folder.file(QStringLiteral("Notes/Default.vrk")), QStringLiteral("Default"), {kNoteX}));
    // A projects file with no projects; it must come out byte for byte the same, since nothing
    // changed it.
    const QByteArray tasks = "<Projects>\r\n</Projects>\r\n";
    folder.write(QStringLiteral("Notes/Tasks.xml"), tasks);
    auto p = startVardelle(folder);
    // The note's unpacked file shows the start has opened the archive before the session is ended.
    EXPECT_TRUE(waitUntil([&] { return folder.exists(QStringLiteral("Notes/Default/") + kNoteX + QStringLiteral(".note")); }));
    ASSERT_TRUE(terminateAndWait(*p));
    // At the end the unpacked folder is gone and its content lives only in the archive again.
    EXPECT_FALSE(folder.exists(QStringLiteral("Notes/Default")));
    QStringList packed = listCabinet(folder.file(QStringLiteral("Notes/Default.vrk")));
    // Sorting the listing makes the comparison independent of the order in which the cabinet
    // stores its files.
    packed.sort();
    EXPECT_EQ(packed.join(QLatin1Char(' ')).toStdString(), (kNoteX + QStringLiteral(".note Default.ntb")).toStdString());
    // The note's text comes back from the archive exactly as packed.
    EXPECT_EQ(extractFromCabinet(folder.file(QStringLiteral("Notes/Default.vrk")), kNoteX + QStringLiteral(".note")),
              rtfText("text of " + kNoteX.toUtf8()));
    // The recycle bin is packed the same way: its folder removed and its index inside Recycle.vrk.
    EXPECT_FALSE(folder.exists(QStringLiteral("Notes/Recycle")));
    EXPECT_TRUE(listCabinet(folder.file(QStringLiteral("Notes/Recycle.vrk"))).contains(QStringLiteral("Recycle.ntb")));
    const core::IniFile ini = settings(folder);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Notebook"), QStringLiteral("Default")), QStringLiteral("Default"));
    const QString closeTime = ini.ReadString(QStringLiteral("Options"), QStringLiteral("CloseTime"));
    // A run of four digits between word bounds shows the close time carries a full year.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\b\\d{4}\\b")).match(closeTime).hasMatch()) << closeTime.toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("Notes/Tasks.xml")), tasks) << "no change, no write";
}

// The session ends while the last note, far too large for the editor, is still being read at start: the
// window answers the signal, everything is saved, and the large note's file is packed as it was.
TEST(Lifecycle, SessionEndWhileALargeNoteOpensSavesEverything)
{
    ProgramFolder folder;
    folder.setEnv(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    // The large note is plain RTF of at least 30 million bytes; each line carries the size the
    // text had when that line was added, so no two lines are alike.
    QByteArray large = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    while (large.size() < 30 * 1000 * 1000)
        large += "Line " + QByteArray::number(large.size()) + " of a very large note, read for a while.\\par\n";
    large += "}";
    // A small second note, which must also come back unchanged from the archive.
    const QByteArray small = rtfText("text of " + kNoteY.toUtf8());
    // The archive is packed file by file so the large note goes in as it is, next to an index that
    // lists both notes.
    ASSERT_TRUE(packFilesWithGcab(folder.file(QStringLiteral("Notes/Default.vrk")),
                                  {{QStringLiteral("Default.ntb"), indexText(QStringLiteral("Default"), {kNoteX, kNoteY})},
                                   {kNoteX + QStringLiteral(".note"), large},
                                   {kNoteY + QStringLiteral(".note"), small}}));
    // LastNote names the large note, so the start opens it in the editor.
    folder.write(QStringLiteral("Vardelle.ini"), "[Notebook]\r\nDefault=Default\r\nLastNote=" + kNoteX.toLatin1() + "\r\n");
    // Started without startVardelle; the large note's unpacked file, waited for up to 60 s, is the
    // sign that the start has reached that note.
    auto p = folder.start(QStringLiteral("Vardelle"));
    ASSERT_TRUE(waitUntil([&] { return folder.exists(QStringLiteral("Notes/Default/") + kNoteX + QStringLiteral(".note")); }, 60000));
    ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
    // Reading that note takes many minutes when the window waits for it; the session's end waits for nothing.
    ASSERT_TRUE(p->waitForFinished(180000));
    // A normal exit with code 0 means the signal led through the usual shutdown although the note
    // was still being read.
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);
    const core::IniFile ini = settings(folder);
    // The last note stays the large one, so the shutdown did not drop it from the settings.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Notebook"), QStringLiteral("LastNote")), kNoteX);
    EXPECT_TRUE(core::textToDateTime(ini.ReadString(QStringLiteral("Options"), QStringLiteral("CloseTime"))).has_value());
    EXPECT_FALSE(folder.exists(QStringLiteral("Notes/Default")));
    const QString archive = folder.file(QStringLiteral("Notes/Default.vrk"));
    // EXPECT_TRUE on the comparison keeps a failure from printing 30 MB of text; the large note in
    // the archive must equal what was packed, byte for byte.
    EXPECT_TRUE(extractFromCabinet(archive, kNoteX + QStringLiteral(".note")) == large) << "the large note changed";
    EXPECT_EQ(extractFromCabinet(archive, kNoteY + QStringLiteral(".note")), small);
    EXPECT_TRUE(listCabinet(folder.file(QStringLiteral("Notes/Recycle.vrk"))).contains(QStringLiteral("Recycle.ntb")));
    const QByteArray log = folder.read(QStringLiteral("Vardelle.log"));
    EXPECT_TRUE(log.endsWith("\t Application finished\r\n")) << log.toStdString();
}

// The first start finds no notebook at all: an empty "Default" notebook is made, so it has a root.
TEST(Lifecycle, MissingDefaultNotebookIsMade)
{
    // A fresh folder with no archive: the run ends with Default.vrk holding only the index, whose
    // root note has ID 0 and parent 0.
    ProgramFolder folder;
    auto p = startVardelle(folder);
    ASSERT_TRUE(terminateAndWait(*p));
    const QStringList files = listCabinet(folder.file(QStringLiteral("Notes/Default.vrk")));
    EXPECT_EQ(files, QStringList{QStringLiteral("Default.ntb")});
    EXPECT_TRUE(extractFromCabinet(folder.file(QStringLiteral("Notes/Default.vrk")), QStringLiteral("Default.ntb"))
                    .contains("ID=\"0\" ParentID=\"0\""));
}

// A projects file that cannot be read stops nothing: the settings and the notebook still load,
// and the file is not written over.
TEST(Lifecycle, DamagedProjectsFileIsKeptAndTheStartGoesOn)
{
    ProgramFolder folder;
    ASSERT_TRUE(packWithGcab(folder.file(QStringLiteral("Notes/Default.vrk")), QStringLiteral("Default"), {kNoteX}));
    // The projects file stops inside an open element, so it cannot be parsed.
    const QByteArray damaged = "<Projects><Project";
    folder.write(QStringLiteral("Notes/Tasks.xml"), damaged);
    auto p = startVardelle(folder);
    ASSERT_TRUE(terminateAndWait(*p));
    // The damaged file is left exactly as it was, not replaced with an empty project list.
    EXPECT_EQ(folder.read(QStringLiteral("Notes/Tasks.xml")), damaged);
    EXPECT_EQ(settings(folder).ReadString(QStringLiteral("Notebook"), QStringLiteral("Default")), QStringLiteral("Default"));
    // The notebook still loaded and was packed again with its note.
    EXPECT_TRUE(listCabinet(folder.file(QStringLiteral("Notes/Default.vrk"))).contains(kNoteX + QStringLiteral(".note")));
}

// The first argument opens a notebook only when it is a notebook index.
TEST(Lifecycle, CommandLineNotebook)
{
    {
        ProgramFolder folder;
        // An index inside a folder of its own name, Notes/Work/Work.ntb, is given as the first
        // argument.
        folder.write(QStringLiteral("Notes/Work/Work.ntb"), indexText(QStringLiteral("Work"), {kNoteY}));
        auto p = startVardelle(folder, {folder.file(QStringLiteral("Notes/Work/Work.ntb"))});
        ASSERT_TRUE(terminateAndWait(*p));
        // The opened notebook becomes the saved default and is packed to Notes/Work.vrk, and the
        // default notebook is never made.
        EXPECT_EQ(settings(folder).ReadString(QStringLiteral("Notebook"), QStringLiteral("Default")), QStringLiteral("Work"));
        EXPECT_TRUE(listCabinet(folder.file(QStringLiteral("Notes/Work.vrk"))).contains(QStringLiteral("Work.ntb")));
        EXPECT_FALSE(folder.exists(QStringLiteral("Notes/Default.vrk"))) << "the default notebook was not opened";
    }
    struct Case {
        const char* what;
        QString argument;
    };
    // Each argument that is not an index inside a folder of its own name falls back to the default
    // notebook; y/Other.ntb is a valid index but sits in a folder named y.
    const Case fallbacks[] = {
        {"missing file", QStringLiteral("/nonexistent/none.ntb")},
        {"empty argument", QString()},
        {"a text file", QStringLiteral("x/x.txt")},
        {"an index outside its folder", QStringLiteral("y/Other.ntb")},
    };
    for (const Case& c : fallbacks) {
        SCOPED_TRACE(c.what);
        ProgramFolder folder;
        const QByteArray text = "not a notebook\n";
        // Every case gets the same two outside files, so each can check that neither is changed or
        // used.
        folder.write(QStringLiteral("x/x.txt"), text);
        folder.write(QStringLiteral("y/Other.ntb"), indexText(QStringLiteral("Other"), {}));
        // Absolute and empty arguments are passed as they are and relative ones are made into
        // paths in the folder: "x/x.txt" becomes folder.file("x/x.txt"), while
        // "/nonexistent/none.ntb" stays as given.
        const QString arg = c.argument.startsWith(QLatin1Char('/')) || c.argument.isEmpty() ? c.argument : folder.file(c.argument);
        auto p = startVardelle(folder, {arg});
        ASSERT_TRUE(terminateAndWait(*p));
        // Whatever the argument, Default is opened and saved, the outside files stay as written,
        // and no folder is made for them.
        EXPECT_EQ(settings(folder).ReadString(QStringLiteral("Notebook"), QStringLiteral("Default")), QStringLiteral("Default"));
        EXPECT_TRUE(folder.exists(QStringLiteral("Notes/Default.vrk")));
        EXPECT_EQ(folder.read(QStringLiteral("x/x.txt")), text);
        EXPECT_FALSE(folder.exists(QStringLiteral("x/x"))) << "no folder is made beside an outside file";
        EXPECT_FALSE(folder.exists(QStringLiteral("Other")));
        EXPECT_TRUE(folder.exists(QStringLiteral("y/Other.ntb")));
    }
}

// A notebook from outside the data folder is open for that run only: the next plain start opens the
// default notebook again and makes no empty notebook of the outside one's name.
TEST(Lifecycle, CommandLineNotebookFromElsewhereLeavesTheDefaultAlone)
{
    ProgramFolder folder;
    ASSERT_TRUE(packWithGcab(folder.file(QStringLiteral("Notes/Work.vrk")), QStringLiteral("Work"), {kNoteY}));
    // Work is the saved default, with its note Y as last note and first recent note; this file
    // uses LF line ends.
    folder.write(QStringLiteral("Vardelle.ini"),
                 QStringLiteral("[Notebook]\nDefault=Work\nLastNote=%1\n[LastNotes]\n1=%1\n").arg(kNoteY).toUtf8());
    // The outside note has its text, so opening it at start puts it on the recent list of that run.
    folder.write(QStringLiteral("Elsewhere/Trip/Trip.ntb"), indexText(QStringLiteral("Trip"), {kNoteX}));
    // The note's file sits unpacked beside the outside index.
    folder.write(QStringLiteral("Elsewhere/Trip/") + kNoteX + QStringLiteral(".note"), rtfText("trip"));
    {
        // The outside notebook is opened from the first argument for this run only.
        auto p = startVardelle(folder, {folder.file(QStringLiteral("Elsewhere/Trip/Trip.ntb"))});
        ASSERT_TRUE(terminateAndWait(*p));
    }
    // After the run the saved default is still Work with Y as last note, and the recent list holds
    // Y alone, so nothing of the outside notebook was kept.
    EXPECT_EQ(settings(folder).ReadString(QStringLiteral("Notebook"), QStringLiteral("Default")), QStringLiteral("Work"));
    EXPECT_EQ(settings(folder).ReadString(QStringLiteral("Notebook"), QStringLiteral("LastNote")), kNoteY);
    EXPECT_EQ(settings(folder).ReadString(QStringLiteral("LastNotes"), QStringLiteral("1")), kNoteY)
        << "the outside notebook's notes took the recent list";
    EXPECT_TRUE(settings(folder).ReadString(QStringLiteral("LastNotes"), QStringLiteral("2")).isEmpty());
    // The outside notebook is packed next to its own folder, as Elsewhere/Trip.vrk.
    EXPECT_TRUE(listCabinet(folder.file(QStringLiteral("Elsewhere/Trip.vrk"))).contains(QStringLiteral("Trip.ntb")));
    {
        // A plain start with no argument, which must open Work again.
        auto p = startVardelle(folder);
        ASSERT_TRUE(terminateAndWait(*p));
    }
    // No Trip notebook, unpacked or packed, appears in Notes, and Work still holds Y.
    EXPECT_FALSE(folder.exists(QStringLiteral("Notes/Trip"))) << "a new empty notebook was made";
    EXPECT_FALSE(folder.exists(QStringLiteral("Notes/Trip.vrk"))) << "a new empty notebook was made";
    EXPECT_TRUE(listCabinet(folder.file(QStringLiteral("Notes/Work.vrk"))).contains(kNoteY + QStringLiteral(".note")));
    EXPECT_EQ(settings(folder).ReadString(QStringLiteral("Notebook"), QStringLiteral("LastNote")), kNoteY)
        << "the default notebook did not open at its last note";
}

} // namespace
