/*
 * Checks formatDecimal and parseDecimal with a choice of decimal separator. Formatting is expected
 * to give the shortest text of at most fifteen significant digits and to switch to an "E" exponent
 * outside the ordinary sizes. Parsing is expected to take blanks, a sign, leading zeros and an
 * exponent, and to reject anything else. A round-trip test ties the two together: formatting,
 * parsing and formatting again must give the same text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "settings/decimal_text.h"

namespace torvane {
namespace {

TEST(DecimalTextTest, FormatsShortestTextOfAtMostFifteenDigits)
{
    struct Case {
        double value;
        const char* text;
    };
    // 123456789.12345678 shows the fifteen-digit rounding: its first fifteen significant digits
    // are 123456789.123456 followed by 78, so the last one rounds up to 7. 1e14 still prints
    // plainly as fifteen digits, while 1e15 would need sixteen and so takes an exponent.
    const Case cases[] = {
        {5.0, "5"},
        {15.0, "15"},
        {0.8, "0.8"},
        {2.5, "2.5"},
        {0.0, "0"},
        {-0.0, "0"},
        {100.0, "100"},
        {-0.5, "-0.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"}, // 0.30000000000000004 needs 17 digits
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {123456.789, "123456.789"},
        {123456789.12345678, "123456789.123457"},
        {0.00002, "0.00002"},
        {1e14, "100000000000000"},
        {999999999999999.0, "999999999999999"},
        // Beyond the ordinary sizes an exponent is used.
        {1e15, "1E15"},
        {1e-5, "1E-5"},
        {1e-7, "1E-7"},
        {-1.25e-8, "-1.25E-8"},
        {1.5e20, "1.5E20"},
        {12345678901234567.0, "1.23456789012346E16"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatDecimal(c.value, '.'), c.text) << c.value;
        // The comma form is the dot form with each '.' swapped, so the exponent letter and the
        // sign are expected to stay as they are.
        std::string withComma = c.text;
        for (char& ch : withComma)
            if (ch == '.')
                ch = ',';
        EXPECT_EQ(formatDecimal(c.value, ','), withComma) << c.value;
    }
}

TEST(DecimalTextTest, ReadsNumbersWithTheGivenSeparator)
{
    struct Case {
        const char* text;
        char separator;
        double value;
    };
    // The separator decides which character counts as the decimal point, so "1,5e1" with ',' reads
    // as 1.5 times ten, which is 15.
    const Case cases[] = {
        {"5", '.', 5.0},        {" 2.5 ", '.', 2.5},    {"\t7\t", '.', 7.0}, {"+1.5", '.', 1.5},
        {"-0.8", '.', -0.8},    {".5", '.', 0.5},       {"5.", '.', 5.0},    {"1e3", '.', 1000.0},
        {"1.5E-2", '.', 0.015}, {"-2E+2", '.', -200.0}, {"1,25", ',', 1.25}, {",5", ',', 0.5},
        {"1E-7", '.', 1e-7},    {"0,1", ',', 0.1},      {"007", '.', 7.0},   {"1,5e1", ',', 15.0},
    };
    for (const Case& c : cases) {
        const std::optional<double> value = parseDecimal(c.text, c.separator);
        ASSERT_TRUE(value.has_value()) << "'" << c.text << "' with '" << c.separator << "'";
        EXPECT_EQ(*value, c.value) << c.text;
    }
}

TEST(DecimalTextTest, RejectsWhatIsNotADecimalNumber)
{
    struct Case {
        const char* text;
        char separator;
    };
    // Text with the other separator is rejected rather than cut short, as are overflow ("1e999"),
    // words such as "inf" and "nan", hex, inner blanks and the full-width digit.
    const Case cases[] = {
        {"", '.'},    {"   ", '.'},  {"abc", '.'}, {"1.2.3", '.'}, {"1,5", '.'},     {"1.5", ','},   {"1e", '.'},
        {"e5", '.'},  {"+", '.'},    {"-", '.'},   {".", '.'},     {"1 000", '.'},   {"0x10", '.'},  {"inf", '.'},
        {"nan", '.'}, {"5abc", '.'}, {"--5", '.'}, {"1e999", '.'}, {"1,000.5", '.'}, {"1e1.5", '.'}, {"５", '.'},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(parseDecimal(c.text, c.separator).has_value())
            << "'" << c.text << "' with '" << c.separator << "'";
}

TEST(DecimalTextTest, FormattedTextReadsBackToTheValueOrItsFifteenDigitRounding)
{
    // The list includes 1e300 and the smallest normal double so that both ends of the exponent
    // range are checked.
    const double values[] = {0.1, 1.0 / 3.0, 1e-7, 123456.789, -98.7654321, 1e300, 2.2250738585072014e-308, 7e22};
    for (const char separator : {'.', ','}) {
        for (const double value : values) {
            const std::string text = formatDecimal(value, separator);
            const std::optional<double> back = parseDecimal(text, separator);
            ASSERT_TRUE(back.has_value()) << text;
            // Once rounded, the text is stable.
            EXPECT_EQ(formatDecimal(*back, separator), text);
            // The tolerance is the value times 1e-14, about what fifteen significant digits can
            // keep.
            EXPECT_NEAR(*back, value, std::abs(value) * 1e-14) << text;
        }
    }
}

} // namespace
} // namespace torvane
