// The script editor window: write, load, save and run a script in one of the four script languages.
#pragma once

#include "core/Result.h"
#include "scripting/ScriptTextEdit.h"

#include <QDialog>
#include <QMessageBox>

#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTreeWidget;

namespace script {
class Scripter;
}

namespace scripting {

// Its object name is "frmScriptEditor"; the controls keep their names: "ToolBar1" with "tbNewScript",
// "tbTemplateScript", "tbLoadScript", "tbSaveScript", "tbClearScript", "tbRunScript", "tbStopScript" and
// "cbLanguage"; "ScriptTree" (the reference), "Editor", "Output", "glSplitter1" and "Status".
class ScriptEditor : public QDialog {
    Q_OBJECT
public:
    // Runs a text as the module "DebugScript" in a language ("paxPascal", "paxC", "paxBasic",
    // "paxJavaScript") on the main scripter; script errors are shown by the scripter's own sink.
    using RunScript = std::function<void(const QString& language, const QString& text)>;

    // scripter: the main window's scripter (its objects are listed in the reference tree, and Stop
    // stops it); may be null.
    ScriptEditor(RunScript run, script::Scripter* scripter, QWidget* parent = nullptr);

    // The file of the script in the editor; empty for a new script.
    const QString& fileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }
    // 0 paxPascal, 1 paxC, 2 paxBasic, 3 JavaScript.
    int languageIndex() const;
    static QString languageName(int index);
    static QString defaultSuffix(int index);
    static QStringList loadFilters();
    // The folder the file dialogs start in: "Scripts" beside the program (made when missing).
    static QString scriptsFolder();

    // Commands of the tool bar.
    void newScript();
    void loadScript();
    // False when nothing was written: the dialog was cancelled, or the write failed (the user is told).
    bool saveScript();
    void clearScript();
    void runScript();
    void stopScript();
    // Inserts the word of the reference entry selected in the tree at the caret.
    void insertSelectedReference();
    // The text of a status bar panel: 0 the caret's position, 1 "Saved" after Ctrl+S.
    QString statusText(int panel) const;

    // What the last run printed, shown in the output panel after a run.
    std::function<QStringList()> lastOutput;
    // Stops the running script together with its open message boxes.
    std::function<void()> stopRunning;

public slots:
    // Closing with unsaved text asks first; Cancel keeps the window open.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The highlighting follows the language chosen.
    void applyLanguage();
    // The unsaved-text question, asked only when the text is modified (No otherwise).
    QMessageBox::StandardButton askToSave();
    void emptyText();
    void showPosition();
    // Writes the text with CR LF after every line; a failure is told to the user and logged.
    bool writeScript(const QString& fileName);
    // A failure of a command, told to the user and written to the log.
    void tell(const core::Failure& failure);
    // The file to load and the filter chosen (1..4); empty on Cancel.
    QString askLoadFile(int& filterIndex);

    QComboBox* m_languageBox;
    QTreeWidget* m_referenceTree;
    ScriptTextEdit* m_editor;
    QPlainTextEdit* m_output;
    QLabel* m_statusPanels[3];

    RunScript m_run;
    script::Scripter* m_scripter;
    QString m_fileName;
};

} // namespace scripting
