// The notebook tree: building it from the notes, images, adding, deleting and finding notes.
#include "NotebookFixture.h"

#include <QSignalSpy>
#include <QTreeWidgetItemIterator>

using namespace notebook_test;
using testing_support::readFile;
using testing_support::writeFile;

class NoteBookTree : public NotebookTest {
protected:
    static std::pair<int, int> images(const QTreeWidgetItem* item)
    {
        return {NodeImage(item), NodeSelectedImage(item)};
    }
    void loadIndex(const QByteArray& notesXml)
    {
        nb->setFileName(notes(QStringLiteral("T/T.ntb")));
        writeFile(nb->FileName(), "<Notebook><Notes>" + notesXml + "</Notes></Notebook>");
        ASSERT_TRUE(nb->Load(false));
    }
    int nodeCount() const
    {
        int n = 0;
        for (QTreeWidgetItemIterator it(tree.get()); *it; ++it)
            ++n;
        return n;
    }
};

TEST_F(NoteBookTree, LoadBuildsTheTreeWithImages)
{
    for (bool lockA : {false, true}) {
        const QByteArray locked = lockA ? "True" : "False";
        loadIndex("<Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"T\"/>"
                  "<Note ID=\"A\" ParentID=\"0\" Locked=\"" + locked + "\" Caption=\"A\"/>"
                  "<Note ID=\"B\" ParentID=\"A\" Locked=\"False\" Caption=\"B\"/>"
                  "<Note ID=\"C\" ParentID=\"0\" Locked=\"False\" Caption=\"C\"/>");
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        EXPECT_EQ(root->text(0), QStringLiteral("T"));
        EXPECT_EQ(images(root), std::make_pair(3, 3));
        ASSERT_EQ(root->childCount(), 2);
        QTreeWidgetItem* itemA = root->child(0);
        EXPECT_EQ(itemA->text(0), QStringLiteral("A"));
        EXPECT_EQ(images(itemA), lockA ? std::make_pair(4, 4) : std::make_pair(0, 1));
        EXPECT_EQ(NodeData(itemA).Locked, lockA);
        EXPECT_EQ(NodeData(itemA).ParentID, QStringLiteral("0"));
        EXPECT_EQ(images(itemA->child(0)), std::make_pair(2, 2));
        EXPECT_EQ(root->child(1)->text(0), QStringLiteral("C"));
        // The last note is selected.
        EXPECT_EQ(nb->GetNote(tree->currentItem()), QStringLiteral("C"));
    }
}

TEST_F(NoteBookTree, LockedNotebookShowsItsLockOnTheRoot)
{
    nb->Locked = true;
    loadIndex("<Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"T\"/>");
    EXPECT_EQ(images(tree->topLevelItem(0)), std::make_pair(4, 4));
    EXPECT_TRUE(NodeData(tree->topLevelItem(0)).Locked);
}

// A root note locked on its own (the notebook is not) must show as locked, or its enciphered
// file would be opened as a plain note and could never be unlocked again.
TEST_F(NoteBookTree, LockedRootNoteShowsItsLockOnTheRoot)
{
    loadIndex("<Note ID=\"0\" ParentID=\"0\" Locked=\"True\" PasswordHash=\"x\" Caption=\"T\"/>"
              "<Note ID=\"A\" ParentID=\"0\" Locked=\"False\" Caption=\"A\"/>");
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(images(root), std::make_pair(4, 4));
    EXPECT_TRUE(NodeData(root).Locked);

    // Images follow the node's data when it changes.
    TNode data = NodeData(root);
    data.Locked = false;
    SetNodeData(root, data);
    nb->UpdateNodeImages(root);
    EXPECT_EQ(images(root), std::make_pair(3, 3));
    QTreeWidgetItem* child = root->child(0);
    data = NodeData(child);
    data.Locked = true;
    SetNodeData(child, data);
    nb->UpdateNodeImages(child);
    EXPECT_EQ(images(child), std::make_pair(4, 4));
    data.Locked = false;
    SetNodeData(child, data);
    nb->UpdateNodeImages(child);
    EXPECT_EQ(images(child), std::make_pair(2, 2));
}

