// The text search over a prepared notebook: which notes are hits, in which order, what a hit
// carries, the progress bar, unreadable and locked bodies, and nothing left on disk.
#include "tests/core/notebook/NotebookFixture.h"

#include "core/notebook/TextSearch.h"
#include "core/UserPrompts.h"

#include <thread>

#include "core/crypto/HCMngr.h"

#include <QDirIterator>

using namespace notebook_test;

namespace {

QByteArray rtf(const QByteArray& text)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + text + "\\par}";
}

// The notebook every case searches: captions and bodies chosen so that each case tells the
// body test, the caption test and the wildcard rules apart.
class Search : public NotebookTest {
protected:
    void SetUp() override
    {
        NotebookTest::SetUp();
        hashes.SetStoredClassName(QStringLiteral("THash_RipeMD256"));
        ciphers.SetStoredClassName(QStringLiteral("TCipher_Blowfish"));
        ciphers.SetMode(cmCTS);
        ciphers.SetHashManager(&hashes);
        nb->HashManager = &hashes;
        nb->CryptManager = &ciphers;
        nb->NewNotebook(notes(QStringLiteral("Work/Work.ntb")));
        add("A", QStringLiteral("Alpha"), rtf("ABC at the start"));
        add("B", QStringLiteral("Ends with aBc"), rtf("nothing here"));
        add("C", QStringLiteral("abc"), rtf("xx {\\b abc} yy"));
        add("E", QStringLiteral("Locked abc"), rtf("hidden word"));
        add("F", QStringLiteral("Plain"), rtf("the end abc"));
        add("G", QStringLiteral("Twin"), rtf("first twin \\u1046? body"));
        add("H", QStringLiteral("Twin"), rtf("second twin"));
        add("D", QStringLiteral("abc too"), QByteArray()); // never edited: no body file
        nb->EncryptNote(ids.value("E"), QStringLiteral("pw"));
        nb->Save(false);
    }

    void add(const char* key, const QString& caption, const QByteArray& body)
    {
        const core::ObjectRef<TNote> note = nb->NoteRef(nb->Add(caption, QStringLiteral("0")));
        ids.insert(key, note->ID);
        keys.insert(note->ID, key);
        if (!body.isEmpty())
            writeBody(note->ID, body);
    }

    // The hits of the last search as the keys of their notes, in their order.
    QString hitKeys() const
    {
        QString out;
        TNoteCollection* found = nb->FoundNotesCollection();
        for (int i = 0; i < found->Count(); ++i)
            out += keys.value(found->idAt(i), QStringLiteral("?"));
        return out;
    }

    THashManager hashes;
    TCipherManager ciphers;
    QHash<QString, QString> ids;  // key -> note ID
    QHash<QString, QString> keys; // note ID -> key
};

struct Case {
    const char* text;
    bool wild;
    const char* hits; // keys of the expected hits, in notebook order
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << '"' << c.text << '"' << (c.wild ? " wild" : "");
}

class SearchCases : public Search, public ::testing::WithParamInterface<Case> {};

TEST_P(SearchCases, FindsTheExpectedNotesInNotebookOrder)
{
    const Case& c = GetParam();
    nb->FindText(QString::fromUtf8(c.text), nullptr, c.wild);
    EXPECT_EQ(hitKeys(), QString::fromLatin1(c.hits)) << c.text << (c.wild ? " (wildcards)" : "");
}

