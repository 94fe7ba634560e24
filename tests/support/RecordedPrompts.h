// Prompts for tests that keep the messages shown to the user, answer every question No (or what
// 'answer' holds at the time) and show no busy state; lent for the object's lifetime.
#pragma once

#include "core/UserPrompts.h"

#include <QStringList>

namespace testing_support {

class RecordedPrompts : public core::UserPrompts {
public:
    explicit RecordedPrompts(QStringList* messages, const bool* answer = nullptr)
        : m_messages(messages), m_answer(answer)
    {
        core::setUserPrompts(this);
    }
    ~RecordedPrompts() override
    {
        if (core::userPrompts() == this)
            core::setUserPrompts(nullptr);
    }
    RecordedPrompts(const RecordedPrompts&) = delete;
    RecordedPrompts& operator=(const RecordedPrompts&) = delete;

    bool confirm(const QString&) override { return m_answer && *m_answer; }
    void message(const QString& text) override { m_messages->append(text); }
    void setBusy(bool) override {}

private:
    QStringList* m_messages;
    const bool* m_answer;
};

} // namespace testing_support
