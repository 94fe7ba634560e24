// The notebook model and its index file: layout rule, save, load, and loads that fail.
#include "NotebookFixture.h"

#include "core/Clock.h"
#include "core/DateText.h"
#include "core/Error.h"
#include "core/notebook/IndexFile.h"
#include "TestConfig.h"

#include <QDir>
#include <QBuffer>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include <functional>

using namespace notebook_test;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

// While one of these is alive, core::Clock returns 13:23:44 on 12/12/2026, so saved Created
// attributes can be compared byte for byte. The destructor hands the clock an empty source, so the
// fixed time does not reach later tests.
struct FixedClock {
    FixedClock() { core::Clock::setSource([] { return QDateTime(QDate(2026, 12, 12), QTime(13, 23, 44)); }); }
    ~FixedClock() { core::Clock::setSource({}); }
};

} // namespace

// Adds nothing to NotebookTest; it only groups these tests under their own name.
class NoteBookIndex : public NotebookTest {};

TEST_F(NoteBookIndex, RootOnlyNotebookIndexIsExact)
{
    FixedClock clock;
    nb->NewNotebook(notes(QStringLiteral("Work.ntb")));
    nb->Save(false);
    EXPECT_EQ(nb->FileName(), m_dir.path() + QStringLiteral("/Work/Work.ntb"));
    const QByteArray expected = "<Notebook>\n"
                                "  <Notes>\n"
                                "    <Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"Work\" "
                                "Created=\"12/12/2026 1:23:44 PM\">\n"
                                "      <Tags/>\n"
                                "      <Links/>\n"
                                "    </Note>\n"
                                "  </Notes>\n"
                                "</Notebook>\n";
    EXPECT_EQ(readFile(nb->FileName()), expected);
    // xmllint --noout exits with 0 only when it parses the file as well-formed XML, and the test
    // compares run's result with that 0.
    EXPECT_EQ(run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), nb->FileName()}), 0);
}

// One caption holds non-ASCII text, markup characters, both quote kinds, a tab and a newline.
// Every note, tag and link is read back in the order it was saved. The loaded notebook is then
// saved again and must give the same bytes, so neither the reader nor the writer may drop or
// reorder anything.
TEST_F(NoteBookIndex, SaveThenLoadKeepsNotesTagsAndLinksInOrder)
{
    nb->NewNotebook(notes(QStringLiteral("Trip/Trip.ntb")));
    const QString odd = QStringLiteral("K\u00e4se & <b> \"q\" 'a'\ttab\nline");
    // Add returns the new note's identifier, and NoteRef turns it into a reference. "0" is the
    // root, so n1 and n3 hang directly under it.
    const core::ObjectRef<TNote> n1 = nb->NoteRef(nb->Add(odd, QStringLiteral("0")));
    const core::ObjectRef<TNote> n2 = nb->NoteRef(nb->Add(QStringLiteral("Second"), n1->ID));
    const core::ObjectRef<TNote> n3 = nb->NoteRef(nb->Add(QStringLiteral("Third"), QStringLiteral("0")));
    n1->TagCollection.AddTag(QStringLiteral("Urgent"), QStringLiteral("9"), odd);
    // Empty value and default check that empty attributes survive the round trip.
    n1->TagCollection.AddTag(QStringLiteral("Home"), QString(), QString());
    n2->TagCollection.AddTag(QStringLiteral("Z"), QStringLiteral("z"), QStringLiteral("y"));
    // AddLink takes the owner, the child and the comment, so n1 links to n3 and then to n2.
    n1->LinkCollection.AddLink(n1->ID, n3->ID, odd);
    n1->LinkCollection.AddLink(n1->ID, n2->ID, QStringLiteral("Second"));
    n3->Locked = true;
    n3->PasswordHash = QStringLiteral("+Uc5xPrNMVeI7V6anKAw35E2uiATrAAmds5jPtaZ4fh=");
    nb->Save(false);
    const QByteArray first = readFile(nb->FileName());
    EXPECT_EQ(run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), nb->FileName()}), 0);

    // A second notebook reads the same index with Load(false), so no archive is unpacked.
    TNoteBook other;
    other.setFileName(nb->FileName());
    ASSERT_TRUE(other.Load(false));
    // Four notes: the root plus the three added.
    ASSERT_EQ(other.NoteCollection()->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        const core::ObjectRef<TNote> x = nb->NoteCollection()->refAt(i);
        const core::ObjectRef<TNote> y = other.NoteCollection()->refAt(i);
        EXPECT_EQ(y->ID, x->ID);
        EXPECT_EQ(y->ParentID, x->ParentID);
        EXPECT_EQ(y->Caption, x->Caption);
        EXPECT_EQ(y->Locked, x->Locked);
        EXPECT_EQ(y->PasswordHash, x->PasswordHash);
        // On load, each tag collection must take the identifier of the note it sits in.
        EXPECT_EQ(y->TagCollection.ID, x->ID);
        ASSERT_EQ(y->TagCollection.Count(), x->TagCollection.Count());
        for (int t = 0; t < x->TagCollection.Count(); ++t) {
            EXPECT_EQ(y->TagCollection.at(t)->TagName, x->TagCollection.at(t)->TagName);
            EXPECT_EQ(y->TagCollection.at(t)->Value, x->TagCollection.at(t)->Value);
            EXPECT_EQ(y->TagCollection.at(t)->DefaultValue, x->TagCollection.at(t)->DefaultValue);
            EXPECT_EQ(y->TagCollection.at(t)->NoteId, x->ID);
        }
        ASSERT_EQ(y->LinkCollection.Count(), x->LinkCollection.Count());
        for (int l = 0; l < x->LinkCollection.Count(); ++l) {
            EXPECT_EQ(y->LinkCollection.at(l)->ChildId, x->LinkCollection.at(l)->ChildId);
            EXPECT_EQ(y->LinkCollection.at(l)->Comment, x->LinkCollection.at(l)->Comment);
            EXPECT_EQ(y->LinkCollection.at(l)->ParentId, x->ID);
        }
        // Creation times are compared through dateTimeToText, the only form the index stores, so
        // finer parts of the time that are not saved do not count.
        EXPECT_EQ(core::dateTimeToText(y->CreationTime), core::dateTimeToText(x->CreationTime));
    }
    other.Save(false);
    EXPECT_EQ(readFile(other.FileName()), first);
    // The check value is written only for the note that has one.
    EXPECT_EQ(first.count("PasswordHash="), 1);
}