INSTANTIATE_TEST_SUITE_P(Table, SearchCases,
    ::testing::Values(
        // Body or caption, letter case ignored, each note once; D has no body file and is never found.
        Case{"abc", false, "ABCEF"},
        Case{"ALPHA", false, "A"},
        Case{"Abc At", false, "A"},
        // A locked note's body is never deciphered for the search.
        Case{"hidden", false, ""},
        Case{"zzz", false, ""},
        // Text beyond Latin-1 in the body.
        Case{"\xd0\x96", false, "G"},
        Case{"twin", false, "GH"},
        // Wildcards match the whole body text (which ends with CR LF) or the whole caption.
        Case{"*abc*", true, "ABCEF"},
        Case{"abc*", true, "AC"},
        Case{"*abc", true, "BCE"},
        Case{"*abc??", true, "F"},
        Case{"*ABC?", true, ""},
        Case{"a?c", true, "C"},
        Case{"*", true, "ABCEFGH"},
        Case{"**end**", true, "BF"},
        Case{"*end* ", true, ""},
        Case{"*the end*", true, "F"},
        Case{"alpha", true, "A"},
        Case{"alph", true, ""}));

TEST_F(Search, HitsAreLightCopiesReplacedByTheNextSearch)
{
    const core::ObjectRef<TNote> original = nb->NoteRef(ids.value("A"));
    original->TagCollection.AddTag(QStringLiteral("Urgent"), QStringLiteral("1"), QStringLiteral("0"));
    nb->FindText(QStringLiteral("alpha"), nullptr, false);
    ASSERT_EQ(nb->FoundNotesCollection()->Count(), 1);
    const core::ObjectRef<TNote> hit = nb->FoundNotesCollection()->refAt(0);
    EXPECT_NE(hit.get(), original.get());
    EXPECT_EQ(hit->ID, original->ID);
    EXPECT_EQ(hit->Caption, QStringLiteral("Alpha"));
    EXPECT_TRUE(hit->ParentID.isEmpty());
    EXPECT_EQ(hit->TagCollection.Count(), 0);
    EXPECT_EQ(hit->LinkCollection.Count(), 0);
    EXPECT_FALSE(hit->Locked);
    EXPECT_FALSE(hit->CreationTime.isValid());

    // The copy does not follow the note.
    original->Caption = QStringLiteral("Renamed");
    EXPECT_EQ(nb->FoundNotesCollection()->refAt(0)->Caption, QStringLiteral("Alpha"));

    // The next search starts from an empty list, also when it finds nothing.
    nb->FindText(QStringLiteral("twin"), nullptr, false);
    EXPECT_EQ(hitKeys(), QStringLiteral("GH"));
    nb->FindText(QStringLiteral("no such text"), nullptr, false);
    EXPECT_EQ(nb->FoundNotesCollection()->Count(), 0);
}

TEST_F(Search, LockedNoteIsFoundByItsCaptionOnly)
{
    const QString e = ids.value("E");
    ASSERT_TRUE(nb->NoteRef(e)->Locked);
    ASSERT_FALSE(testing_support::readFile(nb->GetFilePath(e)).contains("hidden word"));
    nb->FindText(QStringLiteral("locked"), nullptr, false);
    EXPECT_EQ(hitKeys(), QStringLiteral("E"));
    nb->FindText(QStringLiteral("hidden word"), nullptr, false);
    EXPECT_EQ(hitKeys(), QString());
}

// What a progress bar would show: its range and its last value.
struct Bar : core::Progress {
    int minimum = 0;
    int maximum = 100;
    int value = 0;
    void setRange(int min, int max) override
    {
        minimum = min;
        maximum = max;
    }
    void setValue(int v) override { value = v; }
};

TEST_F(Search, ProgressBarEndsAtTheLastNoteWithABodyFile)
{
    Bar bar;
    bar.value = 77;
    nb->FindText(QStringLiteral("abc"), &bar, false);
    const int count = nb->NoteCollection()->Count();
    EXPECT_EQ(bar.minimum, 0);
    EXPECT_EQ(bar.maximum, count - 1);
    // D, the last note, has no body file: the bar stands at H, the note before it.
    EXPECT_EQ(nb->NoteCollection()->idAt(count - 1), ids.value("D"));
    EXPECT_EQ(bar.value, count - 2);

    // Without hits the bar still ends where the walk ended.
    nb->FindText(QStringLiteral("no such text"), &bar, true);
    EXPECT_EQ(bar.value, count - 2);
}

