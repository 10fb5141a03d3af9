#include "platform/common/float_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace br {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

char* FormatShortest(char* first, float value) { return std::to_chars(first, first + 32, value).ptr; }

namespace {
template <class T>
bool ParseStd(std::string_view text, T& out) {
    T v{};
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v);
    if (r.ec != std::errc() || r.ptr != end) return false;
    out = v;
    return true;
}
}  // namespace

bool ParseFloat(std::string_view text, float& out) { return ParseStd(text, out); }
bool ParseDouble(std::string_view text, double& out) { return ParseStd(text, out); }

#else

char* FormatShortest(char* first, float value) { return portable::FormatShortest(first, value); }
bool ParseFloat(std::string_view text, float& out) { return portable::ParseFloat(text, out); }
bool ParseDouble(std::string_view text, double& out) { return portable::ParseDouble(text, out); }

#endif

namespace portable {
namespace {

// `digits` (no leading zero) times 10 to the power (exponent - digits + 1): d.ddd e exponent.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

float ReadBack(const Decimal& d) {
    std::string text = d.digits + "e" + std::to_string(d.exponent - static_cast<int>(d.digits.size()) + 1);
    return std::strtof(text.c_str(), nullptr);
}

// The correctly rounded decimal of `value` with `precision` significant digits.
Decimal Rounded(float value, int precision) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(value));
    Decimal d;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits += *p;
    d.exponent = std::atoi(p + 1);
    return d;
}

// The next decimal of the same length up or down (digits stay the same length: a carry
// past 9...9 or a borrow below 10...0 moves the exponent).
Decimal Step(Decimal d, int dir) {
    std::string& s = d.digits;
    if (dir > 0) {
        int i = static_cast<int>(s.size()) - 1;
        while (i >= 0 && s[i] == '9') s[i--] = '0';
        if (i < 0) {
            s = "1" + std::string(s.size() - 1, '0');
            ++d.exponent;
        } else {
            ++s[i];
        }
    } else {
        int i = static_cast<int>(s.size()) - 1;
        while (i >= 0 && s[i] == '0') s[i--] = '9';
        --s[i];
        if (s[0] == '0') {
            s = std::string(s.size(), '9');
            --d.exponent;
        }
    }
    return d;
}

// |exact value of candidate - value|, compared in long double, which is enough to tell two
// neighbours of a float apart.
long double Distance(const Decimal& d, float value) {
    std::string text = d.digits + "e" + std::to_string(d.exponent - static_cast<int>(d.digits.size()) + 1);
    return std::fabs(std::strtold(text.c_str(), nullptr) - static_cast<long double>(value));
}

Decimal Shortest(float value) {
    for (int precision = 1; precision < 9; ++precision) {
        const Decimal c = Rounded(value, precision);
        if (ReadBack(c) == value) return c;
        // Beside a power of two the range that reads back is lopsided: the nearest decimal
        // can miss it while a neighbour of the same length still hits.
        const Decimal up = Step(c, 1), down = Step(c, -1);
        const bool upOk = up.digits.size() == c.digits.size() && ReadBack(up) == value;
        const bool downOk = down.digits.size() == c.digits.size() && ReadBack(down) == value;
        if (upOk && downOk) return Distance(up, value) <= Distance(down, value) ? up : down;
        if (upOk) return up;
        if (downOk) return down;
    }
    return Rounded(value, 9);  // nine digits always read back
}

void Trim(Decimal& d) {
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IEquals(std::string_view a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != b[i]) return false;
    return true;
}

// The general form, or an infinity or not-a-number, and nothing else.
bool WellFormed(std::string_view t) {
    if (!t.empty() && t[0] == '-') t.remove_prefix(1);
    if (IEquals(t, "inf") || IEquals(t, "infinity") || IEquals(t, "nan")) return true;
    size_t i = 0, mantissa = 0;
    while (i < t.size() && IsDigit(t[i])) ++i, ++mantissa;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigit(t[i])) ++i, ++mantissa;
    }
    if (mantissa == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t exp = 0;
        while (i < t.size() && IsDigit(t[i])) ++i, ++exp;
        if (exp == 0) return false;
    }
    return i == t.size();
}

template <class T, class Conv>
bool ParseWith(std::string_view text, T& out, Conv conv) {
    if (!WellFormed(text)) return false;
    const std::string s(text);
    errno = 0;
    char* end = nullptr;
    const T v = conv(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return false;
    // Out of range: too large, or so small that nothing but zero is left of it.
    if (errno == ERANGE && (std::isinf(v) || v == 0)) return false;
    out = v;
    return true;
}

}  // namespace

char* FormatShortest(char* first, float value) {
    char* p = first;
    if (std::signbit(value)) *p++ = '-';
    if (std::isnan(value) || std::isinf(value)) {
        const char* word = std::isnan(value) ? "nan" : "inf";
        std::memcpy(p, word, 3);
        return p + 3;
    }
    if (value == 0) {
        *p++ = '0';
        return p;
    }
    Decimal d = Shortest(std::fabs(value));
    Trim(d);
    const int n = static_cast<int>(d.digits.size());
    const int e = d.exponent;

    // Scientific: d[.ddd]e±XX, at least two exponent digits.
    std::string sci = d.digits.substr(0, 1);
    if (n > 1) sci += "." + d.digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
    sci += exp;
    // Fixed notation.
    std::string fixed;
    if (e >= 0) {
        // A whole number is written with all of its own digits: as many characters as the
        // shortest digits padded with zeros, and nearer the value.
        if (n <= e + 1) {
            char whole[48];
            std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(value)));
            fixed = whole;
        } else
            fixed = d.digits.substr(0, static_cast<size_t>(e + 1)) + "." + d.digits.substr(static_cast<size_t>(e + 1));
    } else {
        fixed = "0." + std::string(static_cast<size_t>(-e - 1), '0') + d.digits;
    }
    const std::string& pick = fixed.size() <= sci.size() ? fixed : sci;
    std::memcpy(p, pick.data(), pick.size());
    return p + pick.size();
}

bool ParseFloat(std::string_view text, float& out) { return ParseWith(text, out, std::strtof); }
bool ParseDouble(std::string_view text, double& out) { return ParseWith(text, out, std::strtod); }

}  // namespace portable
}  // namespace br
