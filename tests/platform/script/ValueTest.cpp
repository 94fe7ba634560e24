// A script value's text and shared data: every way of putting a number over them lets them go.
#include "platform/script/Value.h"

#include <gtest/gtest.h>

#include <functional>

using namespace script;

namespace {

struct Replacement {
    const char* name;
    std::function<void(Value& target)> replace;
};

class ValueReplacedByNumber : public testing::TestWithParam<Replacement> {};

TEST_P(ValueReplacedByNumber, LetsItsTextGo)
{
    const QString text = QStringLiteral("a text that lives on the heap").repeated(3);
    {
        Value target(text);
        ASSERT_FALSE(text.isDetached()); // shared with the value
        GetParam().replace(target);
        EXPECT_FALSE(target.isString());
    }
    // nothing else may still hold it, not even a temporary that took it over
    EXPECT_TRUE(text.isDetached());
}

INSTANTIATE_TEST_SUITE_P(
    Value, ValueReplacedByNumber,
    testing::Values(Replacement{"MoveAssign", [](Value& v) { v = Value(5); }},
                    Replacement{"CopyAssign", [](Value& v) { const Value n(5); v = n; }},
                    Replacement{"Take", [](Value& v) { v.take(Value(2.5)); }},
                    Replacement{"Assign", [](Value& v) { v.assign(Value(true)); }},
                    Replacement{"SetInt", [](Value& v) { v.setInt(7); }},
                    Replacement{"SetFloat", [](Value& v) { v.setFloat(7.5); }},
                    Replacement{"Clear", [](Value& v) { v.clear(); }},
                    Replacement{"SwapIn", [](Value& v) { Value n(3); v.swapIn(n); }}),
    [](const testing::TestParamInfo<Replacement>& p) { return p.param.name; });

} // namespace
