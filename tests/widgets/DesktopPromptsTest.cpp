// The model's questions and messages go through the same seam as the programs' own.
#include "widgets/DesktopPrompts.h"
#include "widgets/Prompts.h"

#include <gtest/gtest.h>

#include <QApplication>

using widgets::Prompts;

TEST(DesktopPrompts, TheModelsQuestionsAndMessagesGoThroughTheSameSeam)
{
    widgets::DesktopPrompts desktop;
    Prompts::setNextAnswer(QMessageBox::Yes);
    Prompts::setNextAnswer(QMessageBox::Ok);
    EXPECT_TRUE(desktop.confirm(QStringLiteral("Restore?")));
    desktop.message(QStringLiteral("Restored."));
    EXPECT_EQ(Prompts::takeAsked(), (QStringList{QApplication::applicationName() + ": Restore?",
                                                 QApplication::applicationName() + ": Restored."}));
    Prompts::reset();
}
