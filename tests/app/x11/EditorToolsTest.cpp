// The editor's tools on a real X server, with and without a desktop icon theme, at the window's
// default size: every tool of the formatting bars and of the Tag Filter page can be reached, Insert
// Table works through its size chooser, and the shortcuts the menus show work with the caret in the note.
#include "tests/app/WorkspaceFixture.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/Controls.h"
#include "TestConfig.h"

#include "app/TagFilterPage.h"
#include "platform/icons/Icons.h"
#include "platform/rtf/EditorActions.h"
#include "platform/rtf/FindReplaceDialog.h"
#include "platform/rtf/HyperlinkDialog.h"
#include "platform/rtf/RulerWidget.h"
#include "platform/rtf/TableSizeChooser.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidgetAction>

#include <functional>

using namespace workspace_fixture;
using testing_support::waitUntil;

namespace {

const QString A = id('A');

// A theme name no desktop has: the shipped icons alone.
const char* const kNoTheme = "no-such-icon-theme";

class EditorTools : public WorkspaceTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        m_theme = QIcon::themeName();
        QIcon::setThemeName(QString::fromLatin1(GetParam()));
        makeNotebook(userFolder(), QStringLiteral("Default"),
                     {{A, QStringLiteral("0"), QStringLiteral("Alpha"), "alpha beta alpha gamma alpha", {}, {},
                       // A long tag name must not push the Tag Filter's buttons off its page.
                       {{QStringLiteral("Responsible department for the yearly review"), QStringLiteral("x"), {}}}}});
        start();
        ASSERT_TRUE(waitUntil([this] { return frm->size() == QSize(841, 520); }, 10000))
            << "the window's default size is " << frm->width() << " x " << frm->height();
        click(A);
        ASSERT_FALSE(noteEditor()->isReadOnly());
    }
    void TearDown() override
    {
        WorkspaceTest::TearDown();
        QIcon::setThemeName(m_theme);
    }

    // True when the widget shows whole inside the window, inside every widget that holds it.
    static bool showsWhole(const QWidget* w)
    {
        if (!w || !w->isVisible() || w->width() <= 0 || w->height() <= 0)
            return false;
        const QRect own(w->mapTo(w->window(), QPoint(0, 0)), w->size());
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (!QRect(p->mapTo(w->window(), QPoint(0, 0)), p->size()).contains(own))
                return false;
        return true;
    }

    // The actions that a bar's overflow button lists (empty when the bar has none showing).
    static QList<QAction*> overflowActions(QToolBar* bar)
    {
        auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        if (!more || !more->isVisible())
            return {};
        QList<QAction*> listed;
        QTimer::singleShot(0, [&] {
            waitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, 5000);
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : menu->actions())
                    if (menu->actionGeometry(a).isValid() && !a->isSeparator())
                        listed << a;
                menu->close();
            }
        });
        more->click();
        return listed;
    }

    // The tools of a bar that can be reached neither on the bar nor through its overflow menu.
    static QStringList unreachable(QToolBar* bar)
    {
        QStringList missing;
        QList<QAction*> overflow;
        bool overflowRead = false;
        for (QAction* a : bar->actions()) {
            if (a->isSeparator())
                continue;
            if (showsWhole(bar->widgetForAction(a)))
                continue;
            if (!overflowRead) {
                overflow = overflowActions(bar);
                overflowRead = true;
            }
            if (overflow.contains(a))
                continue;
            QWidget* w = bar->widgetForAction(a);
            missing << bar->objectName() + QLatin1Char('/')
                           + (w && !w->objectName().isEmpty() ? w->objectName() : a->toolTip());
        }
        return missing;
    }

    QString m_theme;
};

