// A script host over a real notebook, reminders, projects and log in a temporary program folder.
#pragma once

#include "core/Helpers.h"
#include "core/Log.h"
#include "core/UserPrompts.h"
#include "core/notebook/TNoteBook.h"
#include "core/projects/ProjectHost.h"
#include "core/projects/TSFProjectManager.h"
#include "core/reminders/ReminderCollection.h"
#include "platform/rtf/NoteEditor.h"
#include "scripting/NoteTreeView.h"
#include "scripting/ScriptHost.h"
#include "scripting/ScriptValues.h"
#include "tests/support/RecordedPrompts.h"
#include "tests/support/TempDir.h"
#include "widgets/NoteTreeModel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTreeView>

#include <memory>

namespace script_fixture {

// The four languages, by name.
inline const char* const kLanguages[] = {"paxPascal", "paxBasic", "paxC", "paxJavaScript"};

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldProgramFolder = core::programFolder();
        core::setProgramFolder(m_dir.path());
        UserFolder = m_dir.file(QStringLiteral("Notes"));
        QDir().mkpath(UserFolder);
        Log = new TLog;
        Log->FileName = m_dir.file(QStringLiteral("Vardelle.log"));
        messageSink = std::make_unique<testing_support::RecordedPrompts>(&messages, &confirmAnswer);

        // The notes tree as the program shows it: a view over the notebook's item model.
        tree = std::make_unique<QTreeView>();
        editor = std::make_unique<rtf::NoteEditor>();
        nb = std::make_unique<TNoteBook>();
        tree->setModel(new widgets::NoteTreeModel(nb.get(), tree.get()));
        scripting::setNoteTreeView(*nb, tree.get());
        nb->NewNotebook(UserFolder + QStringLiteral("/Work/Work.ntb"));
        nb->Save(false);
        a = nb->NoteRef(nb->Add(QStringLiteral("A"), QStringLiteral("0")));
        b = nb->NoteRef(nb->Add(QStringLiteral("B"), a->ID));
        reminders = std::make_unique<TReminderCollection>();
        reminders->SetFileName(UserFolder + QStringLiteral("/Reminders.xml"));
        pm = std::make_unique<TSFProjectManager>();
        pm->setFileName(UserFolder + QStringLiteral("/Tasks.xml"));

        host = std::make_unique<scripting::ScriptHost>();
        scripting::ScriptHost::Objects objects;
        objects.log = [] { return scripting::wrap(Log); };
        objects.noteBook = [this] { return scripting::wrap(nb.get()); };
        objects.recycle = [] { return script::Value::null(); };
        objects.reminderCollection = [this] { return scripting::wrap(reminders.get()); };
        objects.pm = [this] { return scripting::wrap(pm.get()); };
        objects.editor = [this] { return scripting::wrapWidget(editor.get(), QStringLiteral("TRichViewEdit")); };
        objects.tree = [this] { return scripting::wrapWidget(tree.get(), QStringLiteral("TTreeView")); };
        host->setUp(objects);
        host->setStopWindowDelay(-1);
        host->setErrorSink([this](const script::ScriptError& e) { errors.push_back(e); });
    }
    void TearDown() override
    {
        host.reset();
        nb.reset();
        reminders.reset();
        pm.reset();
        editor.reset();
        tree.reset();
        messageSink.reset();
        delete Log;
        Log = nullptr;
        UserFolder.clear();
        core::setProgramFolder(m_oldProgramFolder);
    }

    // Runs a script text as "MainScript"; true when it compiled and ran without an error.
    bool run(const QString& language, const QString& text)
    {
        return host->runText(QStringLiteral("MainScript"), language, text);
    }
    // The messages of the log's lines (what follows the date, the TAB and the blank).
    QStringList logged() const
    {
        QStringList out;
        for (const QString& line : Log->lines())
            out << line.mid(line.indexOf(QLatin1String("\t ")) + 2);
        return out;
    }
    QString lastError() const { return errors.empty() ? QString() : errors.back().toString(); }
    // The note of the notes tree's selected row (empty for none).
    QString selectedNote() const { return widgets::NoteTreeModel::noteOf(tree->currentIndex()); }

    testing_support::TempDir m_dir;
    QString m_oldProgramFolder;
    std::unique_ptr<QTreeView> tree;
    std::unique_ptr<rtf::NoteEditor> editor;
    std::unique_ptr<TNoteBook> nb;
    std::unique_ptr<TReminderCollection> reminders;
    std::unique_ptr<TSFProjectManager> pm;
    std::unique_ptr<scripting::ScriptHost> host;
    std::vector<script::ScriptError> errors;
    QStringList messages; // what reached the user through the program's prompts
    std::unique_ptr<testing_support::RecordedPrompts> messageSink;
    bool confirmAnswer = false; // what the program's prompts answer a script's questions
    // Null once the notebook or a script frees them.
    core::ObjectRef<TNote> a;
    core::ObjectRef<TNote> b;
};

// One behaviour written in the four languages.
struct Case {
    const char* name;
    const char* pp;
    const char* pb;
    const char* pc;
    const char* js;
    // The log's messages joined by '|'; "%U" stands for the data folder, "%K" for the string key.
    const char* logged;
    int errorLine = 0;              // the line of the expected error, 0 for none
    const char* errorText = nullptr; // a part of the error's description
    const char* errorMark = ".Free"; // errorLine -1: the error is on the line holding this text
};

inline const char* sourceOf(const Case& c, int language)
{
    switch (language) {
    case 0:
        return c.pp;
    case 1:
        return c.pb;
    case 2:
        return c.pc;
    default:
        return c.js;
    }
}

using CaseParam = std::tuple<Case, int>;

// "Case_language" test names.
inline std::string caseName(const ::testing::TestParamInfo<CaseParam>& info)
{
    const auto& [c, language] = info.param;
    return std::string(c.name) + "_" + kLanguages[language];
}

} // namespace script_fixture
