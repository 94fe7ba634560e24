// The script editor: highlighting per language, the reference tree, load and save, the unsaved-text
// question, Ctrl+S and the status bar, and runs on the main scripter.
#include "ScriptFixture.h"

#include "scripting/ScriptEditor.h"
#include "scripting/ScriptReference.h"

#include "platform/prompts/Prompts.h"
#include "platform/script/Registry.h"
#include "tests/support/Controls.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

using namespace script_fixture;
using prompts::Prompts;
using scripting::ScriptHighlighter;
using scripting::ScriptLanguage;
using scripting::ScriptEditor;

namespace {

// Spans as "K0:5 S6:3": kind letter, start, length.
QString spanText(const std::vector<ScriptHighlighter::Span>& spans)
{
    QStringList parts;
    for (const auto& s : spans) {
        // The kind's integer value indexes this five-letter string, so the letters must stay in
        // the enum's order and every kind used needs a value from 0 to 4.
        const char* kind = "KSCND";
        // For example, a span of kind 0 starting at 6 with length 3 gives "K6:3"; spans are joined
        // in the order the highlighter returned them.
        parts << QStringLiteral("%1%2:%3").arg(QLatin1Char(kind[static_cast<int>(s.kind)])).arg(s.start).arg(s.length);
    }
    // No spans give an empty string, which is what rows with nothing to highlight, such as
    // JavaScript "Begin end", expect.
    return parts.join(QLatin1Char(' '));
}

// Looks only at top-level items and returns the first whose column 0 matches; callers assert on a
// null result before they descend.
QTreeWidgetItem* topNode(QTreeWidget* tree, const QString& text)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->text(0) == text)
            return tree->topLevelItem(i);
    }
    return nullptr;
}

QTreeWidgetItem* child(QTreeWidgetItem* parent, const QString& text)
{
    // The null check in the loop condition lets lookups nest, as in child(child(note,
    // "Properties"), ...), and still give nullptr rather than crash.
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    }
    return nullptr;
}

QStringList childTexts(QTreeWidgetItem* parent)
{
    QStringList out;
    // A null parent gives an empty list, so a contains() check on a missing group fails instead of
    // crashing.
    for (int i = 0; parent && i < parent->childCount(); ++i)
        out << parent->child(i)->text(0);
    return out;
}

} // namespace

