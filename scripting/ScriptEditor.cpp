// The script editor window: write, load, save and run a script in one of the four script languages.
#include "scripting/ScriptEditor.h"
#include "scripting/ScriptHost.h"

#include "core/AtomicFile.h"
#include "core/CodePage.h"
#include "core/CommandGuard.h"
#include "core/Error.h"
#include "core/Helpers.h"
#include "platform/prompts/Prompts.h"
#include "platform/script/Scripter.h"
#include "scripting/ScriptReference.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace scripting {

// The run callback is stored and later called by runScript. The scripter may be null, and
// stopScript checks for that.
ScriptEditor::ScriptEditor(RunScript run, script::Scripter* scripter, QWidget* parent)
    : QDialog(parent), m_run(std::move(run)), m_scripter(scripter)
{
    setObjectName(QStringLiteral("frmScriptEditor"));
    setWindowTitle(QStringLiteral("Script Editor"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    resize(824, 606);
    // The resize happens before this move, so rect() already has its final size when the dialog is
    // centred. With no primary screen, the dialog stays where it was placed.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    // The hint becomes both the action's text and its tooltip. The icon comes from the current
    // style's standard set.
    auto tool = [this, toolBar](const char* name, const char* hint, QStyle::StandardPixmap icon) {
        QAction* a = toolBar->addAction(style()->standardIcon(icon), QLatin1String(hint));
        a->setObjectName(QLatin1String(name));
        a->setToolTip(QLatin1String(hint));
        return a;
    };
    QAction* newAction = tool("tbNewScript", "New Script", QStyle::SP_FileIcon);
    QAction* templateAction = tool("tbTemplateScript", "New Script from Template", QStyle::SP_FileDialogNewFolder);
    templateAction->setVisible(false);
    QAction* loadAction = tool("tbLoadScript", "Load Script", QStyle::SP_DialogOpenButton);
    QAction* saveAction = tool("tbSaveScript", "Save Script", QStyle::SP_DialogSaveButton);
    QAction* clearAction = tool("tbClearScript", "Clear Script", QStyle::SP_DialogResetButton);
    toolBar->addSeparator();
    QAction* runAction = tool("tbRunScript", "Run Script", QStyle::SP_MediaPlay);
    QAction* stopAction = tool("tbStopScript", "Stop Script", QStyle::SP_MediaStop);
    toolBar->addSeparator();
    m_languageBox = new QComboBox(this);
    m_languageBox->setObjectName(QStringLiteral("cbLanguage"));
    // The box order 0..3 matches the index tables in languageName, defaultSuffix and loadFilters,
    // and the ScriptLanguage cast in applyLanguage. The fourth entry is shown as "JavaScript",
    // while languageName(3) gives "paxJavaScript".
    m_languageBox->addItems({QStringLiteral("paxPascal"), QStringLiteral("paxC"), QStringLiteral("paxBasic"),
                          QStringLiteral("JavaScript")});
    m_languageBox->setCurrentIndex(0);
    toolBar->addWidget(m_languageBox);
    layout->addWidget(toolBar);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("glSplitter1"));
    m_referenceTree = new QTreeWidget(splitter);
    m_referenceTree->setObjectName(QStringLiteral("ScriptTree"));
    m_referenceTree->setHeaderHidden(true);
    m_referenceTree->setFrameShape(QFrame::NoFrame);
    // Long declarations scroll sideways rather than being cut off.
    m_referenceTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_referenceTree->header()->setStretchLastSection(false);
    m_editor = new ScriptTextEdit(splitter);
    m_editor->setObjectName(QStringLiteral("Editor"));
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    m_editor->setFont(font);
    QFont gutterFont = font;
    gutterFont.setPointSize(8);
    m_editor->setGutterFont(gutterFont);
    splitter->addWidget(m_referenceTree);
    splitter->addWidget(m_editor);
    splitter->setStretchFactor(1, 1);
    // The reference tree starts 233 wide and the editor takes the rest of the 824 width. Stretch
    // factor 1 gives the editor any extra room.
    splitter->setSizes({233, 824 - 233});
    // What the script printed (writeln, print, printf, console.log), below the editor.
    auto* vertical = new QSplitter(Qt::Vertical, this);
    vertical->addWidget(splitter);
    m_output = new QPlainTextEdit(vertical);
    m_output->setObjectName(QStringLiteral("Output"));
    m_output->setReadOnly(true);
    m_output->setFont(font);
    m_output->setPlaceholderText(QStringLiteral("Script output"));
    vertical->addWidget(m_output);
    vertical->setStretchFactor(0, 1);
    vertical->setSizes({430, 110});
    layout->addWidget(vertical, 1);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("Status"));
    status->setSizeGripEnabled(false);
    // Panel 0 shows the caret position and panel 1 shows the "Saved" note after Ctrl+S. statusText
    // accepts indexes 0 to 2.
    for (QLabel*& panel : m_statusPanels) {
        panel = new QLabel(status);
        panel->setMinimumWidth(100);
        status->addWidget(panel);
    }
    layout->addWidget(status);

    connect(m_languageBox, &QComboBox::currentIndexChanged, this, core::guarded<int>([this](int) { applyLanguage(); }));
    connect(newAction, &QAction::triggered, this, core::guarded([this] { newScript(); }));
    connect(loadAction, &QAction::triggered, this, core::guarded([this] { loadScript(); }));
    connect(saveAction, &QAction::triggered, this, core::guarded([this] { saveScript(); }));
    connect(clearAction, &QAction::triggered, this, core::guarded([this] { clearScript(); }));
    connect(runAction, &QAction::triggered, this, core::guarded([this] { runScript(); }));
    connect(stopAction, &QAction::triggered, this, core::guarded([this] { stopScript(); }));
    connect(m_referenceTree, &QTreeWidget::itemDoubleClicked, this, core::guarded([this] { insertSelectedReference(); }));
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { showPosition(); });
    connect(m_editor, &QPlainTextEdit::cursorPositionChanged, this, [this] { showPosition(); });
    // The filter catches Ctrl+S before the editor sees it and updates the position on each key
    // release.
    m_editor->installEventFilter(this);

    // Creation: the reference tree, an empty unmodified text, no file.
    fillScriptReference(m_referenceTree, m_scripter);
    // Filling the reference tree does not touch the editor, but the flag is cleared so a new
    // dialog never asks to save.
    m_editor->document()->setModified(false);
    m_fileName.clear();
    showPosition();
}

