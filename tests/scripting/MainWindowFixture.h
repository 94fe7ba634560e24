// A started main window in a fresh program folder, for the tests of what it does with scripts.
#pragma once

#include "app/Main.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "tests/support/TempDir.h"
#include "widgets/Prompts.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace main_window_fixture {

// A started main window in a fresh program folder, its script errors collected.
class MainWindowScripts : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::setProgramFolder(m_dir.path());
        core::startCore();
        frm = std::make_unique<MainWindow>();
        frm->startUp({});
        ASSERT_TRUE(frm->PaxScripter);
        frm->PaxScripter->setErrorSink([this](const script::ScriptError& e) { errors.push_back(e); });
    }
    void TearDown() override
    {
        frm.reset();
        core::finishCore();
        CloseWithoutSaving = false;
        widgets::Prompts::reset();
    }
    // Runs Run Script as if the user picked 'file' under the filter 'filter' (1..5).
    void runScript(const QString& file, int filter)
    {
        widgets::Prompts::setNextFileName(file, scripting::ScriptHost::scriptFilters().value(filter - 1));
        frm->chooseAndRunScript();
    }
    QStringList loggedSince(int from) const
    {
        QStringList out;
        for (int i = from; i < Log->Count(); ++i)
            out << Log->Strings(i).mid(Log->Strings(i).indexOf(QLatin1String("\t ")) + 2);
        return out;
    }

    testing_support::TempDir m_dir;
    std::unique_ptr<MainWindow> frm;
    std::vector<script::ScriptError> errors;
};

} // namespace main_window_fixture
