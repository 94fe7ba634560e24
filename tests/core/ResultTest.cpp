// A result holds its value or its failure, never both, and keeps both texts of a failure.
#include "core/Result.h"

#include <gtest/gtest.h>

namespace {

core::Result<int> half(int n)
{
    if (n % 2)
        return core::Failure{QStringLiteral("%1 is odd.").arg(n), QStringLiteral("half(%1)").arg(n)};
    return n / 2;
}

} // namespace

TEST(Result, HoldsTheValueOrTheFailure)
{
    const core::Result<int> even = half(8);
    ASSERT_TRUE(even.has_value());
    EXPECT_EQ(even.value(), 4);

    const core::Result<int> odd = half(7);
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.error().message, QStringLiteral("7 is odd."));
    EXPECT_EQ(odd.error().detail, QStringLiteral("half(7)"));
}

TEST(Result, VoidIsDoneUntilGivenAFailure)
{
    core::Result<> done;
    EXPECT_TRUE(done.has_value());
    done = core::Failure{QStringLiteral("Not written."), QStringLiteral("disk full")};
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().message, QStringLiteral("Not written."));
}