int ScriptEditor::languageIndex() const
{
    return m_languageBox->currentIndex();
}

QString ScriptEditor::languageName(int index)
{
    static const char* const names[] = {"paxPascal", "paxC", "paxBasic", "paxJavaScript"};
    // Any index outside 0..3 gives an empty name; defaultSuffix below follows the same rule.
    return index >= 0 && index < 4 ? QLatin1String(names[index]) : QString();
}

QString ScriptEditor::defaultSuffix(int index)
{
    static const char* const suffixes[] = {"pp", "pc", "pb", "js"};
    return index >= 0 && index < 4 ? QLatin1String(suffixes[index]) : QString();
}

QStringList ScriptEditor::loadFilters()
{
    return {QStringLiteral("paxPascal (*.pp)"), QStringLiteral("paxC (*.pc)"), QStringLiteral("paxBasic (*.pb)"),
            QStringLiteral("JavaScript (*.js)")};
}

QString ScriptEditor::scriptsFolder()
{
    const QString folder = core::programFolder() + QStringLiteral("/Scripts");
    // The folder is created on every call if it is missing. A failed mkpath is not reported here.
    QDir().mkpath(folder);
    return folder;
}

void ScriptEditor::applyLanguage()
{
    // qBound maps an index of -1, meaning no current item, to the first language.
    const int index = qBound(0, languageIndex(), 3);
    m_editor->highlighter()->setLanguage(static_cast<ScriptLanguage>(index));
}

QMessageBox::StandardButton ScriptEditor::askToSave()
{
    // An unmodified text gives No without asking, so callers go straight on.
    if (!m_editor->document()->isModified())
        return QMessageBox::No;
    return prompts::Prompts::question(this, QStringLiteral("Script Editor"),
                                      QStringLiteral("The text is not saved. Do you wish to save the script?"),
                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
                                      QMessageBox::Warning);
}

void ScriptEditor::emptyText()
{
    m_editor->clear();
    m_editor->document()->setModified(false);
}

void ScriptEditor::newScript()
{
    if (m_editor->document()->isModified()) {
        const auto answer = askToSave();
        // After Yes, the text is saved and kept as it is; the command ends without emptying the
        // editor.
        if (answer == QMessageBox::Yes) {
            saveScript();
            return;
        }
        if (answer != QMessageBox::No)
            return;
    }
    emptyText();
    m_fileName.clear();
}

void ScriptEditor::loadScript()
{
    if (m_editor->document()->isModified()) {
        const auto answer = askToSave();
        if (answer == QMessageBox::Yes) {
            // Unsaved text is never replaced: a cancelled save ends the command.
            if (!saveScript())
                return;
        } else if (answer != QMessageBox::No) {
            return;
        }
    }
    // The default is the first filter (paxPascal) when the dialog reports none.
    int filterIndex = 1;
    scriptsFolder();
    const QString fileName = askLoadFile(filterIndex);
    if (fileName.isEmpty())
        return;
    QString text = ScriptHost::readScriptFile(fileName);
    // One trailing '\n' is dropped, so a file ending in a line break does not gain an empty last
    // line in the editor.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // The language follows the filter chosen, not the file's extension.
    m_languageBox->setCurrentIndex(qBound(0, filterIndex - 1, 3));
    applyLanguage();
    m_fileName = fileName;
    m_editor->setPlainText(text);
    m_editor->document()->setModified(false);
}

