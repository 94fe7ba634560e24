// The Setup Reminder dialogs the commands open, answered through the prompts.
#pragma once

#include "app/SetupReminder.h"
#include "widgets/Prompts.h"

#include <gtest/gtest.h>

#include <functional>

// Every Setup Reminder dialog opened from now on goes to 'fill', which gives its result
// (QDialog::Accepted or Rejected) in place of the user; an empty function ends that.
inline void answerSetupReminder(std::function<int(SetupReminderDialog&)> fill)
{
    if (!fill) {
        widgets::Prompts::setEveryDialogAnswer({});
        return;
    }
    widgets::Prompts::setEveryDialogAnswer([fill](QDialog& d) {
        auto* dialog = qobject_cast<SetupReminderDialog*>(&d);
        EXPECT_NE(dialog, nullptr) << d.metaObject()->className();
        return dialog ? fill(*dialog) : int(QDialog::Rejected);
    });
}
