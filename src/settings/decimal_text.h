// Decimal numbers as the settings file and the settings dialog show them: with the decimal
// separator of the user's locale, independent of the C and C++ global locales.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torvane {

// The user's decimal separator ('.' or ',' in practice), looked up once: on Windows the user
// default locale, elsewhere LC_NUMERIC of the locale the environment names. '.' when unknown
// or when the separator is not a single byte.
char localeDecimalSeparator();

// The shortest text that reads back to the same value, with at most 15 significant digits
// (a value that needs more is rounded to 15). Plain notation for 1e-5 < |v| < 1e15, else an
// exponent ("1E-7", "1.5E20"). 5.0 gives "5", 0.8 gives "0.8"; separator ',' gives "0,8".
std::string formatDecimal(double value, char separator);

// Reads blanks, an optional sign, digits with at most one separator, an optional exponent and
// blanks. Anything else, an empty text and values beyond the range of a double give nullopt.
std::optional<double> parseDecimal(std::string_view text, char separator);

} // namespace torvane
