// An exception in a command becomes one log line and nothing more.
#include "core/CommandGuard.h"
#include "core/Error.h"
#include "core/Log.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <stdexcept>

TEST(CommandGuard, ExceptionBecomesOneLogLineWithItsMessage)
{
    Log = new TLog;
    EXPECT_FALSE(core::runGuarded([] { throw core::Error("Cannot open file \"x\""); }));
    EXPECT_FALSE(core::runGuarded([] { throw std::runtime_error("plain"); }));
    EXPECT_TRUE(core::runGuarded([] {}));
    ASSERT_EQ(Log->Count(), 2);
    EXPECT_TRUE(Log->Strings(0).endsWith("\t Cannot open file \"x\""));
    EXPECT_TRUE(Log->Strings(1).endsWith("\t plain"));
    delete Log;
    Log = nullptr;
}

TEST(CommandGuard, GuardedSlotKeepsTheEventLoopRunning)
{
    Log = new TLog;
    int after = 0;
    QTimer failing;
    QObject::connect(&failing, &QTimer::timeout, core::guarded([] { throw std::runtime_error("boom"); }));
    failing.setSingleShot(true);
    failing.start(0);
    // Whatever fires after the failing slot still runs; the loop ends once it has.
    QTimer::singleShot(20, [&] {
        ++after;
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    QCoreApplication::exec();
    EXPECT_EQ(after, 1);
    ASSERT_EQ(Log->Count(), 1);
    EXPECT_TRUE(Log->Strings(0).endsWith("\t boom"));
    delete Log;
    Log = nullptr;
}
