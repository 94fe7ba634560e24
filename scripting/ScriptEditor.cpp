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

TfrmScriptEditor::TfrmScriptEditor(RunScript run, script::Scripter* scripter, QWidget* parent)
    : QDialog(parent), m_run(std::move(run)), m_scripter(scripter)
{
    setObjectName(QStringLiteral("frmScriptEditor"));
    setWindowTitle(QStringLiteral("Script Editor"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    resize(824, 606);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    auto tool = [this](const char* name, const char* hint, QStyle::StandardPixmap icon) {
        QAction* a = ToolBar1->addAction(style()->standardIcon(icon), QLatin1String(hint));
        a->setObjectName(QLatin1String(name));
        a->setToolTip(QLatin1String(hint));
        return a;
    };
    tbNewScript = tool("tbNewScript", "New Script", QStyle::SP_FileIcon);
    tbTemplateScript = tool("tbTemplateScript", "New Script from Template", QStyle::SP_FileDialogNewFolder);
    tbTemplateScript->setVisible(false);
    tbLoadScript = tool("tbLoadScript", "Load Script", QStyle::SP_DialogOpenButton);
    tbSaveScript = tool("tbSaveScript", "Save Script", QStyle::SP_DialogSaveButton);
    tbClearScript = tool("tbClearScript", "Clear Script", QStyle::SP_DialogResetButton);
    ToolBar1->addSeparator();
    tbRunScript = tool("tbRunScript", "Run Script", QStyle::SP_MediaPlay);
    tbStopScript = tool("tbStopScript", "Stop Script", QStyle::SP_MediaStop);
    ToolBar1->addSeparator();
    cbLanguage = new QComboBox(this);
    cbLanguage->setObjectName(QStringLiteral("cbLanguage"));
    cbLanguage->addItems({QStringLiteral("paxPascal"), QStringLiteral("paxC"), QStringLiteral("paxBasic"),
                          QStringLiteral("JavaScript")});
    cbLanguage->setCurrentIndex(0);
    ToolBar1->addWidget(cbLanguage);
    layout->addWidget(ToolBar1);

    glSplitter1 = new QSplitter(Qt::Horizontal, this);
    glSplitter1->setObjectName(QStringLiteral("glSplitter1"));
    ScriptTree = new QTreeWidget(glSplitter1);
    ScriptTree->setObjectName(QStringLiteral("ScriptTree"));
    ScriptTree->setHeaderHidden(true);
    ScriptTree->setFrameShape(QFrame::NoFrame);
    // Long declarations scroll sideways rather than being cut off.
    ScriptTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ScriptTree->header()->setStretchLastSection(false);
    Editor = new ScriptTextEdit(glSplitter1);
    Editor->setObjectName(QStringLiteral("Editor"));
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    Editor->setFont(font);
    QFont gutterFont = font;
    gutterFont.setPointSize(8);
    Editor->setGutterFont(gutterFont);
    glSplitter1->addWidget(ScriptTree);
    glSplitter1->addWidget(Editor);
    glSplitter1->setStretchFactor(1, 1);
    glSplitter1->setSizes({233, 824 - 233});
    // What the script printed (writeln, print, printf, console.log), below the editor.
    auto* vertical = new QSplitter(Qt::Vertical, this);
    vertical->addWidget(glSplitter1);
    OutputPanel = new QPlainTextEdit(vertical);
    OutputPanel->setObjectName(QStringLiteral("Output"));
    OutputPanel->setReadOnly(true);
    OutputPanel->setFont(font);
    OutputPanel->setPlaceholderText(QStringLiteral("Script output"));
    vertical->addWidget(OutputPanel);
    vertical->setStretchFactor(0, 1);
    vertical->setSizes({430, 110});
    layout->addWidget(vertical, 1);

    Status = new QStatusBar(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setSizeGripEnabled(false);
    for (QLabel*& panel : StatusPanels) {
        panel = new QLabel(Status);
        panel->setMinimumWidth(100);
        Status->addWidget(panel);
    }
    layout->addWidget(Status);

    connect(cbLanguage, &QComboBox::currentIndexChanged, this, core::guarded<int>([this](int) { cbLanguageChange(); }));
    connect(tbNewScript, &QAction::triggered, this, core::guarded([this] { tbNewScriptClick(); }));
    connect(tbLoadScript, &QAction::triggered, this, core::guarded([this] { tbLoadScriptClick(); }));
    connect(tbSaveScript, &QAction::triggered, this, core::guarded([this] { tbSaveScriptClick(); }));
    connect(tbClearScript, &QAction::triggered, this, core::guarded([this] { tbClearScriptClick(); }));
    connect(tbRunScript, &QAction::triggered, this, core::guarded([this] { tbRunScriptClick(); }));
    connect(tbStopScript, &QAction::triggered, this, core::guarded([this] { tbStopScriptClick(); }));
    connect(ScriptTree, &QTreeWidget::itemDoubleClicked, this, core::guarded([this] { ScriptTreeDblClick(); }));
    connect(Editor, &QPlainTextEdit::textChanged, this, [this] { showPosition(); });
    connect(Editor, &QPlainTextEdit::cursorPositionChanged, this, [this] { showPosition(); });
    Editor->installEventFilter(this);

    // Creation: the reference tree, an empty unmodified text, no file.
    fillScriptReference(ScriptTree, m_scripter);
    Editor->document()->setModified(false);
    m_fileName.clear();
    showPosition();
}

int TfrmScriptEditor::languageIndex() const
{
    return cbLanguage->currentIndex();
}

QString TfrmScriptEditor::languageName(int index)
{
    static const char* const names[] = {"paxPascal", "paxC", "paxBasic", "paxJavaScript"};
    return index >= 0 && index < 4 ? QLatin1String(names[index]) : QString();
}

QString TfrmScriptEditor::defaultSuffix(int index)
{
    static const char* const suffixes[] = {"pp", "pc", "pb", "js"};
    return index >= 0 && index < 4 ? QLatin1String(suffixes[index]) : QString();
}

QStringList TfrmScriptEditor::loadFilters()
{
    return {QStringLiteral("paxPascal (*.pp)"), QStringLiteral("paxC (*.pc)"), QStringLiteral("paxBasic (*.pb)"),
            QStringLiteral("JavaScript (*.js)")};
}

QString TfrmScriptEditor::scriptsFolder()
{
    const QString folder = core::programFolder() + QStringLiteral("/Scripts");
    QDir().mkpath(folder);
    return folder;
}

void TfrmScriptEditor::cbLanguageChange()
{
    const int index = qBound(0, languageIndex(), 3);
    Editor->highlighter()->setLanguage(static_cast<ScriptLanguage>(index));
}

QMessageBox::StandardButton TfrmScriptEditor::askToSave()
{
    if (!Editor->document()->isModified())
        return QMessageBox::No;
    return prompts::Prompts::question(this, QStringLiteral("Script Editor"),
                                      QStringLiteral("The text is not saved. Do you wish to save the script?"),
                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
                                      QMessageBox::Warning);
}

void TfrmScriptEditor::emptyText()
{
    Editor->clear();
    Editor->document()->setModified(false);
}

void TfrmScriptEditor::tbNewScriptClick()
{
    if (Editor->document()->isModified()) {
        const auto answer = askToSave();
        if (answer == QMessageBox::Yes) {
            tbSaveScriptClick();
            return;
        }
        if (answer != QMessageBox::No)
            return;
    }
    emptyText();
    m_fileName.clear();
}

void TfrmScriptEditor::tbLoadScriptClick()
{
    if (Editor->document()->isModified()) {
        const auto answer = askToSave();
        if (answer == QMessageBox::Yes) {
            // Unsaved text is never replaced: a cancelled save ends the command.
            if (!tbSaveScriptClick())
                return;
        } else if (answer != QMessageBox::No) {
            return;
        }
    }
    int filterIndex = 1;
    scriptsFolder();
    const QString fileName = askLoadFile(filterIndex);
    if (fileName.isEmpty())
        return;
    QString text = ScriptHost::readScriptFile(fileName);
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // The language follows the filter chosen, not the file's extension.
    cbLanguage->setCurrentIndex(qBound(0, filterIndex - 1, 3));
    cbLanguageChange();
    m_fileName = fileName;
    Editor->setPlainText(text);
    Editor->document()->setModified(false);
}

void TfrmScriptEditor::writeScript(const QString& fileName)
{
    QString text;
    const QTextDocument* doc = Editor->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        text += b.text() + QLatin1String("\r\n");
    QString error;
    if (!core::writeFileAtomic(fileName, text.toUtf8(), &error))
        throw core::Error(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, error));
}

bool TfrmScriptEditor::tbSaveScriptClick()
{
    if (!m_fileName.isEmpty()) {
        writeScript(m_fileName);
        Editor->document()->setModified(false);
        return true;
    }
    const QString suffix = defaultSuffix(languageIndex());
    scriptsFolder();
    const QString fileName = prompts::Prompts::saveFileName(nullptr, QStringLiteral("Save Script"), scriptsFolder(),
                                                            QString(), suffix);
    if (fileName.isEmpty())
        return false;
    writeScript(fileName);
    m_fileName = fileName;
    Editor->document()->setModified(false);
    return true;
}

void TfrmScriptEditor::tbClearScriptClick()
{
    const auto answer = askToSave();
    if (answer == QMessageBox::Yes) {
        tbSaveScriptClick();
        return;
    }
    if (answer != QMessageBox::No)
        return;
    // The file name stays, so a save writes the empty text over the file.
    emptyText();
}

void TfrmScriptEditor::tbRunScriptClick()
{
    if (!m_run)
        throw core::Error(QStringLiteral("Scripts cannot be run from here."));
    QString text;
    const QTextDocument* doc = Editor->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        text += b.text() + QLatin1String("\r\n");
    OutputPanel->clear();
    m_run(languageName(languageIndex()), text);
    if (lastOutput)
        OutputPanel->setPlainText(lastOutput().join(QLatin1Char('\n')));
}

void TfrmScriptEditor::tbStopScriptClick()
{
    if (m_scripter && m_scripter->state() == script::Scripter::State::Running) {
        m_scripter->terminate();
        if (stopRunning)
            stopRunning();
    }
}

void TfrmScriptEditor::ScriptTreeDblClick()
{
    const QTreeWidgetItem* item = ScriptTree->currentItem();
    if (!item || !item->parent())
        return;
    const QString word = insertedWord(item->text(0));
    if (!word.isEmpty())
        Editor->insertPlainText(word);
}

void TfrmScriptEditor::reject()
{
    bool close = true;
    core::runGuarded([&] {
        const auto answer = askToSave();
        if (answer == QMessageBox::Yes)
            close = tbSaveScriptClick();
        else
            close = answer == QMessageBox::No;
    });
    if (close)
        QDialog::reject();
}

bool TfrmScriptEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Editor && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        StatusPanels[1]->clear();
        if ((key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_S) {
            core::runGuarded([this] {
                if (tbSaveScriptClick())
                    StatusPanels[1]->setText(QStringLiteral("Saved"));
            });
            return true;
        }
    } else if (watched == Editor && event->type() == QEvent::KeyRelease) {
        showPosition();
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmScriptEditor::showPosition()
{
    StatusPanels[0]->setText(QStringLiteral("Position: %1:%2").arg(Editor->caretLine()).arg(Editor->caretColumn()));
}

QString TfrmScriptEditor::askLoadFile(int& filterIndex)
{
    const QStringList filters = loadFilters();
    QString chosenFilter;
    const QString fileName = prompts::Prompts::openFileName(nullptr, QStringLiteral("Load Script"), scriptsFolder(),
                                                            filters.join(QStringLiteral(";;")), &chosenFilter);
    filterIndex = qMax(1, static_cast<int>(filters.indexOf(chosenFilter)) + 1);
    return fileName;
}

} // namespace scripting
