/*
 * Checks the conversion between floats and text in three ways. The portable writer is compared
 * with std::to_chars over chosen and random values where the library has it, its output is read
 * back through the portable parser, and both float parsers go through one table of accepted and
 * refused texts. The small helpers turn one float into a string, so the tests can compare whole
 * texts.
 */
#include "platform/common/float_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace br {
namespace {

// FormatShortest gives back the end of what it wrote, and the string is built from that range, so
// no terminating zero is needed. The text has to fit in the 32 bytes.
std::string Portable(float v) {
    char buf[32];
    return std::string(buf, portable::FormatShortest(buf, v));
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// The reference text, cut at the end pointer that to_chars returns. It is compiled only where the
// library has the float overloads, as is the test that uses it.
std::string Standard(float v) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// Copies the bits rather than converting the number, so every pattern can come up: 1 gives the
// smallest denormal, not 1.0f.
float FromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The portable text is the standard library's, character for character: the state dumps of
// a build without float to_chars read the same.
TEST(FloatText, ShortestTextMatchesTheStandardLibrary) {
    std::vector<float> values = {0.1f,
                                 0.2f,
                                 0.3f,
                                 1.0f / 3,
                                 2.5f,
                                 -2.5f,
                                 1e10f,
                                 1e-5f,
                                 1e-4f,
                                 123456.7f,
                                 16777216.0f,
                                 1e7f,
                                 1e21f,
                                 0.02f,
                                 9.81f,
                                 100.0f,
                                 -0.0f,
                                 0.0f,
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity()};
    // Powers of two and their neighbours, where the range that reads back is lopsided.
    for (int e = -149; e <= 127; ++e) {
        // The exponents run from the smallest denormal, 2^-149, to the largest power of two a
        // float holds, 2^127. Below 2^-149 the neighbour is 0.
        const float p = std::ldexp(1.0f, e);
        values.insert(values.end(), {p, std::nextafter(p, 0.0f), std::nextafter(p, 1e30f)});
    }
    // The fixed seed gives the same values in each run, so a mismatch can be reproduced.
    std::mt19937 rng(20240611);
    for (int i = 0; i < 200000; ++i) {
        const float f = FromBits(static_cast<uint32_t>(rng()));
        if (!std::isnan(f)) values.push_back(f);
    }
    // Each mismatch is counted but only the first ten are printed, so a broken writer does not
    // flood the log with 200000 lines.
    int mismatches = 0;
    for (float v : values) {
        const std::string want = Standard(v), got = Portable(v);
        if (want != got && ++mismatches <= 10)
            ADD_FAILURE() << "bits " << std::hex << std::bit_cast<uint32_t>(v) << ": standard " << want << ", portable "
                          << got;
    }
    EXPECT_EQ(mismatches, 0);
}
#endif

TEST(FloatText, ShortestTextReadsBackExactly) {
    for (float v : {0.1f, 7.0f, 1e-38f, 3.4e38f, -1234.5678f}) {
        float back = 0;
        const std::string text = Portable(v);
        ASSERT_TRUE(portable::ParseFloat(text, back)) << text;
        EXPECT_EQ(back, v) << text;
    }
    // A sign may stand before the word: "nan" is found at 0 = 3 - 3, "-nan" at 1 = 4 - 3.
    EXPECT_EQ(Portable(std::nanf("")).find("nan"), Portable(std::nanf("")).size() - 3);
}

// Both readers take the same texts as std::from_chars over the whole text, and no others.
TEST(FloatText, ParsingAcceptsTheGeneralFormOnly) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    const Case cases[] = {
        {"0.5", true, 0.5f},   {"1", true, 1},      {"-0.25", true, -0.25f}, {".5", true, 0.5f}, {"5.", true, 5},
        {"1e-3", true, 1e-3f}, {"1E+2", true, 100}, {"0016", true, 16},      {"", false, 0},     {"+1", false, 0},
        {" 1", false, 0},      {"1 ", false, 0},    {"0x1p3", false, 0},     {"e5", false, 0},   {"1e", false, 0},
        {"1e+", false, 0},     {".", false, 0},     {"-", false, 0},         {"abc", false, 0},  {"1,5", false, 0},
        {"1e50", false, 0},    {"--1", false, 0},   {"1.2.3", false, 0},
    };
    for (const Case& c : cases) {
        for (auto parse : {&ParseFloat, &portable::ParseFloat}) {
            // No case has -7 as its value, so it shows whether a refused text was written through.
            float v = -7;
            EXPECT_EQ(parse(c.text, v), c.ok) << "'" << c.text << "'";
            EXPECT_EQ(v, c.ok ? c.value : -7.0f) << "'" << c.text << "': a refused text leaves the value alone";
        }
    }
    for (const char* word : {"inf", "-Infinity", "nan", "NAN"}) {
        float a = 0, b = 0;
        EXPECT_TRUE(ParseFloat(word, a)) << word;
        EXPECT_TRUE(portable::ParseFloat(word, b)) << word;
        // A NaN is not equal even to itself, so NaNs are matched by kind and only the infinities
        // by value, which checks their sign too.
        EXPECT_EQ(std::isnan(a), std::isnan(b)) << word;
        if (!std::isnan(a)) {
            EXPECT_EQ(a, b) << word;
        }
    }
    double d = 0;
    EXPECT_TRUE(portable::ParseDouble("0.1", d));
    // Exact on purpose: a value that had passed through float would be about 0.1000000015 and fail
    // here.
    EXPECT_EQ(d, 0.1);
}

}  // namespace
}  // namespace br