TEST(ScriptHighlighter, SpansPerLanguage)
{
    using L = ScriptLanguage;
    struct Row {
        L language;
        const char* line;
        int stateIn;
        const char* spans;
        int stateOut;
    };
    // Worked row: in "{$IFDEF WIN32} x { open", the 14 characters "{$IFDEF WIN32}" are one
    // directive, "x" is plain, and "{ open" from 17 (length 6) is a comment left open, so the
    // state out is 1.
    const Row rows[] = {
        // Pascal: keywords in any case, '' inside strings, #nn characters, $hex, three comment forms, directives.
        {L::Pascal, "BEGIN Log.WriteLog('it''s'); end.", 0, "K0:5 S19:7 K29:3", 0},
        {L::Pascal, "s := #13#10 + $FF; // done", 0, "S5:3 S8:3 N14:3 C19:7", 0},
        {L::Pascal, "{$IFDEF WIN32} x { open", 0, "D0:14 C17:6", 1},
        {L::Pascal, "still } var", 1, "C0:7 K8:3", 0},
        {L::Pascal, "(* a *) if (x) then", 0, "C0:7 K8:2 K15:4", 0},
        {L::Pascal, "end *) begin", 2, "C0:6 K7:5", 0},
        {L::Pascal, "'a\\'b' and", 0, "S0:6 K7:3", 0},
        {L::Pascal, "Log.End := 1.5e3", 0, "N11:5", 0},
        // C: case-sensitive keywords, escapes, block comments across lines, directives.
        {L::C, "int n = 0x1F; string s = \"a\\\"b\"; // c", 0, "K0:3 N8:4 K14:6 S25:6 C33:4", 0},
        {L::C, "If (x) /* open", 0, "C7:7", 3},
        {L::C, "close */ return 'c';", 3, "C0:8 K9:6 S16:3", 0},
        {L::C, "  #ifdef WIN32", 0, "D2:12", 0},
        {L::C, " #a */ int", 3, "C0:6 K7:3", 0},
        // Basic: case-insensitive keywords, "" inside strings, ' and Rem comments, &H hex.
        {L::Basic, "dim S As String: S = \"say \"\"hi\"\"\" ' note", 0, "K0:3 K6:2 S21:12 C34:6", 0},
        {L::Basic, "If N = &HFF Then Rem the end", 0, "K0:2 N7:4 K12:4 C17:11", 0},
        {L::Basic, "Log.WriteLog \"x\" & 12", 0, "S13:3 N19:2", 0},
        // JavaScript: its own keywords, three quote kinds, block comments.
        {L::JavaScript, "var t = typeof x === 'a' ? `b` : null;", 0, "K0:3 K8:6 S21:3 S27:3 K33:4", 0},
        {L::JavaScript, "function f() { /* a */ return 1; }", 0, "K0:8 C15:7 K23:6 N30:1", 0},
        {L::JavaScript, "Begin end", 0, "", 0},
        // A state left by another language is not carried into this one.
        {L::JavaScript, "x } y", 1, "", 0},
    };
    for (const Row& r : rows) {
        // The state is passed by reference: spans() reads it as the state coming in and overwrites
        // it with the state left for the next line.
        int state = r.stateIn;
        const auto spans = ScriptHighlighter::spans(r.language, QString::fromUtf8(r.line), state);
        EXPECT_EQ(spanText(spans), QString::fromUtf8(r.spans)) << r.line;
        EXPECT_EQ(state, r.stateOut) << r.line;
    }
}

TEST(ScriptHighlighter, DocumentCarriesCommentsFromLineToLine)
{
    scripting::ScriptTextEdit edit;
    ScriptHighlighter& h = *edit.highlighter();
    h.setLanguage(ScriptLanguage::C);
    edit.setPlainText(QStringLiteral("int a; /* one\ntwo\nthree */ int b;"));
    const QTextDocument& doc = *edit.document();
    // Reads the format ranges the highlighter laid on block N; block 1 is the middle line "two",
    // which lies wholly inside the C comment opened on block 0.
    const auto formatsOf = [&](int block) { return doc.findBlockByNumber(block).layout()->formats(); };
    // A single range is expected because the whole line belongs to the comment carried over from
    // the line before.
    ASSERT_EQ(formatsOf(1).size(), 1);
    EXPECT_EQ(formatsOf(1)[0].format.foreground(), ScriptHighlighter::format(ScriptHighlighter::Kind::Comment).foreground());
    // The language changes the highlighting of the text already there.
    h.setLanguage(ScriptLanguage::Pascal);
    EXPECT_TRUE(formatsOf(1).isEmpty());
}

TEST(ScriptReference, InsertedWordIsTheSecondWord)
{
    // The rows show the word ending at '(', ':' or ';', and single-word texts such as group names
    // or class nodes giving an empty string.
    const std::pair<const char*, const char*> rows[] = {
        {"function GetTag(TagName: string): TTag;", "GetTag"},
        {"property Caption: String", "Caption"},
        {"property FileName:string read X;", "FileName"},
        {"procedure Close;", "Close"},
        {"object NoteBook: TNoteBook", "NoteBook"},
        {"Methods", ""},
        {"uObjects.TNote", ""},
        {"", ""},
    };
    for (const auto& [text, word] : rows)
        EXPECT_EQ(scripting::insertedWord(QString::fromUtf8(text)), QString::fromUtf8(word)) << text;
}

class ScriptEditorTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The run callback records the language name, then runs the text as module "DebugScript"
        // on the host. The editor is also handed the host's scripter, whose state the Stop tests
        // check.
        editor = std::make_unique<ScriptEditor>(
            [this](const QString& language, const QString& text) {
                runs << language;
                host->runText(QStringLiteral("DebugScript"), language, text);
            },
            &host->scripter());
        // A question or chooser no answer is queued for is refused at once.
        Prompts::setUnattended(true);
    }
    void TearDown() override
    {
        // The editor is destroyed before the prompt queue is checked and reset, and before the
        // base fixture tears down the host whose scripter it holds.
        editor.reset();
        // An answer that was queued but never consumed fails the test; tests that leave one on
        // purpose must reset Prompts themselves.
        EXPECT_EQ(Prompts::pendingAnswers(), 0) << "an answer was not asked for";
        Prompts::reset();
        ScriptTest::TearDown();
    }
    // The questions and choosers met since the last call, with the folder they start at shortened.
    QStringList asked() const
    {
        // takeAsked empties the record, so each call returns only what was asked since the last
        // one.
        QStringList out = Prompts::takeAsked();
        // Replacing the temporary Scripts folder with "<Scripts>" keeps the expected strings, such
        // as kLoad, independent of where the test directory lives.
        out.replaceInStrings(m_dir.file(QStringLiteral("Scripts")), QStringLiteral("<Scripts>"));
        return out;
    }
    // Controls are found by object name, so renaming "Editor" or "cbLanguage" in the editor breaks
    // these lookups.
    scripting::ScriptTextEdit* textEdit() const { return testing_support::control<scripting::ScriptTextEdit>(*editor, "Editor"); }
    QComboBox* language() const { return testing_support::control<QComboBox>(*editor, "cbLanguage"); }
    // Presses the tool bar's button of that name.
    void press(const char* name) const { testing_support::click(*editor, name); }
    void type(const QString& text) { QTest::keyClicks(textEdit(), text); }
    QString text() const { return textEdit()->toPlainText(); }
    bool modified() const { return textEdit()->document()->isModified(); }
    // Panel 0 holds the caret position and panel 1 the "Saved" mark.
    QString panel(int i) const { return editor->statusText(i); }

    std::unique_ptr<ScriptEditor> editor;
    QStringList runs;
};

// Prompts records a question as its title, a colon and its text.
const QString kUnsaved = QStringLiteral("Script Editor: The text is not saved. Do you wish to save the script?");
// The filters are listed in combo order, so indices 0 to 3 used below mean paxPascal, paxC,
// paxBasic and JavaScript; the save tests bear this out with .js for index 3 and .pc for index 1.
const QString kLoad = QStringLiteral("Load Script: <Scripts> [paxPascal (*.pp);;paxC (*.pc);;paxBasic (*.pb);;JavaScript (*.js)]");