// Locked is read case-insensitively as True or False, or as a number where zero is false and any
// other value true: "-1" and "7" load as true, "0" as false. "yes", an empty value and a missing
// attribute each make the whole load fail.
TEST_F(NoteBookIndex, LockedAttributeForms)
{
    const struct {
        const char* text;
        bool loads;
        bool value;
    } cases[] = {{"True", true, true},  {"false", true, false}, {"TRUE", true, true}, {"0", true, false},
                 {"7", true, true},     {"-1", true, true},     {"yes", false, false}, {"", false, false},
                 {nullptr, false, false}};
    for (const auto& c : cases) {
        TNoteCollection out;
        // A null text leaves the attribute out completely, while "" writes Locked="" with an empty
        // value; the two are different cases.
        const QByteArray locked = c.text ? QByteArray(" Locked=\"") + c.text + "\"" : QByteArray();
        const QByteArray doc = "<Notebook><Notes><Note ID=\"0\" ParentID=\"0\"" + locked
            + " Caption=\"R\"><Tags/><Links/></Note></Notes></Notebook>";
        // readIndex parses bytes straight into a collection, with no file or notebook involved.
        const auto r = core::notebook::readIndex(doc, out);
        EXPECT_EQ(r.has_value(), c.loads) << (c.text ? c.text : "(missing)");
        if (r && c.loads) {
            EXPECT_EQ(out.refAt(0)->Locked, c.value) << c.text;
        }
    }
}

TEST_F(NoteBookIndex, CreatedTextsOfOtherFormsAndBadOnes)
{
    const struct {
        const char* text;
        QDateTime expected;
    } cases[] = {
        {"12/12/2026 1:23:44 PM", QDateTime(QDate(2026, 12, 12), QTime(13, 23, 44))},
        {"12/12/2026", QDateTime(QDate(2026, 12, 12), QTime(0, 0))},
        {"12.12.2026 13:23:44", QDateTime(QDate(2026, 12, 12), QTime(13, 23, 44))},
        {"not a date", core::zeroDateTime()},
    };
    for (const auto& c : cases) {
        TNoteCollection out;
        const QByteArray doc = QByteArray("<Notebook><Notes><Note ID=\"0\" ParentID=\"0\" Locked=\"False\" "
                                          "Caption=\"R\" Created=\"")
            + c.text + "\"><Tags/><Links/></Note><Note ID=\"1\" ParentID=\"0\" Locked=\"False\"/></Notes></Notebook>";
        const auto r = core::notebook::readIndex(doc, out);
        ASSERT_TRUE(r.has_value()) << c.text;
        ASSERT_EQ(out.Count(), 2) << "the load goes on after a bad date";
        EXPECT_EQ(out.refAt(0)->CreationTime, c.expected) << c.text;
        EXPECT_EQ(out.refAt(1)->CreationTime, core::zeroDateTime());
    }
}

