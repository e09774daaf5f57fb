/*
 * Checks the conversion between numbers and text in both directions, with tables of inputs and
 * exact expected results. One further test reads formatted text back with `strtod`, so its result
 * does not depend on the harness's own parser.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "headless/HarnessNumber.h"

using platform::formatNumber;
using platform::parseCount;
using platform::parseNumber;

// Six significant digits are kept and trailing zeros dropped, so 99.99999999 rounds up to 100.
// 123456.7 fits as 123457, but 1234567 has seven digits before the point and turns into 1.23457e6.
TEST(HarnessNumber, FormatsShortestSixDigitForm) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {0.1, "0.1"},
      {478, "478"},
      {-15, "-15"},
      {1e-7, "1e-7"},
      {-2.5e-5, "-2.5e-5"},
      {1234567, "1.23457e6"},
      {123456.7, "123457"},
      {0.30000000000000004, "0.3"},
      {100.0000001, "100"},
      {99.99999999, "100"},
      {1.0 / 3, "0.333333"},
      {200.0 / 3, "66.6667"},
      {0.0001, "0.0001"},
      {1e21, "1e21"},
      {-1e-300, "-1e-300"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
}

TEST(HarnessNumber, FormattedTextReadsBackWithinSixDigits) {
  for (double v : {3.14159265, -2718.28182, 1e-9 / 7, 6.02214076e23, 0.5, 799.9999, 1.0 / 30 * 1000}) {
    const std::string text = formatNumber(v);
    const double back = std::strtod(text.c_str(), nullptr);
    // Rounding to six digits is off by at most half a unit in the sixth, which is 5e-6 of the
    // value when its digits start with 1.00000.
    EXPECT_NEAR(back, v, std::abs(v) * 5e-6) << text;
    EXPECT_EQ(formatNumber(back), text) << "the printed form is a fixed point";
  }
}

TEST(HarnessNumber, ParsesDecimalNumbersOnly) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"12", 12},  {"-0.5", -0.5}, {"+3", 3},    {".5", 0.5},   {"1e3", 1000}, {"-1.5e-2", -0.015}, {"", {}},
      {"abc", {}}, {"1.2.3", {}},  {"12px", {}}, {"inf", {}},   {"-inf", {}},  {"nan", {}},         {"-", {}},
      {"+", {}},   {"+-1", {}},    {"0x10", {}}, {"1e400", {}}, {" 5", {}},    {"5 ", {}},
  };
  // An empty optional means the whole text is refused: a valid beginning, as in `12px`, is not
  // enough, and 1e400 exceeds the range of a double.
  for (const auto& c : cases) EXPECT_EQ(parseNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(HarnessNumber, ParsesWholeCounts) {
  const struct {
    const char* text;
    std::optional<std::uint64_t> value;
  } cases[] = {
      {"0", 0},   {"42", 42}, {"007", 7},
      {"-1", {}}, {"+1", {}}, {"1.0", {}},
      {"", {}},   {"3x", {}}, {"99999999999999999999999", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parseCount(c.text), c.value) << '"' << c.text << '"';
}
