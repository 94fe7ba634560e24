// The ways the program ends: Exit, the session's end, the close button and the drive's removal;
// and the automatic save when another program becomes active.
#include "app/ProgramEnd.h"

#include "core/Error.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "platform/os/DriveWatch.h"
#include "platform/os/SessionEnd.h"
#include "scripting/ScriptEditor.h"
#include "widgets/Prompts.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QWidget>

namespace {

const QString kDriveQuestion = QStringLiteral(
    "Some data can be lost. You can close program without saving latest changes (Yes). \n"
    "Also you can plug in flash drive into the PC and close Vardelle correctly use tray icon context menu. \n"
    "Do you wish to close Vardelle? ");

} // namespace

ProgramEnd::ProgramEnd(Steps steps, QWidget* boxParent, QObject* parent)
    : QObject(parent), m_steps(std::move(steps)), m_boxParent(boxParent)
{
}

bool ProgramEnd::runStep(const QString& name, const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        core::writeLog(name + QStringLiteral(": ") + core::exceptionText(e));
    } catch (...) {
        core::writeLog(name + QStringLiteral(": Unknown error"));
    }
    return false;
}

void ProgramEnd::startWatching(const QString& programFile)
{
    m_sessionEnd = new os::SessionEnd(this);
    connect(m_sessionEnd, &os::SessionEnd::ending, this, [this] { sessionEnd(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationInactive)
            deactivated();
    });
    m_driveWatch = new os::DriveWatch(programFile, 2000, this);
    connect(m_driveWatch, &os::DriveWatch::programFileMissing, this, [this] { programFileMissing(); });
}

void ProgramEnd::exit()
{
    if (m_closed || stopScriptFirst(AfterScript::Exit))
        return;
    m_exiting = true;
    // Each step is guarded: whatever fails, Exit still ends the program.
    runStep(QStringLiteral("Exit"), m_steps.saveOpenNote);
    runStep(QStringLiteral("Exit"), [this] { m_steps.saveNotebook(true); });
    runStep(QStringLiteral("Exit"), m_steps.saveSettings);
    finalClose();
}

void ProgramEnd::sessionEnd()
{
    if (m_ending || m_closed || stopScriptFirst(AfterScript::Session))
        return;
    m_ending = true;
    if (!CloseWithoutSaving) {
        // The session's end saves everything Exit saves.
        runStep(QStringLiteral("Session end"), m_steps.saveOpenNote);
        runStep(QStringLiteral("Session end"), [this] { m_steps.saveNotebook(true); });
        runStep(QStringLiteral("Session end"), m_steps.saveSettings);
        m_exiting = true;
    }
    finalClose();
}

bool ProgramEnd::stopScriptFirst(AfterScript how)
{
    if (!m_steps.scriptRunning())
        return false;
    // The session's end, once asked for, is not turned back into an Exit.
    if (m_afterScript != AfterScript::Session)
        m_afterScript = how;
    m_steps.stopScript();
    return true;
}

void ProgramEnd::scriptRunEnded()
{
    if (m_afterScript == AfterScript::None)
        return;
    // Once the script's own call has returned, not from inside it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const AfterScript how = m_afterScript;
            m_afterScript = AfterScript::None;
            if (how == AfterScript::Session)
                sessionEnd();
            else if (how == AfterScript::Exit)
                exit();
        },
        Qt::QueuedConnection);
}

void ProgramEnd::finalClose()
{
    if (m_closed)
        return;
    m_closed = true;
    m_steps.stopWork();
    if (m_exiting && !CloseWithoutSaving) {
        // The projects, then the recycle notebook (packed), each even when the other fails.
        runStep(QStringLiteral("Save projects"), m_steps.saveProjects);
        runStep(QStringLiteral("Save recycle bin"), m_steps.saveRecycle);
    }
    if (!m_notSavedAtExit.isEmpty() && !m_ending && !CloseWithoutSaving) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Vardelle"),
                        m_notSavedAtExit.join(QStringLiteral("\n\n")), QMessageBox::Ok, m_boxParent);
        box.setObjectName(QStringLiteral("NotSavedAtExit"));
        widgets::Prompts::exec(box);
        m_notSavedAtExit.clear();
    }
    if (m_driveWatch)
        m_driveWatch->blockSignals(true);
    m_steps.hide();
    m_steps.quit();
}

void ProgramEnd::endEventLoops()
{
    // A question still open (the session ended while it was asked) is answered "no".
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isModal() && dialog->isVisible()) {
            // The script editor closes without its unsaved-text question.
            if (qobject_cast<scripting::ScriptEditor*>(dialog))
                dialog->done(QDialog::Rejected);
            else
                dialog->reject();
        }
    QCoreApplication::exit(0);
}

void ProgramEnd::reportNotSaved(const QString& text)
{
    core::writeLog(text);
    // At the session's end nobody is there to answer a box.
    if (m_ending || CloseWithoutSaving)
        return;
    if (m_exiting) {
        m_notSavedAtExit << text;
        return;
    }
    widgets::Prompts::warning(m_boxParent, QStringLiteral("Vardelle"), text);
}

bool ProgramEnd::closeEndsProgram()
{
    if (!(CloseWithoutSaving || m_exiting || m_ending || m_closed))
        return false;
    finalClose();
    return true;
}

void ProgramEnd::programFileMissing()
{
    if (m_driveQuestionOpen || CloseWithoutSaving || m_closed)
        return;
    m_driveQuestionOpen = true;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), kDriveQuestion,
                    QMessageBox::Yes | QMessageBox::No);
    box.setObjectName(QStringLiteral("DriveQuestion"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    const int answer = widgets::Prompts::exec(box);
    m_driveQuestionOpen = false;
    if (answer != QMessageBox::Yes || m_closed)
        return;
    // From here on nothing is written: not the notes, not the settings, not the log.
    CloseWithoutSaving = true;
    finalClose();
}

void ProgramEnd::deactivated()
{
    if (m_steps.loadingNotebook() || m_closed || m_ending || CloseWithoutSaving)
        return;
    runStep(QStringLiteral("Autosave"), m_steps.saveOpenNote);
    runStep(QStringLiteral("Autosave"), [this] { m_steps.saveNotebook(false); });
}
