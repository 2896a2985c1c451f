#include "common/characters.h"
#include "common/decimalnumber.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>

namespace {

struct Case
{
    const char *text;
    int least, most;
    std::optional<int> want;
};

// Each case is read both as a Qt text and as a plain one: the window, the command line and
// the simulator must agree on every one.
const Case kCases[] = {
    {"0", 0, 9, 0},
    {"9", 0, 9, 9},
    {"10", 0, 9, std::nullopt}, // above the bound
    {"0", 1, 9, std::nullopt},  // below it
    {"0007", 0, 9, 7},          // leading zeros are digits
    {"00000000000000000000042", 0, 99, 42},
    {"9999", 0, 9999, 9999},
    {"10000", 0, 9999, std::nullopt},
    {"99999999999999999999999999", 0, 2'147'483'647, std::nullopt}, // no overflow
    {"2147483647", 0, 2'147'483'647, 2'147'483'647},
    {"", 0, 9, std::nullopt},
    {"+1", 0, 9, std::nullopt},
    {"-1", -5, 9, std::nullopt},
    {" 1", 0, 9, std::nullopt},
    {"1 ", 0, 9, std::nullopt},
    {"1.0", 0, 9, std::nullopt},
    {"1e3", 0, 9999, std::nullopt},
    {"0x1", 0, 9, std::nullopt},
};

TEST(DecimalNumber, PlainDigitsWithinBoundsOnly)
{
    for (const Case &c : kCases) {
        EXPECT_EQ(common::decimalNumber(QString::fromLatin1(c.text), c.least, c.most), c.want)
            << '"' << c.text << '"';
        const std::optional<long long> plain =
            common::decimalNumber(std::string(c.text), c.least, c.most);
        EXPECT_EQ(plain ? std::optional<int>(int(*plain)) : std::nullopt, c.want)
            << '"' << c.text << "\" as plain text";
    }
}

TEST(DecimalNumber, OtherScriptsDigitsAreNotDecimalDigits)
{
    // ARABIC-INDIC DIGIT ONE, FULLWIDTH DIGIT ONE: QString::toInt() would not take them
    // either, and the PIC knows only ASCII.
    for (const char16_t one : {u'\u0661', u'\uFF11'})
        EXPECT_FALSE(common::decimalNumber(QString(QChar(one)), 0, 9)) << int(one);
}

TEST(DecimalNumber, ASignInFrontOnlyWhereTheRangeTakesIt)
{
    const Case cases[] = {
        {"-100", -100, 100, -100},
        {"+5", -100, 100, 5},
        {"100", -100, 100, 100},
        {"-0", -100, 100, 0},
        {"-101", -100, 100, std::nullopt},
        {"-1", 0, 9, std::nullopt}, // no negative number in the range
        {"5", -9, -1, std::nullopt},
        {"-5", -9, -1, -5},
        {"-", -9, 9, std::nullopt},
        {"--1", -9, 9, std::nullopt},
        {"+-1", -9, 9, std::nullopt},
        {" -1", -9, 9, std::nullopt},
        {"-99999999999999999999", -100, 100, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(common::signedDecimalNumber(QString::fromLatin1(c.text), c.least, c.most), c.want)
            << '"' << c.text << '"';
}

} // namespace
