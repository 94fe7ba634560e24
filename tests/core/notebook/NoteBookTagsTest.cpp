// Handing tags down to the notes below a note, and the notebook's list of tag names.
#include "NotebookFixture.h"

using namespace notebook_test;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

// "Name=Value/Default" for every tag of the note, in order, joined by "; ".
QString tagsOf(const core::ObjectRef<TNote>& note)
{
    // Collects one entry per tag in collection order. A note without tags gives an empty string,
    // which the tests compare with QString().
    QStringList parts;
    for (int i = 0; i < note->TagCollection.Count(); ++i) {
        const TTag* t = note->TagCollection.at(i);
        // An empty value leaves nothing between '=' and '/'. So "Status=/open" reads as value
        // empty, default "open".
        parts << t->TagName + QLatin1Char('=') + t->Value + QLatin1Char('/') + t->DefaultValue;
    }
    return parts.join(QStringLiteral("; "));
}

} // namespace

// The fields p, c1, c2, g and s stay null until makeTree runs, so each test calls it first.
class NoteBookTags : public NotebookTest {
protected:
    // root - P - C1 - G
    //          \ C2
    //      - S (a sibling of P)
    void makeTree()
    {
        nb->NewNotebook(notes(QStringLiteral("Tags/Tags.ntb")));
        auto* notes = nb->NoteCollection();
        // The first argument is the note's identifier and the second its parent's. Notes go in as
        // P, C1, S, G, C2, so the subtree of P is not contiguous in the collection and the
        // hand-down must follow parent links rather than positions.
        p = notes->AddNote(QStringLiteral("P"), QStringLiteral("0"), QStringLiteral("P"));
        c1 = notes->AddNote(QStringLiteral("C1"), QStringLiteral("P"), QStringLiteral("C1"));
        s = notes->AddNote(QStringLiteral("S"), QStringLiteral("0"), QStringLiteral("S"));
        g = notes->AddNote(QStringLiteral("G"), QStringLiteral("C1"), QStringLiteral("G"));
        c2 = notes->AddNote(QStringLiteral("C2"), QStringLiteral("P"), QStringLiteral("C2"));
        // Saves once so the index file exists and a later readFile can compare it before and after
        // a call.
        nb->Save(false);
    }
    // The first note of the collection is the root that NewNotebook created.
    core::ObjectRef<TNote> root() const { return nb->NoteCollection()->refAt(0); }
    core::ObjectRef<TNote> p, c1, c2, g, s;
};

TEST_F(NoteBookTags, HandDownReachesEveryDescendantAndWritesNothing)
{
    makeTree();
    p->TagCollection.AddTag(QStringLiteral("Status"), QString(), QStringLiteral("open"));
    p->TagCollection.AddTag(QStringLiteral("Owner"), QStringLiteral("me"), QStringLiteral("ann"));
    // C1 already holds the tag P hands down, spelled in upper case, so the expectations below show
    // that names are matched regardless of case.
    c1->TagCollection.AddTag(QStringLiteral("STATUS"), QStringLiteral("done"), QStringLiteral("old"));
    g->TagCollection.AddTag(QStringLiteral("Own"), QStringLiteral("x"), QStringLiteral("y"));
    // Snapshot of the index, so the last check can prove the hand-down left the file byte for byte
    // as it was.
    const QByteArray before = readFile(nb->FileName());

    nb->SaveTags(QStringLiteral("P"), true);

    // The source note's own tags are left untouched.
    EXPECT_EQ(tagsOf(p), QStringLiteral("Status=/open; Owner=me/ann"));
    // An existing tag keeps its own value and spelling and takes the new default.
    EXPECT_EQ(tagsOf(c1), QStringLiteral("STATUS=done/open; Owner=ann/ann"));
    // A tag the grandchild lacked starts with its parent's default value.
    EXPECT_EQ(tagsOf(g), QStringLiteral("Own=x/y; STATUS=open/open; Owner=ann/ann"));
    EXPECT_EQ(tagsOf(c2), QStringLiteral("Status=open/open; Owner=ann/ann"));
    // An added tag records the note that received it, not the note it came from.
    EXPECT_EQ(g->TagCollection.at(1)->NoteId, QStringLiteral("G"));
    EXPECT_EQ(tagsOf(s), QString());
    EXPECT_EQ(tagsOf(root()), QString());
    EXPECT_EQ(readFile(nb->FileName()), before);
}

// Every descendant of the root, G included, gets the value "work", the root's default, while the
// root keeps its value "r".
TEST_F(NoteBookTags, HandDownFromTheRootGivesEveryNoteTheRootsTags)
{
    makeTree();
    root()->TagCollection.AddTag(QStringLiteral("Book"), QStringLiteral("r"), QStringLiteral("work"));
    nb->SaveTags(QStringLiteral("0"), true);
    EXPECT_EQ(tagsOf(root()), QStringLiteral("Book=r/work"));
    for (const core::ObjectRef<TNote>& n : {p, c1, c2, g, s})
        EXPECT_EQ(tagsOf(n), QStringLiteral("Book=work/work")) << n->ID.toStdString();
}

