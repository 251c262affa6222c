/*
 * Converts between doubles and decimal text, using a separator looked up once from the platform
 * rather than the global locales. formatDecimal takes the shortest round-trip digits from
 * to_chars, rounds them to 15 significant digits when there are more, and lays them out in plain
 * or exponent notation. parseDecimal checks the text's shape, rewrites it with '.' and without
 * '+', and converts it with from_chars.
 */
#include "settings/decimal_text.h"

#include <charconv>
#include <cmath>

#ifdef _WIN32
#include <windows.h>
#else
#include <langinfo.h>
#include <locale.h>
#endif

#include "shell/character_class.h"

namespace torvane {
namespace {

constexpr int maxSignificantDigits = 15;

char lookUpDecimalSeparator()
{
#ifdef _WIN32
    wchar_t separator[8] = {};
    // The returned count includes the terminating null, so 2 means exactly one character, and only
    // an ASCII one is taken as a char.
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) == 2 && separator[0] > 0 &&
        separator[0] < 0x80)
        return static_cast<char>(separator[0]);
    return '.';
#else
    // The empty name takes LC_NUMERIC from the environment into a locale object of its own, so
    // setlocale calls in the process have no effect here.
    const locale_t locale = newlocale(LC_NUMERIC_MASK, "", locale_t{});
    if (locale == locale_t{})
        return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, locale);
    const char separator = radix != nullptr && radix[0] != '\0' && radix[1] == '\0' ? radix[0] : '.';
    freelocale(locale);
    return separator;
#endif
}

// A finite non-zero magnitude as its significant digits d1 d2 ... dn (no trailing zeros) and the
// power of ten of d1.
struct Digits {
    std::string digits;
    int exponent = 0;
};

// Splits the scientific text of to_chars ("d.ddde+XX", without sign) into digits and exponent.
Digits splitScientific(std::string_view text)
{
    Digits result;
    const std::size_t e = text.find('e');
    for (const char c : text.substr(0, e))
        if (c != '.')
            result.digits += c;
    std::string_view exponent = text.substr(e + 1);
    if (exponent.front() == '+')
        exponent.remove_prefix(1);
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), result.exponent);
    // Text formatted with a precision is padded with zeros: "1.25000000000000e+03" becomes digits
    // "125", exponent 3. One digit always remains.
    while (result.digits.size() > 1 && result.digits.back() == '0')
        result.digits.pop_back();
    return result;
}

Digits significantDigits(double magnitude)
{
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    Digits shortest = splitScientific(std::string_view(buffer, written.ptr));
    if (shortest.digits.size() <= maxSignificantDigits)
        return shortest;
    // Precision 14 after the point makes 15 significant digits.
    written = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                            maxSignificantDigits - 1);
    return splitScientific(std::string_view(buffer, written.ptr));
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

char localeDecimalSeparator()
{
    // Initialised on the first call only; later changes to the user's locale are not seen.
    static const char separator = lookUpDecimalSeparator();
    return separator;
}

std::string formatDecimal(double value, char separator)
{
    if (value == 0.0)
        return "0";
    if (!std::isfinite(value)) {
        char buffer[16];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, written.ptr);
    }

    const double magnitude = std::fabs(value);
    const auto [digits, exponent] = significantDigits(magnitude);
    std::string text = value < 0 ? "-" : "";
    // Exactly 1e-5 takes the exponent form too. 1.5e20 has digits "15" and exponent 20, giving
    // "1.5E20".
    if (magnitude <= 1e-5 || magnitude >= 1e15) {
        text += digits.front();
        if (digits.size() > 1)
            text += separator + digits.substr(1);
        return text + "E" + std::to_string(exponent);
    }
    // 0.008 has digits "8" and exponent -3, so -exponent - 1 = 2 zeros follow the separator:
    // "0.008".
    if (exponent < 0) {
        text += '0';
        text += separator;
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        return text + digits;
    }
    // 1250 (digits "125", exponent 3) needs four integer digits and is padded with one zero; 12.5
    // (exponent 1) splits after two digits.
    const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits)
        return text + digits + std::string(integerDigits - digits.size(), '0');
    return text + digits.substr(0, integerDigits) + separator + digits.substr(integerDigits);
}

std::optional<double> parseDecimal(std::string_view text, char separator)
{
    while (!text.empty() && isSpaceOrTab(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpaceOrTab(text.back()))
        text.remove_suffix(1);

    // The text again in the form from_chars reads: '.' as separator, no '+'.
    std::string plain;
    std::size_t at = 0;
    const auto take = [&](auto accept) {
        std::size_t count = 0;
        for (; at < text.size() && accept(text[at]); ++at, ++count)
            plain += text[at];
        return count;
    };
    // A '+' is consumed but not copied, because from_chars does not read one.
    const auto takeSign = [&] {
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            if (text[at] == '-')
                plain += '-';
            ++at;
        }
    };

    takeSign();
    std::size_t digits = take(isDigit);
    if (at < text.size() && text[at] == separator) {
        plain += '.';
        ++at;
        digits += take(isDigit);
    }
    // A digit on either side of the separator is enough: "5." and ".5" read, "." and "-" do not.
    if (digits == 0)
        return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        plain += 'e';
        ++at;
        takeSign();
        if (take(isDigit) == 0)
            return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;

    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // from_chars reports a value a double cannot hold as a range error, which gives nullopt here.
    if (error != std::errc() || end != plain.data() + plain.size())
        return std::nullopt;
    return value;
}

} // namespace torvane
