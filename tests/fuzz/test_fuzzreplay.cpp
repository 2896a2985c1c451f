// Replays every fuzz target over its seed corpus and over the inputs the fuzzers once
// failed on, in the ordinary test build, so that a fault found by fuzzing stays found.
#include "fuzzregistry.h"
#include "promise.h"
#include "regressions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace fuzz;

namespace {

struct BrokenPromise : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

[[noreturn]] void throwOnBreach(const std::string &target, const std::string &promise)
{
    throw BrokenPromise(target + " broke a promise: " + promise);
}

// Runs one input through a target; gives the broken promise, or an empty text.
std::string replay(const FuzzTarget &target, const QByteArray &input)
{
    const BreachHandler previous = setBreachHandler(throwOnBreach);
    std::string broken;
    try {
        target.run(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
    } catch (const BrokenPromise &e) {
        broken = e.what();
    }
    setBreachHandler(previous);
    return broken;
}

const FuzzTarget *targetNamed(const char *name)
{
    for (const FuzzTarget &target : fuzzTargets()) {
        if (qstrcmp(target.name, name) == 0)
            return &target;
    }
    return nullptr;
}

class SeedReplay : public ::testing::TestWithParam<FuzzTarget>
{
};

TEST_P(SeedReplay, EverySeedKeepsThePromises)
{
    const QList<QByteArray> seeds = GetParam().seeds();
    ASSERT_FALSE(seeds.isEmpty());
    for (qsizetype i = 0; i < seeds.size(); ++i)
        EXPECT_EQ(replay(GetParam(), seeds[i]), "")
            << "seed " << i << ": " << seeds[i].toHex().constData();
}

INSTANTIATE_TEST_SUITE_P(Fuzz, SeedReplay, ::testing::ValuesIn(fuzzTargets()),
                         [](const ::testing::TestParamInfo<FuzzTarget> &testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST(FuzzRegressions, InputsThatOnceBrokeAPromiseKeepThemNow)
{
    ASSERT_FALSE(kFixedInputs.isEmpty());
    for (const RegressionInput &input : kFixedInputs) {
        const FuzzTarget *target = targetNamed(input.target);
        ASSERT_NE(target, nullptr) << input.target;
        EXPECT_EQ(replay(*target, QByteArray::fromHex(input.hex)), "")
            << input.target << ": " << input.fault;
    }
}

} // namespace