// Neither the root element's name nor a note element's name is checked. Only the first Notes
// element is read; the later one, holding "ignored", adds no note, because the count stays 2. A
// link's stored ParentId is replaced by the enclosing note's ID, "A". An empty Link element still
// loads, with an empty ChildId. The XML comment node is skipped.
TEST_F(NoteBookIndex, LinkOwnerIsTheEnclosingNoteAndElementNamesOfNotesDoNotMatter)
{
    nb->setFileName(notes(QStringLiteral("L/L.ntb")));
    writeFile(nb->FileName(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Anything><Other/><Notes>"
              "<Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"L\"><Tags/><Links/></Note>"
              "<Item ID=\"A\" ParentID=\"0\" Locked=\"False\" Caption=\"A\"><!-- c --><Tags>"
              "<Tag TagName=\"t\" TagValue=\"v\" DefValue=\"d\"/></Tags>"
              "<Links><Link ChildId=\"0\" Comment=\"root\" ParentId=\"X\"/><Link/></Links></Item>"
              "</Notes><Notes><Note ID=\"ignored\" Locked=\"0\"/></Notes></Anything>");
    ASSERT_TRUE(nb->Load(false));
    ASSERT_EQ(nb->NoteCollection()->Count(), 2);
    const core::ObjectRef<TNote> note = nb->NoteCollection()->refAt(1);
    EXPECT_EQ(note->TagCollection.at(0)->NoteId, QStringLiteral("A"));
    ASSERT_EQ(note->LinkCollection.Count(), 2);
    EXPECT_EQ(note->LinkCollection.at(0)->ParentId, QStringLiteral("A"));
    EXPECT_EQ(note->LinkCollection.at(0)->Comment, QStringLiteral("root"));
    EXPECT_EQ(note->LinkCollection.at(1)->ChildId, QString());
    // The last note is selected.
    EXPECT_EQ(current, QStringLiteral("A"));
}

// An index with no Notes element still loads successfully, but it replaces nothing: the three
// notes, the root caption and the current selection stay as they were.
TEST_F(NoteBookIndex, IndexWithoutNotesKeepsTheNotesInMemory)
{
    makeWork();
    writeFile(nb->FileName(), "<Notebook><Something/></Notebook>");
    ASSERT_TRUE(nb->Load(false));
    EXPECT_EQ(nb->NoteCollection()->Count(), 3);
    EXPECT_EQ(nb->NodeCaption(QStringLiteral("0")), QStringLiteral("Work"));
    EXPECT_EQ(current, b->ID);
}

// The file's own folder is replaced by one named after the file's base name, with "&" removed and
// only the last extension dropped. Example: Notes/x/A&B.ntb goes to Notes/AB/AB.ntb, and
// Notes/Work.ntb to <root>/Work/Work.ntb. CollectionDir becomes that folder with a trailing slash,
// the folder is created, and an empty name stays empty.
TEST_F(NoteBookIndex, FileNameLayoutRule)
{
    const QString root = m_dir.path();
    const struct {
        QString given;
        QString expected;
    } cases[] = {
        {root + "/Notes/Default/Default.ntb", root + "/Notes/Default/Default.ntb"},
        {root + "/Notes/Work.ntb", root + "/Work/Work.ntb"},
        {root + "/Notes/x/A&B.ntb", root + "/Notes/AB/AB.ntb"},
        // Only the file name loses its "&": the folders above are kept as they are.
        {root + "/R&D tools/Notes/x/A&B.ntb", root + "/R&D tools/Notes/AB/AB.ntb"},
        {root + "/Notes/x/Plan.v2.ntb", root + "/Notes/Plan.v2/Plan.v2.ntb"},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        TNoteBook n;
        n.setFileName(c.given);
        EXPECT_EQ(n.FileName(), c.expected) << c.given.toStdString();
        EXPECT_EQ(n.NoteCollection()->CollectionDir,
                  c.expected.isEmpty() ? QString() : QFileInfo(c.expected).path() + QLatin1Char('/'));
        if (!c.expected.isEmpty()) {
            EXPECT_TRUE(QFileInfo(QFileInfo(c.expected).path()).isDir());
        }
    }
}

// These names are refused: base names ".", ".." and empty, and a control character. setFileName
// returns an error and leaves FileName empty. A leading dot alone is allowed. GetFilePath gives
// <folder>/<id>.note, or an empty path for identifiers holding "/" or "..".
TEST_F(NoteBookIndex, NamesThatWouldReachOtherFoldersAreRefused)
{
    for (const QString& bad : {QStringLiteral("..ntb"), QStringLiteral("...ntb"), QStringLiteral(".ntb"),
                               QStringLiteral("a\x01.ntb")}) {
        TNoteBook n;
        const core::Result<> named = n.setFileName(notes(bad));
        ASSERT_FALSE(named) << bad.toStdString();
        EXPECT_TRUE(named.error().message.endsWith(QStringLiteral("\" is not a valid notebook name")))
            << named.error().message.toStdString();
        EXPECT_TRUE(n.FileName().isEmpty());
    }
    EXPECT_TRUE(TNoteBook::IsValidNotebookName(QStringLiteral(".hidden")));
    EXPECT_FALSE(TNoteBook::IsValidNotebookName(QStringLiteral("a/b")));
    nb->setFileName(notes(QStringLiteral("W/W.ntb")));
    EXPECT_TRUE(nb->GetFilePath(QStringLiteral("../x")).isEmpty());
    EXPECT_TRUE(nb->GetFilePath(QStringLiteral("a/b")).isEmpty());
    EXPECT_EQ(nb->GetFilePath(QStringLiteral("ABC")), notes(QStringLiteral("W/ABC.note")));
}

TEST_F(NoteBookIndex, NewNotebookCaptionsTheRootFromThePathGiven)
{
    // The file name loses its "&", but the root caption keeps the name as given, "R&D".
    nb->NewNotebook(notes(QStringLiteral("R&D.ntb")));
    EXPECT_EQ(nb->FileName(), m_dir.path() + QStringLiteral("/RD/RD.ntb"));
    ASSERT_EQ(nb->NoteCollection()->Count(), 1);
    EXPECT_EQ(nb->NoteCollection()->refAt(0)->Caption, QStringLiteral("R&D"));
    EXPECT_FALSE(QFile::exists(nb->FileName())) << "NewNotebook does not save";
}

// Find and FindCaption return a position, or -1 when nothing matches, and both are case-sensitive.
// NoteRef is null for an unknown identifier, and GetNoteName returns an empty string for one.
TEST_F(NoteBookIndex, LookupsByIdentifierAndCaption)
{
    makeWork();
    // makeWork leaves three notes: root "0" at 0, caption A at 1 and b (caption B) at 2, as these
    // expectations show.
    EXPECT_EQ(nb->Find(QStringLiteral("0")), 0);
    EXPECT_EQ(nb->Find(b->ID), 2);
    EXPECT_EQ(nb->Find(b->ID.toLower()), -1);
    EXPECT_EQ(nb->FindCaption(QStringLiteral("A")), 1);
    EXPECT_EQ(nb->FindCaption(QStringLiteral("a")), -1);
    EXPECT_EQ(nb->NoteRef(a->ID).get(), a.get());
    EXPECT_FALSE(nb->NoteRef(QStringLiteral("none")));
    EXPECT_EQ(nb->GetNoteName(b->ID), QStringLiteral("B"));
    EXPECT_EQ(nb->GetNoteName(QStringLiteral("none")), QString());
}

// A notebook needs no view to load: it unpacks, reads its notes and builds its hierarchy.
TEST_F(NoteBookIndex, LoadWithoutAnyViewReadsTheNotebook)
{
    makeWork();
    const QString idA = a->ID;
    const QString idB = b->ID;
    nb->Close();
    ASSERT_TRUE(QFile::exists(notes(QStringLiteral("Work.vrk"))));
    TNoteBook n;
    n.setFileName(notes(QStringLiteral("Work/Work.ntb")));
    // Load(true) unpacks the archive first, so the index exists again afterwards, then reads the
    // notes and builds the hierarchy with no view attached.
    ASSERT_TRUE(n.Load(true).has_value());
    EXPECT_TRUE(QFile::exists(n.FileName()));
    EXPECT_EQ(n.NoteCollection()->Count(), 3);
    // Walk from the root lists the root first, then A, then B.
    EXPECT_EQ(n.Walk(QStringLiteral("0")), (QStringList{QStringLiteral("0"), idA, idB}));
}

// Close clears the file name, the notes, the root and the Locked flag. A Save(true) after that
// must leave the notes folder's listing unchanged, so it neither writes an index nor packs an
// archive.
TEST_F(NoteBookIndex, CloseEmptiesTheNotebookAndLaterSavesWriteNothing)
{
    makeWork();
    nb->Locked = true;
    nb->Close();
    EXPECT_TRUE(nb->FileName().isEmpty());
    EXPECT_EQ(nb->NoteCollection()->Count(), 0);
    EXPECT_FALSE(nb->HasRoot());
    EXPECT_FALSE(nb->IsPlaced(QStringLiteral("0")));
    EXPECT_FALSE(nb->Locked);
    const QStringList before = QDir(notes()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    nb->Save(true);
    EXPECT_EQ(QDir(notes()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

// A missing index fails with "<path> file not found", and the notes already in memory are kept.
TEST_F(NoteBookIndex, MissingIndexIsToldAndNotesStay)
{
    makeWork();
    QFile::remove(nb->FileName());
    const core::Result<> loaded = nb->Load(false);
    ASSERT_FALSE(loaded.has_value());
    EXPECT_EQ(loaded.error().message, nb->FileName() + QStringLiteral(" file not found"));
    EXPECT_EQ(nb->NoteCollection()->Count(), 3);
}

// A load that fails half-way, or an index that is not XML, leaves the notes as they were, and
// nothing later writes over the file or packs and removes the folder.
TEST_F(NoteBookIndex, FailedLoadNeverLosesTheFile)
{
    // Five inputs: a bad Locked value in the middle note, a missing Locked attribute, an unclosed
    // root element, text that is not XML, and an empty file.
    const QByteArray broken[] = {
        "<Notebook><Notes><Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"W\"/>"
        "<Note ID=\"X\" ParentID=\"0\" Locked=\"yes\" Caption=\"x\"/><Note ID=\"Y\" ParentID=\"0\" "
        "Locked=\"False\"/></Notes></Notebook>",
        "<Notebook><Notes><Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"W\"/>"
        "<Note ID=\"X\" ParentID=\"0\" Caption=\"no lock\"/></Notes></Notebook>",
        "<Notebook><Notes><Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"W\"/></Notes>",
        "this is not XML at all",
        "",
    };
    for (const QByteArray& bad : broken) {
        makeWork();
        writeFile(nb->FileName(), bad);
        const core::Result<> loaded = nb->Load(false);
        ASSERT_FALSE(loaded.has_value()) << bad.constData();
        // After any of these failures the notebook reports its load as blocked. The Save, Add and
        // Close that follow rely on that, since none of them may touch the file.
        EXPECT_TRUE(nb->IsLoadBlocked());
        EXPECT_EQ(loaded.error().message,
                  QStringLiteral("Specified file ") + nb->FileName() + QStringLiteral("is not notebook file"))
            << bad.constData();
        // The log learns where the file went wrong.
        EXPECT_TRUE(loaded.error().detail.startsWith(nb->FileName() + QStringLiteral(" line ")))
            << loaded.error().detail.toStdString();
        EXPECT_EQ(nb->NoteCollection()->Count(), 3) << bad.constData();
        const QString file = nb->FileName();
        // A note's body lives beside the index as <id>.note, and it must still be there after
        // Close.
        const QString body = QFileInfo(file).path() + QStringLiteral("/") + a->ID + QStringLiteral(".note");
        nb->Save(false);
        nb->Add(QStringLiteral("later"), QStringLiteral("0"));
        nb->Close(); // frees the notes
        EXPECT_EQ(readFile(file), bad);
        EXPECT_FALSE(QFile::exists(notes(QStringLiteral("Work.vrk"))));
        EXPECT_TRUE(QFile::exists(body));
        // Removes the folder so that the next input starts from a fresh makeWork.
        DeleteFolder(QFileInfo(file).path());
    }
}

// Duplicate identifiers do not stop the load: all four notes are kept, and the log names the
// repeated identifier.
TEST_F(NoteBookIndex, DuplicateIdentifiersAreLoggedAndLoad)
{
    nb->setFileName(notes(QStringLiteral("D/D.ntb")));
    writeFile(nb->FileName(),
              "<Notebook><Notes><Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"D\"/>"
              "<Note ID=\"A\" ParentID=\"0\" Locked=\"False\" Caption=\"A\"/>"
              "<Note ID=\"B\" ParentID=\"A\" Locked=\"False\" Caption=\"B\"/>"
              "<Note ID=\"A\" ParentID=\"B\" Locked=\"False\" Caption=\"A again\"/></Notes></Notebook>");
    ASSERT_TRUE(nb->Load(false));
    EXPECT_EQ(nb->NoteCollection()->Count(), 4);
    EXPECT_TRUE(logContains(QStringLiteral("Duplicate note identifier A")));
}

// Look-ups by identifier find the first note in the notes' order that has it, whatever put the
// notes there: a damaged index, notes added, put back in the middle, deleted or all replaced.
TEST_F(NoteBookIndex, LookupsFindTheFirstNoteOfAnIdentifierAfterEveryChange)
{
    nb->setFileName(notes(QStringLiteral("D/D.ntb")));
    writeFile(nb->FileName(),
              "<Notebook><Notes><Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"D\"/>"
              "<Note ID=\"A\" ParentID=\"0\" Locked=\"False\" Caption=\"A1\"/>"
              "<Note ID=\"B\" ParentID=\"A\" Locked=\"False\" Caption=\"B1\"/>"
              "<Note ID=\"A\" ParentID=\"B\" Locked=\"True\" Caption=\"A2\"/></Notes></Notebook>");
    ASSERT_TRUE(nb->Load(false));
    TNoteCollection* notes = nb->NoteCollection();
    // Adds the note at the end through NoteAccess, then moves it to the given position, so
    // look-ups must stay right after a move as well as after an append.
    auto putAt = [&](const char* id, const char* caption, int position) {
        core::notebook::NoteAccess::add(*notes, QString::fromLatin1(id), QStringLiteral("0"), QString::fromLatin1(caption));
        notes->move(notes->Count() - 1, position);
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        // Trace: loaded [0,A1,B1,A2] gives A1. Deleting 0 leaves [A1,B1,A2,A3]. Deleting the first
        // A leaves [B1,A2,A3], giving A2. Then A0 goes to 1 and A5 to 2, and C1 goes first, giving
        // [C1,B1,A0,A5,A2,A3]. Dropping the last note and every A but A2 leaves [C1,B1,A2].
        const char* captionOfA; // what every look-up of "A" finds
    };
    const Step steps[] = {
        {"loaded", [] {}, "A1"},
        {"a third A added at the end", [&] { notes->AddNote(QStringLiteral("A"), QStringLiteral("0"), QStringLiteral("A3")); }, "A1"},
        {"a note before the first A taken out", [&] { notes->Delete(0); }, "A1"},
        {"the first A deleted", [&] { notes->Delete(nb->Find(QStringLiteral("A"))); }, "A2"},
        {"an A put before the others", [&] { putAt("A", "A0", 1); }, "A0"},
        {"an A put after the first", [&] { putAt("A", "A5", 2); }, "A0"},
        {"a new identifier put first", [&] { putAt("C", "C1", 0); }, "A0"},
        {"the last note taken out", [&] { notes->Delete(notes->Count() - 1); }, "A0"},
        {"every A but one deleted", [&] {
             // Walks backwards so that each Delete shifts only positions already visited.
             for (int i = notes->Count() - 1; i >= 0; --i)
                 if (notes->idAt(i) == QStringLiteral("A") && notes->refAt(i)->Caption != QStringLiteral("A2"))
                     notes->Delete(i);
         }, "A2"},
        {"saved and loaded again", [&] {
             // ASSERT in a lambda returning void leaves only the lambda, so a failure is recorded
             // and the step loop still runs its look-ups.
             ASSERT_TRUE(nb->Save(false));
             ASSERT_TRUE(nb->Load(false));
         }, "A2"},
        {"emptied", [&] { nb->Clear(); }, ""},
    };
    for (const Step& step : steps) {
        step.change();
        // The oracle: a walk over the notes from the first.
        for (const QString id : {"0", "A", "B", "C", "none"}) {
            int first = -1;
            // The loop stops at the first match, because the condition checks first < 0.
            for (int i = 0; i < notes->Count() && first < 0; ++i)
                if (notes->idAt(i) == id)
                    first = i;
            EXPECT_EQ(nb->Find(id), first) << step.what << ": " << id.toStdString();
            const core::ObjectRef<TNote> found = nb->NoteRef(id);
            EXPECT_EQ(found.get(), first < 0 ? nullptr : notes->refAt(first).get()) << step.what << ": " << id.toStdString();
        }
        // After Clear no note is named "A", so the expected caption is empty.
        EXPECT_EQ(nb->GetNoteName(QStringLiteral("A")), QString::fromLatin1(step.captionOfA)) << step.what;
    }
}

// \x07 and \x01 cannot appear in XML 1.0 text. They are left out when saving, so the other
// notebook loads the caption as "bellhere".
TEST_F(NoteBookIndex, CharactersXmlCannotHoldAreLeftOutSoTheIndexStillLoads)
{
    nb->NewNotebook(notes(QStringLiteral("C.ntb")));
    nb->Add(QStringLiteral("bell\x07here\x01"), QStringLiteral("0"));
    nb->Save(false);
    TNoteBook other;
    other.setFileName(nb->FileName());
    ASSERT_TRUE(other.Load(false));
    EXPECT_EQ(other.NoteCollection()->refAt(1)->Caption, QStringLiteral("bellhere"));
}

// Assign matches tags by name case-insensitively. A matched tag keeps the child's name and value
// but takes the parent's default ("urgent": 5, default 1). Tags only the child has stay as they
// are. Tags only the parent has are appended with their default as the value and the child's
// identifier as NoteId ("Home": dh, NoteId C).
TEST_F(NoteBookIndex, TagAssignMergesWithoutCopying)
{
    TTagCollection parent;
    parent.ID = QStringLiteral("P");
    parent.AddTag(QStringLiteral("Urgent"), QStringLiteral("9"), QStringLiteral("1"));
    parent.AddTag(QStringLiteral("Home"), QStringLiteral("h"), QStringLiteral("dh"));
    TTagCollection child;
    child.ID = QStringLiteral("C");
    child.AddTag(QStringLiteral("urgent"), QStringLiteral("5"), QStringLiteral("old"));
    child.AddTag(QStringLiteral("Own"), QStringLiteral("o"), QStringLiteral("do"));
    child.Assign(parent);
    ASSERT_EQ(child.Count(), 3);
    EXPECT_EQ(child.at(0)->TagName, QStringLiteral("urgent"));
    EXPECT_EQ(child.at(0)->Value, QStringLiteral("5"));
    EXPECT_EQ(child.at(0)->DefaultValue, QStringLiteral("1"));
    EXPECT_EQ(child.at(1)->Value, QStringLiteral("o"));
    EXPECT_EQ(child.at(2)->TagName, QStringLiteral("Home"));
    EXPECT_EQ(child.at(2)->Value, QStringLiteral("dh"));
    EXPECT_EQ(child.at(2)->NoteId, QStringLiteral("C"));
    EXPECT_TRUE(child.TagExists(QStringLiteral("HOME")));
    EXPECT_EQ(child.GetTag(QStringLiteral("nothing")), nullptr);
}

// An index as the Windows program wrote it: CR LF lines, a date of another locale, a locked note.
TEST_F(NoteBookIndex, IndexWrittenOnWindowsLoads)
{
    nb->setFileName(notes(QStringLiteral("Reise/Reise.ntb")));
    // The file comes from the test data folder and is copied under the layout the notebook
    // expects.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VARDELLE_TEST_DATA_DIR "/notebook/Reise.ntb"), nb->FileName()));
    ASSERT_TRUE(nb->Load(false));
    ASSERT_EQ(nb->NoteCollection()->Count(), 2);
    const core::ObjectRef<TNote> root = nb->NoteCollection()->refAt(0);
    EXPECT_EQ(root->CreationTime, QDateTime(QDate(2026, 12, 12), QTime(13, 23, 44)));
    const core::ObjectRef<TNote> n = nb->NoteCollection()->refAt(1);
    EXPECT_EQ(n->Caption, QStringLiteral("K\u00e4se & Wein"));
    EXPECT_TRUE(n->Locked);
    // This note's date has no time part, so it loads as midnight.
    EXPECT_EQ(n->CreationTime, QDateTime(QDate(2026, 1, 3), QTime(0, 0)));
    EXPECT_EQ(n->PasswordHash, QStringLiteral("+Uc5xPrNMVeI7V6anKAw35E2uiATrAAmds5jPtaZ4fh="));
    ASSERT_EQ(n->TagCollection.Count(), 1);
    EXPECT_EQ(n->TagCollection.at(0)->DefaultValue, QStringLiteral("1"));
    ASSERT_EQ(n->LinkCollection.Count(), 1);
    EXPECT_EQ(n->LinkCollection.at(0)->ChildId, QStringLiteral("0"));
    // A locked note shows the locked image in the tree.
    EXPECT_EQ(nb->NodeImage(n->ID), niLocked);
}

namespace {

// The index as Qt's XML writer lays it out: the independent reference for the index writer.
QByteArray indexByQtWriter(const TNoteCollection& notes)
{
    using core::notebook::xmlText;
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    // Auto-formatting with a two-space indent gives the layout the first test expects byte for
    // byte.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartElement(QStringLiteral("Notebook"));
    w.writeStartElement(QStringLiteral("Notes"));
    for (int i = 0; i < notes.Count(); ++i) {
        const core::ObjectRef<TNote> n = notes.refAt(i);
        w.writeStartElement(QStringLiteral("Note"));
        w.writeAttribute(QStringLiteral("ID"), xmlText(n->ID));
        w.writeAttribute(QStringLiteral("ParentID"), xmlText(n->ParentID));
        w.writeAttribute(QStringLiteral("Locked"), n->Locked ? QStringLiteral("True") : QStringLiteral("False"));
        w.writeAttribute(QStringLiteral("Caption"), xmlText(n->Caption));
        w.writeAttribute(QStringLiteral("Created"),
                         core::dateTimeToText(n->CreationTime.isValid() ? n->CreationTime : core::zeroDateTime()));
        // The check value is written only when it is not empty, matching the single PasswordHash
        // the round-trip test counts.
        if (!n->PasswordHash.isEmpty())
            w.writeAttribute(QStringLiteral("PasswordHash"), xmlText(n->PasswordHash));
        w.writeStartElement(QStringLiteral("Tags"));
        for (int t = 0; t < n->TagCollection.Count(); ++t) {
            w.writeStartElement(QStringLiteral("Tag"));
            w.writeAttribute(QStringLiteral("TagName"), xmlText(n->TagCollection.at(t)->TagName));
            w.writeAttribute(QStringLiteral("TagValue"), xmlText(n->TagCollection.at(t)->Value));
            w.writeAttribute(QStringLiteral("DefValue"), xmlText(n->TagCollection.at(t)->DefaultValue));
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("Links"));
        for (int l = 0; l < n->LinkCollection.Count(); ++l) {
            w.writeStartElement(QStringLiteral("Link"));
            w.writeAttribute(QStringLiteral("ChildId"), xmlText(n->LinkCollection.at(l)->ChildId));
            w.writeAttribute(QStringLiteral("Comment"), xmlText(n->LinkCollection.at(l)->Comment));
            w.writeAttribute(QStringLiteral("ParentId"), xmlText(n->ID));
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeEndElement();
    }
    // writeEndDocument closes every element still open, which here are Notes and Notebook.
    w.writeEndDocument();
    // Leading newlines are stripped and a final newline added, so the reference starts at the
    // Notebook element and ends with a line break, as the expected file in the first test does.
    while (out.startsWith('\n'))
        out.remove(0, 1);
    if (!out.endsWith('\n'))
        out.append('\n');
    return out;
}

} // namespace

// The index writer lays the file out byte for byte as Qt's XML writer does, for every kind of text.
TEST(IndexWriter, SameBytesAsQtsXmlWriter)
{
    const QStringList texts = {
        QString(), QStringLiteral("plain"), QStringLiteral("<a & \"b\" > 'c'>"), QStringLiteral("line\r\nnext\ttab"),
        QString::fromUtf8("K\u00e4se \u65e5\u672c \U0001F600 \u20ac"), QStringLiteral("]]> --> <!--"),
        QString::fromUtf8("ctl\x01\x0b\x0c\x1f end"), QString(QChar(0xD800)) + QStringLiteral("lone"),
        QString(QChar(0xFFFE)) + QChar(0xFFFF) + QStringLiteral("nc"), QStringLiteral("  blanks  "),
        QString::fromUtf8("\u00a0nbsp\u2028ls\u0085nel"),
    };
    // withNotes 0 checks the empty collection as well.
    for (int withNotes = 0; withNotes < 2; ++withNotes) {
        TNoteCollection notes;
        for (int i = 0; withNotes && i < texts.size(); ++i) {
            const QString& t = texts.at(i);
            // AddNote takes the identifier, the parent and the caption, so t is used as both
            // parent and caption.
            const core::ObjectRef<TNote> n = notes.AddNote(QStringLiteral("id") + t, t, t);
            // Each note varies by position. Example: i = 5 gives Locked true, hash t, created
            // 2026-06-02 05:03:04, two tags and no links. i = 4 gives an invalid time, which tests
            // the zero-date fallback.
            n->Locked = i % 2;
            n->PasswordHash = i % 3 ? t : QString();
            n->CreationTime = i % 4 ? QDateTime(QDate(2026, 1 + i, 2), QTime(i, 3, 4)) : QDateTime();
            for (int k = 0; k < i % 3; ++k)
                n->TagCollection.AddTag(t + QString::number(k), t, t);
            for (int k = 0; k < (i + 1) % 3; ++k)
                n->LinkCollection.AddLink(t, n->ID, t + QString::number(k));
        }
        // Both outputs must match exactly, including escapes, dropped characters, indentation and
        // the final newline.
        EXPECT_EQ(core::notebook::writeIndex(notes), indexByQtWriter(notes)) << "with notes: " << withNotes;
    }
}
