// The main window's scripter: its languages, the objects scripts see, and running script files.
#include "scripting/ScriptHost.h"

#include "core/CodePage.h"
#include "core/DateText.h"
#include "core/Error.h"
#include "platform/prompts/Prompts.h"
#include "scripting/Bindings.h"
#include "scripting/ClassLibrary.h"
#include "scripting/PaxProject.h"
#include "scripting/ScriptValues.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>

namespace scripting {

ScriptHost::ScriptHost() = default;

ScriptHost::~ScriptHost()
{
    // A QPointer yields null once the window is gone, and deleting null does nothing.
    delete m_stopWindow.data();
}

void ScriptHost::setUp(const Objects& objects)
{
    registerBindings();

    m_scripter.registerLanguage(QStringLiteral("paxPascal"), QStringLiteral("pp"));
    m_scripter.registerLanguage(QStringLiteral("paxBasic"), QStringLiteral("pb"));
    m_scripter.registerLanguage(QStringLiteral("paxC"), QStringLiteral("pc"));
    m_scripter.registerLanguage(QStringLiteral("paxJavaScript"), QStringLiteral("js"));

    registerControlClasses();

    // Each object is read lazily through its getter at use; an empty getter yields a null Value
    // instead of being called.
    auto object = [this](const char* name, const char* type, const std::function<script::Value()>& get) {
        m_scripter.registerObject(QLatin1String(name), QLatin1String(type), [get] {
            return get ? get() : script::Value::null();
        });
    };
    object("Log", "TLog", objects.log);
    object("NoteBook", "TNoteBook", objects.noteBook);
    object("Recycle", "TNoteBook", objects.recycle);
    object("ReminderCollection", "TReminderCollection", objects.reminderCollection);
    object("PM", "TSFProjectManager", objects.pm);

    registerTerminateScript();

    object("Editor", "TRichViewEdit", objects.editor);
    object("Tree", "TTreeView", objects.tree);

    // Text that cannot be parsed as a date becomes an invalid QDateTime rather than an error.
    m_scripter.setDateTimeText([](const QDateTime& dt) { return core::dateTimeToText(dt); },
                               [](const QString& text) { return core::textToDateTime(text).value_or(QDateTime()); });
    m_scripter.setStepHook([this] { stepHook(m_scripter); });
    m_scripter.setMessageSink([this](const QString& text) { showMessage(text); });
    // Printed text collects in m_output, a line each; beginRun clears it.
    m_scripter.setPrintSink([this](const QString& text) { m_output << text; });
}

void ScriptHost::beginRun(script::Scripter& scripter)
{
    // m_active marks a run in progress; runText refuses to start while it is set, and stopRunning
    // terminates it.
    m_active = &scripter;
    m_output.clear();
    // A box a script shows belongs to the window the run started from (the script editor, say).
    m_runOwner = QApplication::activeModalWidget();
    m_runTime.start();
}

void ScriptHost::endRun()
{
    // The Stop window is removed first. m_runEnded is called last, so it already sees running() as
    // false.
    delete m_stopWindow.data();
    ScriptObjects::clear();
    m_active = nullptr;
    m_runOwner = nullptr;
    if (m_runEnded)
        m_runEnded();
}

void ScriptHost::stopRunning()
{
    if (m_active)
        m_active->terminate();
    for (const QPointer<QMessageBox>& box : m_boxes) {
        // A box already destroyed leaves a null QPointer and is skipped. Rejecting a box makes its
        // exec return, so the script can reach its next step and end.
        if (box)
            box->reject();
    }
}

QList<QMessageBox*> ScriptHost::openBoxes() const
{
    QList<QMessageBox*> out;
    for (const QPointer<QMessageBox>& box : m_boxes) {
        if (box)
            out << box.data();
    }
    return out;
}

void ScriptHost::showMessage(const QString& text)
{
    QWidget* parent = m_runOwner ? m_runOwner.data() : m_boxParent.data();
    // A hidden parent is dropped, and the box then becomes application-modal with no owner.
    if (parent && !parent->isVisible())
        parent = nullptr;
    QMessageBox box(QMessageBox::Information, applicationTitle(), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ScriptMessage"));
    // Window-modal: it blocks the window it belongs to, not the Stop window shown before it.
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // The box lives on the stack. Listing it lets stopRunning reject it, and Forget removes it on
    // every exit path, including the early return. Forget is declared after the box, so it runs
    // before the box is destroyed.
    m_boxes << &box;
    struct Forget {
        QList<QPointer<QMessageBox>>& boxes;
        QMessageBox* box;
        ~Forget() { boxes.removeAll(box); }
    } forget{m_boxes, &box};
    // The check comes after the box is listed, and no box is shown once Stop has been pressed.
    if (m_active && m_active->stopRequested())
        return; // Stop was pressed: the script ends at its next step, with no further box
    prompts::Prompts::exec(box);
}

void ScriptHost::registerTerminateScript()
{
    auto& reg = script::Registry::instance();
    // Already-present routines are skipped, so repeated setUp calls register TerminateScript only
    // once.
    if (reg.global().routines.contains(QStringLiteral("terminatescript")))
        return;
    // Ends the running script at once, quietly, as the Stop button does.
    reg.registerRoutine(QStringLiteral("procedure TerminateScript;"), [](script::CallContext& c) {
        // With no scripter in the call context, the routine does nothing.
        if (c.scripter)
            c.scripter->terminate();
        return script::Value();
    });
}

void ScriptHost::setErrorSink(std::function<void(const script::ScriptError&)> sink)
{
    // A copy is kept for errorSink() before the original is moved into the scripter.
    m_errorSink = sink;
    m_scripter.setErrorSink(std::move(sink));
}

bool ScriptHost::runOn(script::Scripter& other, const std::function<bool()>& run)
{
    // The destructor runs even if run throws: it removes the step hook, which captures this host,
    // from the other scripter and ends the run.
    struct RunEnd {
        ScriptHost& host;
        script::Scripter& other;
        ~RunEnd()
        {
            other.setStepHook({});
            host.endRun();
        }
    } end{*this, other};
    refreshStringKeyConstant();
    other.setDateTimeText([](const QDateTime& dt) { return core::dateTimeToText(dt); },
                          [](const QString& text) { return core::textToDateTime(text).value_or(QDateTime()); });
    // other is captured by reference; the hook is cleared in RunEnd before this call returns.
    other.setStepHook([this, &other] { stepHook(other); });
    other.setPrintSink([this](const QString& text) { m_output << text; });
    beginRun(other);
    return run();
}

bool ScriptHost::runText(const QString& moduleName, const QString& languageName, const QString& text)
{
    // Objects a script made live as long as its run, also when it fails.
    if (m_active)
        throw script::EngineError(QStringLiteral("A script is running"));
    refreshStringKeyConstant();
    m_scripter.reset();
    m_scripter.addModule(moduleName, languageName);
    m_scripter.addCode(moduleName, text);
    // RunEnd is declared after addModule and addCode, so if they throw (an unknown language, say),
    // endRun is not called for a run that never began.
    struct RunEnd {
        ScriptHost& host;
        ~RunEnd() { host.endRun(); }
    } end{*this};
    beginRun(m_scripter);
    return m_scripter.run();
}

core::Result<QString> ScriptHost::readScriptFile(const QString& fileName)
{
    // Both Failure texts carry the same message.
    auto failed = [](const QString& message) { return core::Failure{message, message}; };
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failed(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
    QString text = core::decodeFileText(bytes);
    // Only CR LF pairs are folded to "\n"; a lone CR stays in the text.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

bool ScriptHost::runScriptFile(const QString& fileName, const QString& languageName)
{
    const core::Result<QString> read = readScriptFile(fileName);
    if (!read)
        throw core::Error(read.error().message);
    const QString text = read.value();
    // Worked example: "a\nb\n" splits into "a", "b", "" and then becomes "a\r\nb\r\n", with no
    // extra empty line. An empty file gives an empty text.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString joined;
    for (const QString& line : lines)
        joined += line + QLatin1String("\r\n");
    return runText(QStringLiteral("MainScript"), languageName, joined);
}

void ScriptHost::stepHook(script::Scripter& scripter)
{
    // A negative delay disables the window, and so does having no QApplication, since widgets
    // cannot be shown then.
    if (m_stopDelay < 0 || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (!m_stopWindow) {
        if (m_runTime.elapsed() < m_stopDelay)
            return;
        // A range of 0..0 shows a busy indicator, and minimumDuration 0 shows it at once. With no
        // parent, it is a top-level window.
        auto* window = new QProgressDialog(QStringLiteral("Script running..."), QStringLiteral("Stop"), 0, 0);
        window->setObjectName(QStringLiteral("ScriptRunning"));
        window->setWindowTitle(QStringLiteral("PAXScript"));
        window->setWindowModality(Qt::ApplicationModal);
        window->setMinimumDuration(0);
        // The window is the connection's context, so the connection ends when endRun deletes it;
        // the scripter reference is used only while the window exists.
        QObject::connect(window, &QProgressDialog::canceled, window, [this, &scripter] {
            scripter.terminate();
            stopRunning();
        });
        m_stopWindow = window;
        window->show();
    }
    // Up to 20 ms of events run on each step, so the program repaints and a Stop click is
    // delivered.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // wasCanceled also catches a cancel processed before the connection could act.
    if (m_stopWindow && m_stopWindow->wasCanceled()) {
        scripter.terminate();
        stopRunning();
    }
}

QStringList ScriptHost::scriptFilters()
{
    return {QStringLiteral("All scripts (*.pax *.pp *.pc *.pb *.js)"), QStringLiteral("paxPascal (*.pp)"),
            QStringLiteral("paxC (*.pc)"), QStringLiteral("paxBasic (*.pb)"), QStringLiteral("JavaScript (*.js)")};
}

QString ScriptHost::scriptFilter()
{
    return scriptFilters().join(QStringLiteral(";;"));
}

ScriptChoice ScriptHost::choose(int filterIndex, const QString& fileName)
{
    static const char* const byFilter[] = {"paxPascal", "paxC", "paxBasic", "paxJavaScript"};
    ScriptChoice choice;
    // Filter indices are 1-based. 1 is "All scripts" and 2..5 follow byFilter's order, so filter 3
    // gives "paxC". Any index other than 1..5 gives Nothing.
    if (filterIndex >= 2 && filterIndex <= 5) {
        choice.kind = ScriptChoice::File;
        choice.language = QLatin1String(byFilter[filterIndex - 2]);
        return choice;
    }
    if (filterIndex != 1)
        return choice;
    const QString suffix = QFileInfo(fileName).suffix().toUpper();
    // A name with no dot, or with an unknown suffix, gives Nothing. Suffixes are compared in upper
    // case, so ".pp" and ".PP" match alike.
    if (QFileInfo(fileName).fileName().lastIndexOf(QLatin1Char('.')) < 0)
        return choice;
    if (suffix == QLatin1String("PAX")) {
        choice.kind = ScriptChoice::Project;
    } else if (suffix == QLatin1String("PP")) {
        choice = {ScriptChoice::File, QStringLiteral("paxPascal")};
    } else if (suffix == QLatin1String("PC")) {
        choice = {ScriptChoice::File, QStringLiteral("paxC")};
    } else if (suffix == QLatin1String("PB")) {
        choice = {ScriptChoice::File, QStringLiteral("paxBasic")};
    } else if (suffix == QLatin1String("JS")) {
        choice = {ScriptChoice::File, QStringLiteral("paxJavaScript")};
    }
    return choice;
}

QString ScriptHost::errorText(const script::ScriptError& error)
{
    return QStringLiteral("%1\nModule: %2\nLine %3: %4")
        .arg(error.description, error.module)
        .arg(error.line)
        .arg(error.lineText.trimmed());
}

} // namespace scripting