TEST_F(NoteBookTree, OrphanStaysInTheCollectionWithoutANode)
{
    loadIndex("<Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"T\"/>"
              "<Note ID=\"O\" ParentID=\"gone\" Locked=\"False\" Caption=\"orphan\"/>");
    EXPECT_EQ(nb->NoteCollection()->Count(), 2);
    EXPECT_EQ(nb->GetNode(QStringLiteral("O")), nullptr);
    EXPECT_FALSE(nb->GoToNote(QStringLiteral("O")));
    TNote* n = nb->Add(QStringLiteral("under orphan"), QStringLiteral("O"));
    EXPECT_EQ(nb->GetNode(n->ID), nullptr);
    EXPECT_TRUE(readFile(nb->FileName()).contains(n->ID.toUtf8())) << "the new note is saved all the same";
}

// Duplicate identifiers and cycles of parents, from outside files, must not hang or crash.
TEST_F(NoteBookTree, DuplicateIdentifiersAndCyclesEndTheWalk)
{
    loadIndex("<Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"T\"/>"
              "<Note ID=\"A\" ParentID=\"0\" Locked=\"False\" Caption=\"A\"/>"
              "<Note ID=\"B\" ParentID=\"A\" Locked=\"False\" Caption=\"B\"/>"
              "<Note ID=\"A\" ParentID=\"B\" Locked=\"False\" Caption=\"A again\"/>"
              "<Note ID=\"0\" ParentID=\"A\" Locked=\"False\" Caption=\"second root\"/>"
              "<Note ID=\"X\" ParentID=\"Y\" Locked=\"False\" Caption=\"X\"/>"
              "<Note ID=\"Y\" ParentID=\"X\" Locked=\"False\" Caption=\"Y\"/>");
    EXPECT_EQ(nodeCount(), 3); // root, A, B
    EXPECT_TRUE(nb->GoToNote(QStringLiteral("B")));
    nb->DeleteNote(QStringLiteral("A"));
    EXPECT_EQ(nodeCount(), 1);
    EXPECT_EQ(nb->Find(QStringLiteral("B")), -1);
}

TEST_F(NoteBookTree, AddHandsDownTheParentsTagsExceptFromTheRoot)
{
    makeWork();
    a->TagCollection.AddTag(QStringLiteral("Urgent"), QStringLiteral("9"), QStringLiteral("1"));
    nb->NoteCollection()->at(0)->TagCollection.AddTag(QStringLiteral("RootTag"), QStringLiteral("r"),
                                                      QStringLiteral("dr"));
    TNote* underA = nb->Add(QStringLiteral("under A"), a->ID);
    ASSERT_EQ(underA->TagCollection.Count(), 1);
    EXPECT_EQ(underA->TagCollection.at(0)->TagName, QStringLiteral("Urgent"));
    EXPECT_EQ(underA->TagCollection.at(0)->Value, QStringLiteral("1"));
    EXPECT_EQ(underA->TagCollection.at(0)->NoteId, underA->ID);
    TNote* underRoot = nb->Add(QStringLiteral("under root"), QStringLiteral("0"));
    EXPECT_EQ(underRoot->TagCollection.Count(), 0);
    EXPECT_EQ(underRoot->ID.size(), 32);
    const QByteArray index = readFile(nb->FileName());
    EXPECT_TRUE(index.contains(underA->ID.toUtf8()));
    EXPECT_TRUE(index.contains(underRoot->ID.toUtf8()));
}

TEST_F(NoteBookTree, AddPlacesTheNodeUnderTheSelectionOrFindsTheParent)
{
    makeWork();
    QTreeWidgetItem* root = nb->GetRootNode();
    // The parent is not selected: it is searched for; the root keeps its images.
    nb->GoToNote(b->ID);
    TNote* c = nb->Add(QStringLiteral("C"), QStringLiteral("0"));
    QTreeWidgetItem* itemC = nb->GetNode(c->ID);
    ASSERT_NE(itemC, nullptr);
    EXPECT_EQ(itemC->parent(), root);
    EXPECT_EQ(root->child(root->childCount() - 1), itemC);
    EXPECT_EQ(tree->currentItem(), itemC);
    EXPECT_EQ(images(root), std::make_pair(3, 3));
    EXPECT_EQ(images(itemC), std::make_pair(2, 2));
    // Under the selected leaf C: C turns into a parent.
    TNote* d = nb->Add(QStringLiteral("D"), c->ID);
    EXPECT_EQ(nb->GetNode(d->ID)->parent(), itemC);
    EXPECT_EQ(images(itemC), std::make_pair(0, 1));
    EXPECT_EQ(NodeData(nb->GetNode(d->ID)).ParentID, c->ID);
}

