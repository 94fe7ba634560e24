// The session's end: each ending signal reaches the event loop as one call of ending().
#include "platform/os/SessionEnd.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <csignal>

using testing_support::waitUntil;

TEST(SessionEnd, SignalsArriveInTheEventLoop)
{
    os::SessionEnd end;
    QSignalSpy ending(&end, &os::SessionEnd::ending);
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        const int before = ending.count();
        ::raise(sig);
        EXPECT_EQ(ending.count(), before) << "never inside the signal handler";
        EXPECT_TRUE(waitUntil([&] { return ending.count() == before + 1; }, 3000));
        EXPECT_EQ(end.lastSignal(), sig);
    }
}
