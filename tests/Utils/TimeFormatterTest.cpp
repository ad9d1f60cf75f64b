/*
 * Checks TimeFormatter::hmmss, which turns seconds into clock text, against a table of inputs and
 * the exact text each must give, including negative, non-finite and huge values.
 */
#include "Utils/TimeFormatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct ClockCase {
    double seconds;
    const char* expected;
};

TEST(TimeFormatter, ClockTexts)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Fractions are dropped, not rounded: 3661.5 keeps 3661 s, which is 1 h, 1 min and 1 s, so it
    // gives 1:01:01. Hours appear only from 3600 on and keep counting past 24, so 90061 gives
    // 25:01:01.
    const ClockCase cases[] = {
        { 0, "0:00" },
        { 9.99, "0:09" },
        { 59.9, "0:59" },
        { 60, "1:00" },
        { 61.5, "1:01" },
        { 307, "5:07" },
        { 3599, "59:59" },
        { 3599.999, "59:59" },
        { 3600, "1:00:00" },
        { 3600 + 307, "1:05:07" },
        { 3661.5, "1:01:01" },
        { 36000, "10:00:00" },
        { 90061, "25:01:01" },
        { 86400.0 * 400, "9600:00:00" },
        { 5e-324, "0:00" },
        // Negative times count as 0.
        { -0.0, "0:00" },
        { -0.5, "0:00" },
        { -5, "0:00" },
        { -3600, "0:00" },
        { -1e300, "0:00" },
        // Not finite.
        { std::nan(""), "0:00" },
        { inf, "0:00" },
        { -inf, "0:00" },
        // Beyond 64-bit whole seconds the count saturates at 2^63 - 1 s.
        { 9223372036854774784.0, "2562047788015215:13:04" }, // largest double below 2^63
        { 9223372036854775808.0, "2562047788015215:30:07" },
        { 1e300, "2562047788015215:30:07" },
        { std::numeric_limits<double>::max(), "2562047788015215:30:07" },
    };
    // The streamed seconds name the failing row in the message.
    for (const auto& c : cases)
        EXPECT_EQ(TimeFormatter::hmmss(c.seconds).toStdString(), c.expected) << c.seconds;
}

} // namespace
