// The tag filter: which notes its rows list in each mode, and the bytes of its files.
#include "core/CodePage.h"
#include "core/notebook/TagFilter.h"
#include "core/notebook/TNote.h"

#include <gtest/gtest.h>

using namespace core::notebook;

namespace {

using Rows = QList<TagFilterRow>;

// One parameterised case: name becomes the test's suffix, mode and rows go to filterNotes, and
// expected holds the IDs of the listed notes in the order they must come.
struct FilterCase {
    const char* name;
    TagFilterMode mode;
    Rows rows;
    QStringList expected;
};

class TagFilter : public ::testing::TestWithParam<FilterCase> {
protected:
    // N1 {Status: "Open item", Owner: "ann"}, N2 {Status: "closed"}, N3 {}, N4 {STATUS: "ÄRGER"}
    void SetUp() override
    {
        // The root note "0" has no tags, so it is never listed, yet it still counts among the five
        // notes the progress callback reports.
        notes.AddNote(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("root"));
        const core::ObjectRef<TNote> n1 =
            notes.AddNote(QStringLiteral("N1"), QStringLiteral("0"), QStringLiteral("n1"));
        n1->TagCollection.AddTag(QStringLiteral("Status"), QStringLiteral("Open item"), QString());
        n1->TagCollection.AddTag(QStringLiteral("Owner"), QStringLiteral("ann"), QString());
        notes.AddNote(QStringLiteral("N2"), QStringLiteral("0"), QStringLiteral("n2"))
            ->TagCollection.AddTag(QStringLiteral("Status"), QStringLiteral("closed"), QString());
        notes.AddNote(QStringLiteral("N3"), QStringLiteral("0"), QStringLiteral("n3"));
        // N4 spells the key in capitals and its value with a non-ASCII capital, so the cases check
        // that key and condition both ignore case beyond ASCII.
        notes.AddNote(QStringLiteral("N4"), QStringLiteral("0"), QStringLiteral("n4"))
            ->TagCollection.AddTag(QStringLiteral("STATUS"), QStringLiteral("\u00c4RGER"), QString());
    }
    TNoteCollection notes;
};

TEST_P(TagFilter, ListsTheNotesWhoseTagsHold)
{
    const FilterCase& c = GetParam();
    QList<int> positions;
    // The callback receives the index of each note as the filter walks the collection.
    const QList<NoteHeading> listed = filterNotes(notes, c.rows, c.mode, [&](int i) { positions << i; });
    QStringList ids;
    for (const NoteHeading& n : listed) {
        ids << n.ID;
        EXPECT_EQ(n.Caption, n.ID.toLower()) << "each listed note with its own caption";
    }
    EXPECT_EQ(ids, c.expected);
    // Positions 0 to 4 in order, whatever the mode or result: every note, root included, is
    // visited once.
    EXPECT_EQ(positions, (QList<int>{0, 1, 2, 3, 4}));
}

// A row with neither tag nor condition; the three EmptyFilter cases show it lists nothing in any
// mode.
const TagFilterRow kEmptyRow{QString(), QString()};

// In And and Or a row holds when the note has the tag, with the key compared ignoring case, and
// its value contains the condition ignoring case: "status"/"OPEN" holds for N1's "Open item" but
// not for "closed" or "ÄRGER". TagExists needs only the key, so N3 alone drops out.
INSTANTIATE_TEST_SUITE_P(
    TagFilter, TagFilter,
    ::testing::Values(
        FilterCase{"AndOneRowAnyCase", TagFilterMode::And, {{"status", "OPEN"}}, {"N1"}},
        FilterCase{"OrOneRowAnyCase", TagFilterMode::Or, {{"status", "OPEN"}}, {"N1"}},
        FilterCase{"ExistsOneRow", TagFilterMode::TagExists, {{"status", "OPEN"}}, {"N1", "N2", "N4"}},
        FilterCase{"AndEmptyConditionNeverHolds", TagFilterMode::And, {{"Status", ""}}, {}},
        FilterCase{"OrEmptyConditionNeverHolds", TagFilterMode::Or, {{"Status", ""}}, {}},
        FilterCase{"AndTwoRows", TagFilterMode::And, {{"Status", "open"}, {"Owner", "an"}}, {"N1"}},
        FilterCase{"AndAMissingTagFails", TagFilterMode::And, {{"Status", "c"}, {"Owner", "a"}}, {}},
        FilterCase{"OrSameTagTwice", TagFilterMode::Or, {{"Status", "ope"}, {"Status", "clo"}}, {"N1", "N2"}},
        FilterCase{"AndSameTagTwiceEachWithItsCondition", TagFilterMode::And, {{"Status", "ope"}, {"Status", "item"}},
                   {"N1"}},
        FilterCase{"ExistsIgnoresConditions", TagFilterMode::TagExists, {{"Owner", "x"}}, {"N1"}},
        FilterCase{"LocaleUpperCase", TagFilterMode::And, {{"Status", "\u00e4rg"}}, {"N4"}},
        FilterCase{"EmptyFilterAnd", TagFilterMode::And, {kEmptyRow}, {}},
        FilterCase{"EmptyFilterOr", TagFilterMode::Or, {kEmptyRow}, {}},
        FilterCase{"EmptyFilterExists", TagFilterMode::TagExists, {kEmptyRow}, {}},
        FilterCase{"NoRowsAtAll", TagFilterMode::And, {}, {}}),
    [](const ::testing::TestParamInfo<FilterCase>& test) { return std::string(test.param.name); });

// Writing drops rows with an empty or blank tag, still writes a line ending in a comma for an
// empty condition, and ends each line in CRLF; reading ends the tag at the first comma, so "a,b"
// comes back whole.
TEST(TagFilterFile, RowsAreWrittenAsLinesAndReadBack)
{
    const Rows rows{{"Status", "a,b"}, {"Owner", ""}, {"", ""}, {" ", " "}};
    const QByteArray bytes = filterFileBytes(rows);
    EXPECT_EQ(bytes, QByteArray("Status,a,b\r\nOwner,\r\n"));
    EXPECT_EQ(parseFilterFile(bytes), (Rows{{"Status", "a,b"}, {"Owner", ""}}));
}

TEST(TagFilterFile, LinesWithoutACommaAreSkipped)
{
    // A line with no comma is skipped, an empty tag before a comma is kept, a bare LF also ends a
    // line, and a last line with no line end still counts.
    EXPECT_EQ(parseFilterFile("junk\r\nK,v\r\n\r\n,x\nLast,no end"),
              (Rows{{"K", "v"}, {"", "x"}, {"Last", "no end"}}));
    EXPECT_TRUE(parseFilterFile(QByteArray()).isEmpty());
}

TEST(TagFilterFile, FilesWrittenInTheLegacyCodePageAreRead)
{
    // "Käse,grün" as written in windows-1252.
    EXPECT_EQ(parseFilterFile("K\xe4se,gr\xfcn\r\n"), (Rows{{"K\u00e4se", "gr\u00fcn"}}));
    // Writing always gives UTF-8, while reading also takes the legacy code page above.
    EXPECT_EQ(filterFileBytes({{"K\u00e4se", "gr\u00fcn"}}), QByteArray("K\xc3\xa4se,gr\xc3\xbcn\r\n"));
}

} // namespace
