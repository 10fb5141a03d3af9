// Floating-point numbers to and from decimal text, the same on every toolchain: the standard
// library's std::to_chars and std::from_chars where it has them for floats, and a portable
// answer built on the C library where it does not (the web's libc++).
#pragma once

#include <string_view>

namespace br {

// The shortest decimal text that reads back as exactly `value` (std::to_chars' plain form).
// Writes at most 32 characters from `first` and returns the end of the text.
char* FormatShortest(char* first, float value);

// Reads the whole of `text` as a decimal number in std::from_chars' general form: an optional
// '-', digits with an optional point, an optional exponent; "inf", "infinity" and "nan" in
// any case. No spaces, no '+' in front, no hexadecimal. False when the text is not such a
// number or its value is out of the type's range; `out` is then left alone.
bool ParseFloat(std::string_view text, float& out);
bool ParseDouble(std::string_view text, double& out);

// The portable answers themselves, on every toolchain, so that they can be checked against
// the standard library where it has one.
namespace portable {
char* FormatShortest(char* first, float value);
bool ParseFloat(std::string_view text, float& out);
bool ParseDouble(std::string_view text, double& out);
}  // namespace portable

}  // namespace br