TEST_P(EditorTools, EveryToolOfTheBarsAndTheTagFilterPageCanBeReached)
{
    QStringList missing;
    for (QToolBar* bar : {control<QToolBar>(*frm, "ToolBar1"), control<QToolBar>(*frm, "ToolBar2"), control<QToolBar>(*frm, "ToolBar3"), control<QToolBar>(*frm, "ToolBar4")})
        missing << unreachable(bar);
    control<QTabWidget>(*frm, "PageControl3")->setCurrentWidget(frm->tagFilterPage());
    auto* tagBar = testing_support::control<QToolBar>(*frm, "ToolBar5");
    auto* tagBox = testing_support::control<QComboBox>(*frm, "cbTags");
    ASSERT_TRUE(waitUntil([&] { return tagBar->isVisible() && tagBox->count() > 0; }));
    // The bar laid out again for the tag names it now lists.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    tagBar->layout()->activate();
    QApplication::processEvents();
    missing << unreachable(tagBar);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
    for (QWidget* w : {static_cast<QWidget*>(control<QFontComboBox>(*frm, "cmbFont")),
                       static_cast<QWidget*>(control<QComboBox>(*frm, "cmbFontSize")),
                       static_cast<QWidget*>(control<QToolButton>(*frm, "tbTable")),
                       testing_support::control<QWidget>(*frm, "tbClearFilter")})
        EXPECT_TRUE(showsWhole(w)) << w->objectName().toStdString();
    // The ruler stands right above the text, and the links panel has its label.
    ASSERT_NE(control<rtf::RulerWidget>(*frm, "RVRuler1"), nullptr);
    EXPECT_TRUE(showsWhole(control<rtf::RulerWidget>(*frm, "RVRuler1")));
    EXPECT_EQ(control<rtf::RulerWidget>(*frm, "RVRuler1")->mapTo(frm.get(), QPoint(0, control<rtf::RulerWidget>(*frm, "RVRuler1")->height())).y(),
              noteEditor()->mapTo(frm.get(), QPoint(0, 0)).y());
    auto* linksLabel = frm->findChild<QLabel*>(QStringLiteral("lblLinks"));
    ASSERT_NE(linksLabel, nullptr);
    EXPECT_TRUE(showsWhole(linksLabel));
    EXPECT_EQ(linksLabel->buddy(), static_cast<QWidget*>(linkList()));
    // Every tool has a picture, whatever the desktop's theme.
    for (QToolBar* bar : {control<QToolBar>(*frm, "ToolBar1"), control<QToolBar>(*frm, "ToolBar2"), control<QToolBar>(*frm, "ToolBar3"),
                          control<QToolBar>(*frm, "ToolBar4"), tagBar})
        for (QAction* a : bar->actions()) {
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a))) {
                EXPECT_FALSE(button->icon().pixmap(16, 16).isNull())
                    << bar->objectName().toStdString() << ": " << button->toolTip().toStdString();
            }
        }
}

TEST_P(EditorTools, InsertTableThroughTheToolBarsSizeChooserPutsThatTableInTheNote)
{
    ASSERT_TRUE(showsWhole(control<QToolButton>(*frm, "tbTable")));
    ASSERT_TRUE(control<QToolButton>(*frm, "tbTable")->isEnabled());
    noteEditor()->setFocus();
    noteEditor()->moveCursor(QTextCursor::End);
    bool chose = false;
    QTimer::singleShot(0, [&] {
        rtf::TableSizeChooser* chooser = frm->editorPanel()->actions()->tableSizeChooser();
        if (!waitUntil([&] { return frm->editorPanel()->actions()->tableMenu()->isVisible() && chooser->isVisible(); }, 10000))
            return;
        // Three rows of two cells: the cell in row 3, column 2, counted from 1.
        const QPoint cell(18 + 9, 2 * 18 + 9);
        ASSERT_EQ(chooser->cellAt(cell), QPoint(2, 3));
        QTest::mouseMove(chooser, cell);
        QTest::mouseClick(chooser, Qt::LeftButton, {}, cell);
        chose = true;
    });
    QTest::mouseClick(control<QToolButton>(*frm, "tbTable"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return chose && !frm->editorPanel()->actions()->tableMenu()->isVisible(); }, 10000))
        << "the size chooser did not open under the button";
    const QString rtf = QString::fromLatin1(noteEditor()->rtf());
    EXPECT_EQ(rtf.count(QRegularExpression(QStringLiteral("\\\\row(?![a-z])"))), 3) << rtf.toStdString();
    EXPECT_EQ(rtf.count(QRegularExpression(QStringLiteral("\\\\cell(?![a-z])"))), 6) << rtf.toStdString();
    // The note's file holds the table once the editor has given up the focus.
    tree()->setFocus();
    const QString path = frm->NoteBook->GetFilePath(A);
    QString written;
    EXPECT_TRUE(waitUntil([&] {
        written = QString::fromLatin1(testing_support::readFile(path));
        return written.count(QRegularExpression(QStringLiteral("\\\\row(?![a-z])"))) == 3;
    }, 10000)) << written.toStdString();
    EXPECT_EQ(written.count(QRegularExpression(QStringLiteral("\\\\cell(?![a-z])"))), 6);
    // LibreOffice reads the same table from the file: three rows of two cells.
    testing_support::TempDir dumps;
    QProcess lo;
    lo.setProcessChannelMode(QProcess::MergedChannels);
    lo.start(QStringLiteral("python3"),
             {QStringLiteral(VARDELLE_SOURCE_DIR "/tests/support/lo-rtf-dump"), dumps.path(), path});
    ASSERT_TRUE(lo.waitForFinished(900000) && lo.exitCode() == 0) << lo.readAll().toStdString();
    const QString dump = QString::fromUtf8(
        testing_support::readFile(dumps.path() + QLatin1Char('/') + QFileInfo(path).completeBaseName() + ".dump"));
    EXPECT_TRUE(dump.contains(QRegularExpression(QStringLiteral("^\\s*table 3x2 "),
                                                 QRegularExpression::MultilineOption)))
        << dump.toStdString();
}