void ScriptEditor::writeScript(const QString& fileName)
{
    QString text;
    const QTextDocument* doc = m_editor->document();
    // Every block, the last included, ends in "\r\n", so a one-line text "a" is written as "a\r\n"
    // in UTF-8.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        text += b.text() + QLatin1String("\r\n");
    const core::Result<> written = core::writeFileAtomic(fileName, text.toUtf8());
    // The write throws before callers clear the modified flag, so a failed save leaves the text
    // marked unsaved.
    if (!written)
        throw core::Error(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, written.error().message));
}

bool ScriptEditor::saveScript()
{
    if (!m_fileName.isEmpty()) {
        writeScript(m_fileName);
        m_editor->document()->setModified(false);
        return true;
    }
    // The suffix follows the current language, for example "pb" for paxBasic.
    const QString suffix = defaultSuffix(languageIndex());
    scriptsFolder();
    const QString fileName = prompts::Prompts::saveFileName(nullptr, QStringLiteral("Save Script"), scriptsFolder(),
                                                            QString(), suffix);
    // A cancelled dialog gives false and leaves the file name and modified flag unchanged.
    if (fileName.isEmpty())
        return false;
    writeScript(fileName);
    m_fileName = fileName;
    m_editor->document()->setModified(false);
    return true;
}

void ScriptEditor::clearScript()
{
    // After Yes, the text is saved and not cleared, the same as in newScript.
    const auto answer = askToSave();
    if (answer == QMessageBox::Yes) {
        saveScript();
        return;
    }
    if (answer != QMessageBox::No)
        return;
    // The file name stays, so a save writes the empty text over the file.
    emptyText();
}

void ScriptEditor::runScript()
{
    // Without a run callback the command fails with an error rather than doing nothing.
    if (!m_run)
        throw core::Error(QStringLiteral("Scripts cannot be run from here."));
    QString text;
    const QTextDocument* doc = m_editor->document();
    // The text is joined exactly as writeScript joins it, so the callback sees CRLF line ends.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        text += b.text() + QLatin1String("\r\n");
    m_output->clear();
    m_run(languageName(languageIndex()), text);
    // The output hook is read after the run returns, and its lines are joined with '\n'. Without
    // the hook the pane stays empty.
    if (lastOutput)
        m_output->setPlainText(lastOutput().join(QLatin1Char('\n')));
}

void ScriptEditor::stopScript()
{
    // Terminate is only requested when the scripter reports it is running. The stopRunning hook is
    // called only in that case.
    if (m_scripter && m_scripter->state() == script::Scripter::State::Running) {
        m_scripter->terminate();
        if (stopRunning)
            stopRunning();
    }
}

void ScriptEditor::insertSelectedReference()
{
    const QTreeWidgetItem* item = m_referenceTree->currentItem();
    // Top-level items and the case with no current item insert nothing; only nested items carry
    // words to insert.
    if (!item || !item->parent())
        return;
    const QString word = insertedWord(item->text(0));
    if (!word.isEmpty())
        m_editor->insertPlainText(word);
}

void ScriptEditor::reject()
{
    // The dialog closes only when close is still true after the prompt: No closes, Yes closes only
    // if the save succeeded, and Cancel keeps it open.
    bool close = true;
    core::runGuarded([&] {
        const auto answer = askToSave();
        if (answer == QMessageBox::Yes)
            close = saveScript();
        else
            close = answer == QMessageBox::No;
    });
    if (close)
        QDialog::reject();
}

bool ScriptEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Any key press clears the "Saved" note, so it lasts until the next key.
        m_statusPanels[1]->clear();
        if ((key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_S) {
            core::runGuarded([this] {
                if (saveScript())
                    m_statusPanels[1]->setText(QStringLiteral("Saved"));
            });
            // Returning true consumes Ctrl+S, so the editor never receives it.
            return true;
        }
    } else if (watched == m_editor && event->type() == QEvent::KeyRelease) {
        showPosition();
    }
    return QDialog::eventFilter(watched, event);
}

QString ScriptEditor::statusText(int panel) const
{
    return panel >= 0 && panel < 3 ? m_statusPanels[panel]->text() : QString();
}

void ScriptEditor::showPosition()
{
    m_statusPanels[0]->setText(QStringLiteral("Position: %1:%2").arg(m_editor->caretLine()).arg(m_editor->caretColumn()));
}

QString ScriptEditor::askLoadFile(int& filterIndex)
{
    const QStringList filters = loadFilters();
    QString chosenFilter;
    const QString fileName = prompts::Prompts::openFileName(nullptr, QStringLiteral("Load Script"), scriptsFolder(),
                                                            filters.join(QStringLiteral(";;")), &chosenFilter);
    // indexOf gives -1 for an unknown or empty filter, so qMax turns that into 1. "paxBasic
    // (*.pb)" is at index 2 and so becomes 3.
    filterIndex = qMax(1, static_cast<int>(filters.indexOf(chosenFilter)) + 1);
    return fileName;
}

} // namespace scripting