TEST_F(NoteBookTree, DeleteNoteRemovesTheSubtreeAndItsFilesButDoesNotSave)
{
    makeWork();
    TNote* c = nb->Add(QStringLiteral("C"), b->ID);
    TNote* d = nb->Add(QStringLiteral("D"), c->ID);
    writeBody(c->ID, "c");
    writeBody(d->ID, "d");
    TNote* keep = nb->Add(QStringLiteral("Keep"), QStringLiteral("0"));
    writeBody(keep->ID, "k");
    const QByteArray indexBefore = readFile(nb->FileName());
    const QStringList ids = {a->ID, b->ID, c->ID, d->ID};
    const QStringList paths = {nb->GetFilePath(a->ID), nb->GetFilePath(b->ID), nb->GetFilePath(c->ID),
                               nb->GetFilePath(d->ID)};

    QStringList selections;
    QObject::connect(tree.get(), &QTreeWidget::currentItemChanged,
                     [&](QTreeWidgetItem* cur, QTreeWidgetItem*) { selections.append(nb->GetNote(cur)); });
    nb->DeleteNote(a->ID);

    EXPECT_EQ(nb->NoteCollection()->Count(), 2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(nb->Find(ids[i]), -1);
        EXPECT_FALSE(QFile::exists(paths[i]));
        EXPECT_EQ(nb->GetNode(ids[i]), nullptr);
    }
    EXPECT_TRUE(QFile::exists(nb->GetFilePath(keep->ID)));
    EXPECT_EQ(nodeCount(), 2);
    EXPECT_EQ(nb->GetNote(tree->currentItem()), QStringLiteral("0"));
    // The selection passes through each deleted note's parent in turn (the notes themselves are gone: their IDs
    // come from the list taken before).
    EXPECT_EQ(selections, QStringList({ids[2], ids[1], ids[0], QStringLiteral("0")}));
    EXPECT_EQ(readFile(nb->FileName()), indexBefore);
}

TEST_F(NoteBookTree, RootAndUnknownNotesAreNotDeleted)
{
    makeWork();
    nb->DeleteNote(QStringLiteral("0"));
    nb->DeleteNote(QStringLiteral("unknown"));
    EXPECT_EQ(nb->NoteCollection()->Count(), 3);
    EXPECT_EQ(nodeCount(), 3);
}

TEST_F(NoteBookTree, FindingNodes)
{
    makeWork();
    nb->GoToNote(a->ID);
    EXPECT_FALSE(nb->GoToNote(QStringLiteral("none")));
    EXPECT_EQ(nb->GetNote(tree->currentItem()), a->ID);
    EXPECT_TRUE(nb->GoToNote(QStringLiteral("0")));
    EXPECT_EQ(tree->currentItem(), nb->GetRootNode());
    EXPECT_EQ(nb->GetNote(nullptr), QString());
    QTreeWidgetItem bare;
    EXPECT_EQ(nb->GetNote(&bare), QString());
    EXPECT_EQ(nb->GetNode(b->ID)->text(0), QStringLiteral("B"));

    TNoteBook noTree;
    EXPECT_EQ(noTree.GetRootNode(), nullptr);
    EXPECT_FALSE(noTree.GoToNote(QStringLiteral("0")));
}

TEST_F(NoteBookTree, AddRootNoteAddsASelectedTopLevelNode)
{
    nb->setFileName(notes(QStringLiteral("R/R.ntb")));
    TNote* root = nb->AddRootNote(QStringLiteral("Caption"));
    EXPECT_EQ(root->ID, QStringLiteral("0"));
    EXPECT_EQ(root->ParentID, QStringLiteral("0"));
    EXPECT_EQ(root->TagCollection.ID, QStringLiteral("0"));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    EXPECT_EQ(images(tree->topLevelItem(0)), std::make_pair(3, 3));
    EXPECT_FALSE(QFile::exists(nb->FileName()));
}

TEST_F(NoteBookTree, ADeepChainBuildsAndDeletes)
{
    QByteArray xml = "<Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"T\"/>";
    const int depth = 5000;
    for (int i = 1; i <= depth; ++i)
        xml += "<Note ID=\"N" + QByteArray::number(i) + "\" ParentID=\""
            + (i == 1 ? QByteArray("0") : "N" + QByteArray::number(i - 1)) + "\" Locked=\"False\" Caption=\"c\"/>";
    loadIndex(xml);
    EXPECT_EQ(nodeCount(), depth + 1);
    nb->DeleteNote(QStringLiteral("N1"));
    EXPECT_EQ(nodeCount(), 1);
    EXPECT_EQ(nb->NoteCollection()->Count(), 1);
}