TEST_P(EditorTools, TheInsertMenuAndTheEditorsContextMenuOpenTheSizeChooser)
{
    QAction* insertTable = frm->editorPanel()->actions()->action(rtf::EditorActions::InsertTable);
    auto* insertMenu = frm->menuBar()->findChild<QMenu*>(QStringLiteral("Insert1"));
    ASSERT_NE(insertMenu, nullptr);
    QAction* menuItem = nullptr;
    for (QAction* a : insertMenu->actions())
        if (a->objectName() == QLatin1String("rvActionInsertTable1"))
            menuItem = a;
    ASSERT_NE(menuItem, nullptr) << "the Insert menu has no table item";
    EXPECT_TRUE(menuItem->isEnabled());

    noteEditor()->setFocus();
    menuItem->trigger();
    ASSERT_TRUE(waitUntil([&] { return frm->editorPanel()->actions()->tableMenu()->isVisible(); }, 10000));
    // The chooser takes the keys: the first Right picks one cell, then two rows of two cells.
    rtf::TableSizeChooser* chooser = frm->editorPanel()->actions()->tableSizeChooser();
    for (Qt::Key k : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down})
        QTest::keyClick(chooser, k);
    QTest::keyClick(chooser, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !frm->editorPanel()->actions()->tableMenu()->isVisible(); }, 10000));
    EXPECT_EQ(QString::fromLatin1(noteEditor()->rtf()).count(QRegularExpression(QStringLiteral("\\\\row(?![a-z])"))), 2);

    // The context menu holds the same command.
    QStringList contextItems;
    QTimer::singleShot(0, [&] {
        waitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, 5000);
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions())
                if (a == insertTable)
                    contextItems << a->text();
            menu->close();
        }
    });
    const QPoint at = noteEditor()->viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, noteEditor()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(noteEditor()->viewport(), &event);
    EXPECT_EQ(contextItems.size(), 1) << "the context menu has no Insert Table";
}