TEST_F(ScriptEditorTest, ANewWindowShowsPascalAnEmptyTextAndWhatScriptsSee)
{
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Script Editor"));
    EXPECT_EQ(language()->currentText(), QStringLiteral("paxPascal"));
    EXPECT_EQ(textEdit()->highlighter()->language(), ScriptLanguage::Pascal);
    EXPECT_TRUE(text().isEmpty());
    EXPECT_FALSE(modified());
    EXPECT_TRUE(editor->fileName().isEmpty());
    // The template button exists in the editor but is hidden.
    EXPECT_FALSE(testing_support::control<QAction>(*editor, "tbTemplateScript")->isVisible());

    QTreeWidget* scriptTree = testing_support::control<QTreeWidget>(*editor, "ScriptTree");
    // Class nodes are named as unit, dot, class.
    QTreeWidgetItem* note = topNode(scriptTree, QStringLiteral("uObjects.TNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(childTexts(note), (QStringList{QStringLiteral("Methods"), QStringLiteral("Properties")}));
    EXPECT_TRUE(childTexts(child(note, QStringLiteral("Methods"))).contains(QStringLiteral("procedure ChangeParent(A1: String);")));
    const QStringList props = childTexts(child(note, QStringLiteral("Properties")));
    EXPECT_TRUE(props.contains(QStringLiteral("property Caption: String"))) << props.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(props.contains(QStringLiteral("property ID: String (read only)"))) << props.join(QLatin1Char('|')).toStdString();
    // Accessors show as their properties, not as methods.
    for (const QString& m : childTexts(child(note, QStringLiteral("Methods"))))
        EXPECT_FALSE(m.contains(QLatin1String("__"))) << m.toStdString();
    ASSERT_NE(topNode(scriptTree, QStringLiteral("uProject.TSFProjectManager")), nullptr);
    const QStringList objects = childTexts(topNode(scriptTree, QStringLiteral("Objects")));
    EXPECT_TRUE(objects.contains(QStringLiteral("object NoteBook: TNoteBook")));
    EXPECT_TRUE(objects.contains(QStringLiteral("object Tree: TTreeView")));
    EXPECT_TRUE(childTexts(child(topNode(scriptTree, QStringLiteral("uObjects")), QStringLiteral("Procedures")))
                    .contains(QStringLiteral("function GetGUID: String;")));
    EXPECT_TRUE(childTexts(child(topNode(scriptTree, QStringLiteral("uObjects")), QStringLiteral("Variables")))
                    .contains(QStringLiteral("var UserFolder: STRING")));
    const QStringList system = childTexts(child(topNode(scriptTree, QStringLiteral("System")), QStringLiteral("Procedures")));
    EXPECT_TRUE(system.contains(QStringLiteral("procedure TerminateScript;")));
    // A system routine shows only its argument count, not a typed declaration.
    EXPECT_TRUE(system.contains(QStringLiteral("routine IntToStr(1 argument)")));
}

TEST_F(ScriptEditorTest, TheTreeFollowsTheRegistry)
{
    // A class made known to scripts later shows in the next window, with its members.
    auto& reg = script::Registry::instance();
    script::NamespaceInfo* ns = reg.registerNamespace(QStringLiteral("uEditorTest"));
    script::ClassInfo* cls = reg.registerClass(QStringLiteral("TProbe"), QStringLiteral("TObject"), ns);
    // A method registered with a declaration string shows in the tree exactly as written.
    reg.registerMethod(cls, QStringLiteral("function Ping(Times: integer): string;"),
                       [](script::CallContext&) { return script::Value(QStringLiteral("pong")); });
    // Registered with only a name, an argument count of 1 and type codes, it is listed with a
    // generated argument name A1, as checked below.
    reg.registerStdMethodEx(cls, QStringLiteral("Echo"), [](script::CallContext& c) { return c.arg(0); }, 1,
                            {script::TypeCode::String, script::TypeCode::String});
    // Built with no run callback and no scripter; this window shows no Objects group, while the
    // fixture's editor, which has the host's scripter, does.
    ScriptEditor other({}, nullptr);
    QTreeWidgetItem* probe = topNode(testing_support::control<QTreeWidget>(other, "ScriptTree"), QStringLiteral("uEditorTest.TProbe"));
    ASSERT_NE(probe, nullptr);
    // Both methods are expected in the order they were registered.
    EXPECT_EQ(childTexts(child(probe, QStringLiteral("Methods"))),
              (QStringList{QStringLiteral("function Ping(Times: integer): string;"),
                           QStringLiteral("function Echo(A1: String): String;")}));
    EXPECT_EQ(topNode(testing_support::control<QTreeWidget>(other, "ScriptTree"), QStringLiteral("Objects")), nullptr);
}

TEST_F(ScriptEditorTest, DoubleClickInsertsTheMemberName)
{
    QTreeWidget* scriptTree = testing_support::control<QTreeWidget>(*editor, "ScriptTree");
    QTreeWidgetItem* note = topNode(scriptTree, QStringLiteral("uObjects.TNote"));
    ASSERT_NE(note, nullptr);
    QTreeWidgetItem* caption = child(child(note, QStringLiteral("Properties")), QStringLiteral("property Caption: String"));
    ASSERT_NE(caption, nullptr);

    // Class and group nodes insert nothing.
    for (QTreeWidgetItem* item : {note, child(note, QStringLiteral("Methods"))}) {
        // Each item is made current as well as double-clicked, as a real double click would do.
        scriptTree->setCurrentItem(item);
        emit scriptTree->itemDoubleClicked(item, 0);
    }
    EXPECT_TRUE(text().isEmpty());

    type(QStringLiteral("N."));
    scriptTree->setCurrentItem(caption);
    emit scriptTree->itemDoubleClicked(caption, 0);
    EXPECT_EQ(text(), QStringLiteral("N.Caption"));
    EXPECT_EQ(panel(0), QStringLiteral("Position: 1:10"));

    // A selection is replaced.
    textEdit()->selectAll();
    // After selectAll, the inserted name replaces the whole "N.Caption".
    emit scriptTree->itemDoubleClicked(caption, 0);
    EXPECT_EQ(text(), QStringLiteral("Caption"));
}

TEST_F(ScriptEditorTest, CaretPositionFollowsKeysAndChanges)
{
    type(QStringLiteral("ab"));
    QTest::keyClick(textEdit(), Qt::Key_Return);
    type(QStringLiteral("cde"));
    EXPECT_EQ(panel(0), QStringLiteral("Position: 2:4"));
    QTest::keyClick(textEdit(), Qt::Key_Left);
    EXPECT_EQ(panel(0), QStringLiteral("Position: 2:3"));
    textEdit()->setPlainText(QStringLiteral("x"));
    // setPlainText moves the caret to the start, and the panel follows changes made from code as
    // well as keys.
    EXPECT_EQ(panel(0), QStringLiteral("Position: 1:1"));
}

TEST_F(ScriptEditorTest, LoadTakesTheFilterLanguageAndSaveWritesItBack)
{
    const QString file = m_dir.file(QStringLiteral("Scripts/pascal.js"));
    // UTF-8 text with CRLF line ends and a final line break.
    testing_support::writeFile(file, "var x = \"h\xc3\xa9\";\r\nLog.WriteLog(x);\r\n");
    // The second argument is the filter chosen in the dialog, which decides the language.
    Prompts::setNextFileName(file, QStringLiteral("JavaScript (*.js)"));
    press("tbLoadScript");
    EXPECT_EQ(asked(), QStringList{kLoad});
    EXPECT_EQ(language()->currentText(), QStringLiteral("JavaScript"));
    EXPECT_EQ(textEdit()->highlighter()->language(), ScriptLanguage::JavaScript);
    // CRLF is read as a plain line break and the final line break is dropped.
    EXPECT_EQ(text(), QStringLiteral("var x = \"h\u00e9\";\nLog.WriteLog(x);"));
    EXPECT_EQ(editor->fileName(), file);
    EXPECT_FALSE(modified());

    // The filter decides, whatever the extension.
    Prompts::setNextFileName(file, QStringLiteral("paxBasic (*.pb)"));
    press("tbLoadScript");
    EXPECT_EQ(language()->currentText(), QStringLiteral("paxBasic"));

    textEdit()->moveCursor(QTextCursor::End);
    QTest::keyClick(textEdit(), Qt::Key_Return);
    type(QStringLiteral("' more"));
    EXPECT_TRUE(modified());
    // Ctrl+S with a file name already known writes straight to that file.
    QTest::keyClick(textEdit(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(panel(1), QStringLiteral("Saved"));
    EXPECT_FALSE(modified());
    // Saving writes CRLF line ends, a final CRLF and UTF-8, so the é bytes come back unchanged.
    EXPECT_EQ(testing_support::readFile(file), QByteArray("var x = \"h\xc3\xa9\";\r\nLog.WriteLog(x);\r\n' more\r\n"));
    // Only the second load's dialog is recorded here, since asked() was emptied after the first;
    // Ctrl+S added no dialog of its own.
    EXPECT_EQ(asked(), QStringList{kLoad}) << "a named script saves without a dialog";
    // The next key press empties the mark.
    QTest::keyClick(textEdit(), Qt::Key_Right);
    EXPECT_TRUE(panel(1).isEmpty());

    // A file in the legacy code page loads as text.
    testing_support::writeFile(file, "x := 'caf\xe9';\n");
    Prompts::setNextFileName(file, QStringLiteral("paxPascal (*.pp)"));
    press("tbLoadScript");
    EXPECT_EQ(language()->currentText(), QStringLiteral("paxPascal"));
    EXPECT_EQ(text(), QStringLiteral("x := 'caf\u00e9';"));
}

TEST_F(ScriptEditorTest, SaveWithoutAFileAsksWithTheLanguageSuffix)
{
    // Index 3 is JavaScript, which gives saved files the .js suffix.
    language()->setCurrentIndex(3);
    type(QStringLiteral("x"));
    // Cancelled: nothing written, no "Saved" mark, the text stays unsaved.
    QTest::keyClick(textEdit(), Qt::Key_S, Qt::ControlModifier);
    // "unanswered" marks a dialog with nothing queued; in unattended mode it is refused, which the
    // editor treats as a cancel.
    EXPECT_EQ(asked(), QStringList{QStringLiteral("unanswered Save Script: <Scripts>")});
    EXPECT_TRUE(panel(1).isEmpty());
    EXPECT_TRUE(modified());
    EXPECT_EQ(text(), QStringLiteral("x")); // Ctrl+S types nothing

    // A name given without a suffix gets the language's.
    Prompts::setNextFileName(m_dir.file(QStringLiteral("Scripts/t")));
    // Ctrl+Shift+S shows the save dialog; the name "t" has no suffix, so ".js" is added to it.
    QTest::keyClick(textEdit(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(asked(), QStringList{QStringLiteral("Save Script: <Scripts>")}); // one dialog per key press
    EXPECT_EQ(panel(1), QStringLiteral("Saved"));
    EXPECT_EQ(testing_support::readFile(m_dir.file(QStringLiteral("Scripts/t.js"))), QByteArray("x\r\n"));
    EXPECT_EQ(editor->fileName(), m_dir.file(QStringLiteral("Scripts/t.js")));

    language()->setCurrentIndex(1);
    // The text was just saved and is unmodified, so New asks nothing, which matters because no
    // answer is queued.
    press("tbNewScript");
    type(QStringLiteral("y"));
    Prompts::setNextFileName(m_dir.file(QStringLiteral("Scripts/u")));
    press("tbSaveScript");
    // Index 1 is paxC, so the name "u" becomes u.pc.
    EXPECT_EQ(testing_support::readFile(m_dir.file(QStringLiteral("Scripts/u.pc"))), QByteArray("y\r\n"));
}

TEST_F(ScriptEditorTest, TheUnsavedTextQuestion)
{
    const QString kept = m_dir.file(QStringLiteral("Scripts/kept.pp"));
    type(QStringLiteral("begin end."));

    // New, Cancel: nothing happens.
    Prompts::setNextAnswer(QMessageBox::Cancel);
    press("tbNewScript");
    EXPECT_EQ(asked(), QStringList{kUnsaved});
    EXPECT_EQ(text(), QStringLiteral("begin end."));

    // New, Yes: the script is saved and stays in the editor.
    Prompts::setNextAnswer(QMessageBox::Yes);
    // Yes leads to a save, and with no file name yet the save dialog opens and takes this name.
    Prompts::setNextFileName(kept);
    press("tbNewScript");
    EXPECT_EQ(asked(), (QStringList{kUnsaved, QStringLiteral("Save Script: <Scripts>")}));
    EXPECT_EQ(text(), QStringLiteral("begin end."));
    EXPECT_EQ(testing_support::readFile(kept), QByteArray("begin end.\r\n"));
    EXPECT_FALSE(modified());

    // Unmodified: no question; New empties and forgets the file; the language stays.
    language()->setCurrentIndex(2);
    press("tbNewScript");
    EXPECT_TRUE(asked().isEmpty());
    EXPECT_TRUE(text().isEmpty());
    EXPECT_TRUE(editor->fileName().isEmpty());
    EXPECT_EQ(editor->languageIndex(), 2);

    // Load, Yes, and the save dialog cancelled: the unsaved text is not replaced, nor is a file to load asked for.
    type(QStringLiteral("Dim A"));
    Prompts::setNextAnswer(QMessageBox::Yes);
    // An empty name cancels the save dialog.
    Prompts::setNextFileName(QString());
    Prompts::setNextFileName(kept); // for a load that must not come
    press("tbLoadScript");
    EXPECT_EQ(text(), QStringLiteral("Dim A"));
    EXPECT_TRUE(modified());
    EXPECT_EQ(asked(), (QStringList{kUnsaved, QStringLiteral("Save Script: <Scripts>")}));
    // The second queued name was never used because the load stopped after the cancelled save.
    EXPECT_EQ(Prompts::pendingAnswers(), 1);
    // Dropping the unused name here keeps TearDown's pending-answer check from failing; unattended
    // mode is set again after the reset.
    Prompts::reset();
    Prompts::setUnattended(true);

    // Load, No, and the open dialog cancelled: the text stays as it was.
    Prompts::setNextAnswer(QMessageBox::No);
    // An empty name cancels the open dialog after No was answered.
    Prompts::setNextFileName(QString());
    press("tbLoadScript");
    EXPECT_EQ(asked(), (QStringList{kUnsaved, kLoad}));
    EXPECT_EQ(text(), QStringLiteral("Dim A"));

    // Clear, No: the text is emptied, the file name stays.
    editor->setFileName(m_dir.file(QStringLiteral("Scripts/named.pb")));
    Prompts::setNextAnswer(QMessageBox::No);
    press("tbClearScript");
    EXPECT_TRUE(text().isEmpty());
    EXPECT_FALSE(modified());
    EXPECT_EQ(editor->fileName(), m_dir.file(QStringLiteral("Scripts/named.pb")));
    EXPECT_EQ(asked(), QStringList{kUnsaved});

    // Closing with unsaved text asks: Cancel keeps the window open, No closes it.
    editor->show();
    type(QStringLiteral("x"));
    Prompts::setNextAnswer(QMessageBox::Cancel);
    // Cancel refuses the close, so the window stays visible.
    editor->close();
    EXPECT_EQ(asked(), QStringList{kUnsaved});
    EXPECT_TRUE(editor->isVisible());
    Prompts::setNextAnswer(QMessageBox::No);
    editor->close();
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(ScriptEditorTest, AFailedSaveIsToldAndKeepsTheTextModified)
{
    // The folder does not exist, so every save to this path fails.
    const QString file = m_dir.file(QStringLiteral("no/such/folder/x.pp"));
    // The path appears twice through %1, once in the editor's wording and once in the write error.
    const QString told =
        QStringLiteral("Cannot write file \"%1\". Cannot write %1: No such file or directory").arg(file);
    editor->setFileName(file);
    type(QStringLiteral("x"));
    QTest::keyClick(textEdit(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(panel(1).isEmpty());
    EXPECT_TRUE(modified());
    // The failure is shown in a prompt with no answer queued, hence "unanswered", and no "Saved"
    // mark appears.
    EXPECT_EQ(Prompts::takeAsked(), QStringList{"unanswered Script Editor: " + told});
    EXPECT_TRUE(logged().contains(told)) << logged().join(QLatin1Char('|')).toStdString();

    // Closing, Yes: the save fails, so the window stays open with the text.
    editor->show();
    Prompts::setNextAnswer(QMessageBox::Yes);
    editor->close();
    // Yes tries the save, the save fails, and so the close is refused.
    EXPECT_EQ(Prompts::takeAsked(), (QStringList{kUnsaved, "unanswered Script Editor: " + told}));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(text(), QStringLiteral("x"));
}

TEST_F(ScriptEditorTest, RunsTheTextOnTheMainScripterInEachLanguage)
{
    struct Row {
        int index;
        const char* source;
        const char* logged;
    };
    // Each row pairs a language index with a source that logs the name of note "0", which is
    // "Work" in the fixture's data.
    const Row rows[] = {
        {0, "begin\n  Log.WriteLog('pp ' + NoteBook.GetNoteName('0'));\nend.", "pp Work"},
        {1, "Log.WriteLog(\"pc \" + NoteBook.GetNoteName(\"0\"));", "pc Work"},
        {2, "Log.WriteLog \"pb \" & NoteBook.GetNoteName(\"0\")", "pb Work"},
        {3, "Log.WriteLog(\"js \" + NoteBook.GetNoteName(\"0\"));", "js Work"},
    };
    QStringList expected;
    for (const Row& r : rows) {
        language()->setCurrentIndex(r.index);
        textEdit()->setPlainText(QString::fromUtf8(r.source));
        press("tbRunScript");
        // After each run only the "DebugScript" module is loaded, so runs replace the module
        // rather than pile up.
        EXPECT_EQ(host->scripter().modules(), QStringList{QStringLiteral("DebugScript")});
        expected << QString::fromUtf8(r.logged);
    }
    // The callback got the language names in combo order.
    EXPECT_EQ(runs, (QStringList{QStringLiteral("paxPascal"), QStringLiteral("paxC"), QStringLiteral("paxBasic"),
                                 QStringLiteral("paxJavaScript")}));
    EXPECT_EQ(logged(), expected) << lastError().toStdString();
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScriptEditorTest, ARunErrorNamesDebugScriptAndTheTextStaysUnsaved)
{
    language()->setCurrentIndex(3);
    type(QStringLiteral("Log.WriteLog(\"ed\");"));
    QTest::keyClick(textEdit(), Qt::Key_Return);
    type(QStringLiteral("x = ;"));
    press("tbRunScript");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].module, QStringLiteral("DebugScript"));
    // Error lines count from 1, and the error names the line holding the bad statement.
    EXPECT_EQ(errors[0].line, 2);
    EXPECT_EQ(errors[0].lineText, QStringLiteral("x = ;"));
    EXPECT_TRUE(logged().isEmpty()); // the module compiles whole before it runs
    EXPECT_TRUE(modified());

    // Stop outside a run changes nothing.
    press("tbStopScript");
    // Stop pressed outside a run leaves the scripter in the Failed state left by the bad run.
    EXPECT_EQ(host->scripter().state(), script::Scripter::State::Failed);
}

TEST_F(ScriptEditorTest, StopEndsARunningScript)
{
    // Stop pressed while the script runs (the step hook stands for the events processed meanwhile).
    host->scripter().setStepHook([this] { press("tbStopScript"); });
    language()->setCurrentIndex(3);
    textEdit()->setPlainText(QStringLiteral("Log.WriteLog(\"a\");\nwhile (true) {}\nLog.WriteLog(\"b\");"));
    press("tbRunScript");
    // Terminated rather than Failed: the run ends without an error and "b" is never logged.
    EXPECT_EQ(host->scripter().state(), script::Scripter::State::Terminated);
    EXPECT_EQ(logged(), QStringList{QStringLiteral("a")});
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScriptEditorTest, AFileThatCannotBeReadChangesNothing)
{
    type(QStringLiteral("kept"));
    // No discards the unsaved text before the dialog names a file that does not exist.
    Prompts::setNextAnswer(QMessageBox::No);
    Prompts::setNextFileName(m_dir.file(QStringLiteral("Scripts/absent.pp")), QStringLiteral("JavaScript (*.js)"));
    press("tbLoadScript");
    EXPECT_EQ(text(), QStringLiteral("kept"));
    EXPECT_TRUE(modified());
    // The JavaScript filter is not applied, because the load failed before the language was set.
    EXPECT_EQ(language()->currentIndex(), 0);
    EXPECT_TRUE(editor->fileName().isEmpty());
    const QString told =
        "Cannot open file \"" + m_dir.file(QStringLiteral("Scripts/absent.pp")) + "\". No such file or directory";
    // mid(2) skips the unsaved-text question and the load dialog, leaving only the error prompt.
    EXPECT_EQ(Prompts::takeAsked().mid(2), QStringList{"unanswered Script Editor: " + told});
    EXPECT_TRUE(logged().contains(told)) << logged().join(QLatin1Char('|')).toStdString();
}
