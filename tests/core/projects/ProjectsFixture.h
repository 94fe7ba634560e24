// Shared bits of the projects tests: a fixed clock, the tree fixture and scripted answers to questions.
#pragma once

#include "TestConfig.h"
#include "core/Clock.h"
#include "core/UserPrompts.h"
#include "core/projects/ProjectHost.h"
#include "core/projects/TSFProjectManager.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>

namespace projects_test {

inline const QDateTime kNow(QDate(2025, 6, 14), QTime(10, 20, 30));

// Makes the clock say kNow while it lives.
class FixedClock {
public:
    FixedClock() { core::Clock::setSource([] { return kNow; }); }
    ~FixedClock() { core::Clock::setSource({}); }
};

// Loads tests/data/projects/<name> into the manager.
inline void loadFixture(TSFProjectManager& pm, const QString& name)
{
    const QByteArray data = testing_support::readFile(QStringLiteral(VARDELLE_TEST_DATA_DIR "/projects/") + name);
    ASSERT_FALSE(data.isEmpty()) << name.toStdString();
    const core::Result<> parsed = TSFProjectManager::parseXml(data, pm.Projects());
    ASSERT_TRUE(parsed) << parsed.error().message.toStdString();
}

inline QStringList taskIds(const TSFProject& project)
{
    QStringList ids;
    for (int i = 0; i < project.Tasks().Count(); ++i)
        ids << project.Tasks().at(i)->ID();
    return ids;
}

// Answers every question with the given answer and remembers the questions.
class ScriptedConfirm : public core::UserPrompts {
public:
    explicit ScriptedConfirm(bool answer) : m_answer(answer) {}
    bool confirm(const QString& question) override
    {
        questions << question;
        return m_answer;
    }
    void message(const QString& text) override { messages << text; }
    void setBusy(bool) override {}
    QStringList questions;
    QStringList messages;

private:
    bool m_answer;
};

} // namespace projects_test