TEST_P(EditorTools, ShortcutsWorkWithTheCaretInTheNote)
{
    noteEditor()->activateWindow();
    noteEditor()->setFocus();
    ASSERT_TRUE(waitUntil([this] { return noteEditor()->hasFocus(); }));
    QTextCursor c = noteEditor()->textCursor();
    c.movePosition(QTextCursor::Start);
    c.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    noteEditor()->setTextCursor(c);

    // Ctrl+B makes the selection bold, as Bold in the bar does.
    QTest::keyClick(noteEditor(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_GE(noteEditor()->textCursor().charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(frm->editorPanel()->actions()->action(rtf::EditorActions::Bold)->isChecked());

    // Ctrl+F opens the Find dialog; F3 then finds the next "alpha", as Find Next does.
    QTest::keyClick(noteEditor(), Qt::Key_F, Qt::ControlModifier);
    rtf::FindReplaceDialog* find = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        find = noteEditor()->findChild<rtf::FindReplaceDialog*>();
        return find && find->isVisible();
    }));
    find->setFindText(QStringLiteral("alpha"));
    find->findNext();
    find->close();
    noteEditor()->activateWindow();
    noteEditor()->setFocus();
    ASSERT_TRUE(waitUntil([this] { return noteEditor()->hasFocus(); }));
    const int first = noteEditor()->textCursor().selectionStart();
    QTest::keyClick(noteEditor(), Qt::Key_F3);
    EXPECT_EQ(noteEditor()->textCursor().selectedText(), QStringLiteral("alpha"));
    EXPECT_GT(noteEditor()->textCursor().selectionStart(), first) << "F3 did not find the next match";

    // Ctrl+K asks for the hyperlink (and deletes nothing).
    const QString before = noteEditor()->toPlainText();
    int asked = 0;
    widgets::Prompts::setNextDialog([&](QDialog& d) {
        ++asked;
        EXPECT_NE(qobject_cast<rtf::HyperlinkDialog*>(&d), nullptr) << d.metaObject()->className();
        return int(QDialog::Rejected);
    });
    QTest::keyClick(noteEditor(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(noteEditor()->toPlainText(), before);
}

// Every window, tool bar, menu command and tree of the window shows a picture, whatever the desktop's theme;
// the five note images differ, and a locked note shows the padlock.
TEST_P(EditorTools, WindowsToolsAndTreesHaveTheirPictures)
{
    const auto image = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    EXPECT_FALSE(frm->windowIcon().isNull());
    EXPECT_FALSE(QApplication::windowIcon().isNull()) << "dialogs would have no icon";

    const widgets::NoteTreeModel* noteRows = frm->noteTreePane()->model();
    const QList<QIcon> notes = noteRows->images();
    ASSERT_EQ(notes.size(), 5);
    const int distinct[] = {niParent, niLeaf, niRoot, niLocked};
    for (int i : distinct) {
        EXPECT_FALSE(image(notes[i]).isNull()) << i;
        for (int j : distinct) {
            if (j <= i)
                continue;
            EXPECT_NE(image(notes[i]), image(notes[j])) << i << " and " << j << " look alike";
        }
    }
    EXPECT_EQ(image(notes[niLocked]), image(QIcon::fromTheme(QStringLiteral("object-locked"),
                                                               icons::shipped(QStringLiteral("object-locked")))));
    ASSERT_GT(noteRows->rowCount(), 0);
    EXPECT_EQ(image(qvariant_cast<QIcon>(noteRows->index(0, 0).data(Qt::DecorationRole))), image(notes[niRoot]));
    const QAbstractItemModel* recycleRows = testing_support::control<QTreeView>(*frm, "RecycleTree")->model();
    ASSERT_GT(recycleRows->rowCount(), 0);
    EXPECT_FALSE(image(qvariant_cast<QIcon>(recycleRows->index(0, 0).data(Qt::DecorationRole))).isNull())
        << "the recycle bin's root";

    QStringList bare;
    for (QToolBar* bar : frm->findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (!a->isSeparator() && !a->menu() && !qobject_cast<QWidgetAction*>(a) && a->icon().isNull())
                bare << bar->objectName() + QLatin1Char('/') + a->text();
    // The reminder kinds and the task kinds.
    const QTreeView* kindTree = frm->findChild<QTreeView*>(QStringLiteral("RTree"));
    const QAbstractItemModel* kinds = kindTree->model();
    std::function<void(const QModelIndex&)> walkKinds = [&](const QModelIndex& parent) {
        for (int r = 0; r < kinds->rowCount(parent); ++r) {
            const QModelIndex kind = kinds->index(r, 0, parent);
            if (image(kind.data(Qt::DecorationRole).value<QIcon>()).isNull())
                bare << kindTree->objectName() + QLatin1Char('/') + kind.data().toString();
            walkKinds(kind);
        }
    };
    walkKinds(QModelIndex());
    const QTreeView* taskTree = frm->findChild<QTreeView*>(QStringLiteral("vtTask"));
    const QAbstractItemModel* tasks = taskTree->model();
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < tasks->rowCount(parent); ++r) {
            const QModelIndex row = tasks->index(r, 0, parent);
            if (image(row.data(Qt::DecorationRole).value<QIcon>()).isNull())
                bare << taskTree->objectName() + QLatin1Char('/') + row.data().toString();
            walk(row);
        }
    };
    walk(QModelIndex());
    EXPECT_TRUE(bare.isEmpty()) << bare.join(QStringLiteral(", ")).toStdString();
    // The pages' bars name their buttons beside the pictures.
    for (QToolBar* bar : {frm->findChild<QToolBar*>(QStringLiteral("ToolBar6")),
                           frm->findChild<QToolBar*>(QStringLiteral("ToolBar7"))})
        EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << bar->objectName().toStdString();
}

// Every key a menu shows (the menu bar's and the editor's context menu), pressed with the caret in the
// note, runs its command once: none is lost to the text control, to a bar's scope or to a key bound twice.
TEST_P(EditorTools, EveryShortcutAMenuShowsRunsItsCommandWithTheCaretInTheNote)
{
    QList<QAction*> shown = noteEditor()->actions();
    QList<QMenu*> menus;
    for (QAction* top : frm->menuBar()->actions())
        if (top->menu())
            menus << top->menu();
    while (!menus.isEmpty()) {
        QMenu* menu = menus.takeFirst();
        for (QAction* a : menu->actions()) {
            if (a->menu())
                menus << a->menu();
            else if (!shown.contains(a))
                shown << a;
        }
    }
    // What the commands ask is refused without showing; the windows they open are closed again.
    widgets::Prompts::setUnattended(true);
    const auto closeOpened = [this] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != frm.get() && w->isVisible() && qobject_cast<QDialog*>(w))
                w->close();
    };

    QStringList ran;
    QStringList lost;
    for (QAction* a : shown) {
        if (a->shortcut().isEmpty())
            continue;
        noteEditor()->activateWindow();
        noteEditor()->setFocus();
        ASSERT_TRUE(waitUntil([this] { return noteEditor()->hasFocus() && !QApplication::activeModalWidget(); }))
            << "before " << a->shortcut().toString().toStdString();
        // The first word selected, so that Copy and Cut have something to act on.
        QTextCursor c = noteEditor()->textCursor();
        c.movePosition(QTextCursor::Start);
        c.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
        noteEditor()->setTextCursor(c);
        if (!a->isEnabled())
            continue; // Redo with nothing undone, Paste with an empty clipboard
        int runs = 0;
        const auto counting = QObject::connect(a, &QAction::triggered, [&runs] { ++runs; });
        const QKeyCombination key = a->shortcut()[0];
        QTest::keyClick(noteEditor(), key.key(), key.keyboardModifiers());
        QObject::disconnect(counting);
        closeOpened();
        const QString name = a->shortcut().toString() + QLatin1Char(' ') + a->text().remove(QLatin1Char('&'));
        (runs == 1 ? ran : lost) << name;
    }
    EXPECT_TRUE(lost.isEmpty()) << "keys that did not run their command once: "
                                << lost.join(QStringLiteral(", ")).toStdString();
    // The keys named by the window's menus are among them.
    const QString all = ran.join(QLatin1Char('\n'));
    for (const char* key : {"Ctrl+B", "Ctrl+I", "Ctrl+U", "Ctrl+F", "F3", "Ctrl+K", "Ctrl+P", "Ctrl+A", "F7"})
        EXPECT_TRUE(all.contains(QLatin1String(key) + QLatin1Char(' ')))
            << key << " was not tried: " << all.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Themes, EditorTools, ::testing::Values(kNoTheme, "Adwaita"),
                         [](const ::testing::TestParamInfo<const char*>& test) {
                             return std::string(test.param == kNoTheme ? "ShippedIcons" : test.param);
                         });

} // namespace