TEST_F(Search, EmptyNotebookLeavesTheBarAtZero)
{
    TNoteBook empty;
    Bar bar;
    bar.maximum = 10;
    bar.value = 5;
    empty.FindText(QStringLiteral("abc"), &bar, false);
    EXPECT_EQ(bar.value, 0);
    EXPECT_EQ(empty.FoundNotesCollection()->Count(), 0);
}

TEST_F(Search, BodyThatCannotBeReadIsLoggedAndTheSearchGoesOn)
{
    // A folder in the place of C's body file: it exists, but cannot be read as a file.
    const QString path = nb->GetFilePath(ids.value("C"));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));
    nb->FindText(QStringLiteral("abc"), nullptr, false);
    EXPECT_EQ(hitKeys(), QStringLiteral("ABCEF")); // C still found by its caption
    EXPECT_TRUE(logContains(QStringLiteral("Search: cannot read"))) << logLines().join('\n').toStdString();
    nb->FindText(QStringLiteral("xx abc"), nullptr, false);
    EXPECT_EQ(hitKeys(), QString()); // its body could not be searched
}

TEST_F(Search, NothingIsWrittenToDiskWhileSearching)
{
    QStringList before;
    QDirIterator it(m_dir.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        before << it.next();
    nb->FindText(QStringLiteral("*"), nullptr, true);
    nb->FindText(QStringLiteral("abc"), nullptr, false);
    QStringList after;
    QDirIterator again(m_dir.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                       QDirIterator::Subdirectories);
    while (again.hasNext())
        after << again.next();
    before.sort();
    after.sort();
    EXPECT_EQ(after, before);
}

TEST_F(Search, LongParagraphsBreakAtFiveHundredCharacters)
{
    // 600 characters in one paragraph: the search sees two lines, broken between words.
    QByteArray words;
    while (words.size() < 600)
        words += "word ";
    const QString text = TNoteBook::SearchText(rtf(words.trimmed()));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3) << text.toStdString(); // two lines and the empty rest after the last CR LF
    EXPECT_LE(lines[0].size(), 500);
    EXPECT_EQ(lines[2], QString());
    EXPECT_EQ(TNoteBook::SearchText("not rtf at all"), QStringLiteral("\r\n"));
}

} // namespace

// The search's work list can be searched on any thread: its progress moves note by note, and a
// cancelled search stops at once.
TEST_F(Search, SearchOverAListMovesItsProgressAndStopsWhenCancelled)
{
    TNoteBook own;
    own.NewNotebook(notes(QStringLiteral("Own/Own.ntb")));
    const core::ObjectRef<TNote> one = own.NoteRef(own.Add(QStringLiteral("one"), QStringLiteral("0")));
    const core::ObjectRef<TNote> two = own.NoteRef(own.Add(QStringLiteral("two"), QStringLiteral("0")));
    testing_support::writeFile(own.GetFilePath(one->ID), "{\\rtf1 apple}");
    testing_support::writeFile(own.GetFilePath(two->ID), "{\\rtf1 pear}");
    const std::vector<core::notebook::SearchNote> list = core::notebook::searchList(own);
    ASSERT_EQ(list.size(), 3u);

    core::notebook::SearchControl control;
    QStringList problems;
    std::vector<int> hits;
    std::thread worker([&] { hits = core::notebook::searchNotes(list, QStringLiteral("APPLE"), false, &control, &problems); });
    worker.join();
    EXPECT_EQ(hits, std::vector<int>({1}));
    EXPECT_EQ(control.position.load(), 2);
    EXPECT_TRUE(problems.isEmpty());

    core::notebook::SearchControl cancelled;
    cancelled.cancelled = true;
    EXPECT_TRUE(core::notebook::searchNotes(list, QStringLiteral("apple"), false, &cancelled, &problems).empty());
    EXPECT_EQ(cancelled.position.load(), -1);
}