// With the flag off, the children stay bare, but P's tag still reaches the saved index under the
// attribute names TagName, TagValue and DefValue.
TEST_F(NoteBookTags, WithoutHandDownOnlyTheIndexIsWritten)
{
    makeTree();
    p->TagCollection.AddTag(QStringLiteral("Status"), QStringLiteral("v"), QStringLiteral("open"));
    nb->SaveTags(QStringLiteral("P"), false);
    EXPECT_EQ(tagsOf(c1), QString());
    EXPECT_EQ(tagsOf(c2), QString());
    const QByteArray index = readFile(nb->FileName());
    EXPECT_TRUE(index.contains("TagName=\"Status\" TagValue=\"v\" DefValue=\"open\"")) << index.constData();
}

// An identifier with no note hands nothing down, although P holds a tag.
TEST_F(NoteBookTags, HandDownFromAnUnknownNoteChangesNothing)
{
    makeTree();
    p->TagCollection.AddTag(QStringLiteral("Status"), QString(), QStringLiteral("open"));
    nb->SaveTags(QStringLiteral("NOSUCHNOTE"), true);
    for (const core::ObjectRef<TNote>& n : {c1, c2, g, s})
        EXPECT_EQ(tagsOf(n), QString());
}

// The index places a second note "A" under B and a parent cycle X–Y apart from the root. Both
// hand-downs below must return.
TEST_F(NoteBookTags, DuplicateIdentifiersAndCyclesEndTheHandDown)
{
    nb->setFileName(notes(QStringLiteral("T/T.ntb")));
    writeFile(nb->FileName(),
              "<Notebook><Notes>"
              "<Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"T\"/>"
              "<Note ID=\"A\" ParentID=\"0\" Locked=\"False\" Caption=\"A\">"
              "<Tags><Tag TagName=\"K\" TagValue=\"a\" DefValue=\"d\"/></Tags></Note>"
              "<Note ID=\"B\" ParentID=\"A\" Locked=\"False\" Caption=\"B\"/>"
              "<Note ID=\"A\" ParentID=\"B\" Locked=\"False\" Caption=\"A again\"/>"
              "<Note ID=\"X\" ParentID=\"Y\" Locked=\"False\" Caption=\"X\"/>"
              "<Note ID=\"Y\" ParentID=\"X\" Locked=\"False\" Caption=\"Y\"/>"
              "</Notes></Notebook>");
    ASSERT_TRUE(nb->Load(false));
    nb->SaveTags(QStringLiteral("0"), true);
    // X and Y carry no tags. This call only has to finish despite the cycle.
    nb->SaveTags(QStringLiteral("X"), true);
    // Collection positions follow the file: 0 root, 1 A, 2 B, 3 the second A, 4 X, 5 Y.
    const TNoteCollection& all = *nb->NoteCollection();
    // B's value "d" is the first A's default.
    EXPECT_EQ(tagsOf(all.refAt(2)), QStringLiteral("K=d/d")); // B, below the first A
    EXPECT_EQ(tagsOf(all.refAt(3)), QString());              // the second A is never reached
}

// name becomes the suffix of the generated test name; tagsPerNote lists the tag names for each
// note made.
struct TagListCase {
    const char* name;
    QList<QStringList> tagsPerNote;
    QStringList expected; // upper-cased, in order
};

class TagList : public NotebookTest, public ::testing::WithParamInterface<TagListCase> {};

TEST_P(TagList, SortedAndEachNameOnceWhateverItsCase)
{
    const TagListCase& c = GetParam();
    nb->NewNotebook(notes(QStringLiteral("L/L.ntb")));
    // Notes get the identifiers "1", "2", … and all sit under the root.
    int n = 0;
    for (const QStringList& tags : c.tagsPerNote) {
        const core::ObjectRef<TNote> note =
            nb->NoteCollection()->AddNote(QString::number(++n), QStringLiteral("0"), QStringLiteral("n"));
        for (const QString& t : tags)
            note->TagCollection.AddTag(t, QString(), QString());
    }
    // The "left over" entry appears in no expected list, so FillTagList must replace the list's
    // contents rather than append to them.
    QStringList list{QStringLiteral("left over")};
    nb->FillTagList(list);
    // Upper-casing before comparing leaves open which spelling of a name that differs only in case
    // is kept.
    QStringList upper;
    for (const QString& s : list)
        upper << s.toUpper();
    EXPECT_EQ(upper, c.expected);
}

// In AcrossNotes, "Ärger" sorts between "A" and "B", so the order is not raw code point order,
// where Ä would follow Z.
INSTANTIATE_TEST_SUITE_P(
    NoteBookTags, TagList,
    ::testing::Values(
        TagListCase{"NoTags", {{}, {}}, {}},
        TagListCase{"CaseVariants",
                    {{QStringLiteral("Urgent"), QStringLiteral("urgent")}, {QStringLiteral("Home"), QStringLiteral("home")}},
                    {QStringLiteral("HOME"), QStringLiteral("URGENT")}},
        TagListCase{"AcrossNotes",
                    {{QStringLiteral("b"), QStringLiteral("C")}, {QStringLiteral("a"), QStringLiteral("B")},
                     {QStringLiteral("Ärger"), QStringLiteral("ärger"), QStringLiteral("Zeit")}},
                    {QStringLiteral("A"), QStringLiteral("ÄRGER"), QStringLiteral("B"), QStringLiteral("C"),
                     QStringLiteral("ZEIT")}}),
    [](const ::testing::TestParamInfo<TagListCase>& test) { return std::string(test.param.name); });
