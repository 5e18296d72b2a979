/*
 * Checks the conversions that turn reals, wide integers, text and JSON values into a given integer
 * type. The checked forms return an empty optional for what does not fit, the saturated form holds
 * at the nearest end of the type, and the parser takes a text whole or not at all. Tables pair an
 * input with the result for several types, so one value shows where a narrower or unsigned type
 * begins to refuse. FakeJson stands in for the JSON reader and feeds the last test.
 */
#include <gtest/gtest.h>

#include "HostNumbers.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace HostNumbersTestCases {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The first values past int64_t, uint64_t and int32_t. As powers of two they are exact in a
// double, whereas INT64_MAX and UINT64_MAX would round up to them, so a range check on doubles has
// to compare with these and exclude them.
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;
constexpr double kTwo31 = 2147483648.0;

// Hostile reals as a reader meets them, and what each integer type makes of them.
struct RealCase {
    double value;
    // An empty optional here means that the conversion must be refused.
    std::optional<int64_t> i64;
    std::optional<int32_t> i32;
    std::optional<uint32_t> u32;
    std::optional<uint64_t> u64;
};

// The range is judged after the fraction is cut: 2147483647.9 becomes 2147483647 and still fits
// int32_t, and -0.5 becomes 0 and fits the unsigned types, while -1.0 does not. The lower end of a
// signed type is included, so -2^63 is good for int64_t while +2^63 fits just uint64_t.
const RealCase kReals[] = {
    {kNaN, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {kInf, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {-kInf, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {2.2e23, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {-2.2e23, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {kTwo63, std::nullopt, std::nullopt, std::nullopt, 9223372036854775808u},
    {-kTwo63, INT64_MIN, std::nullopt, std::nullopt, std::nullopt},
    {kTwo64, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    // The largest double below 2^64.
    {18446744073709549568.0, std::nullopt, std::nullopt, std::nullopt, 18446744073709549568u},
    {kTwo31, 2147483648, std::nullopt, 2147483648u, 2147483648u},
    {-kTwo31, -2147483648, INT32_MIN, std::nullopt, std::nullopt},
    {-kTwo31 - 1.0, -2147483649, std::nullopt, std::nullopt, std::nullopt},
    {2147483647.9, 2147483647, INT32_MAX, 2147483647u, 2147483647u},
    {4294967295.5, 4294967295, std::nullopt, UINT32_MAX, 4294967295u},
    {4294967296.0, 4294967296, std::nullopt, std::nullopt, 4294967296u},
    // Fractions are cut toward zero, as the cast they replace did.
    {-0.5, 0, 0, 0u, 0u},
    {-1.0, -1, -1, std::nullopt, std::nullopt},
    {1e-300, 0, 0, 0u, 0u},
    {-1e-300, 0, 0, 0u, 0u},
    {2.9, 2, 2, 2u, 2u},
    {-2.9, -2, -2, std::nullopt, std::nullopt},
};

TEST(HostNumbers, RealsOutsideTheTypeAreRefused) {
    for (const RealCase& c : kReals) {
        EXPECT_EQ(host::CheckedInteger<int64_t>(c.value), c.i64) << c.value;
        EXPECT_EQ(host::CheckedInteger<int32_t>(c.value), c.i32) << c.value;
        EXPECT_EQ(host::CheckedInteger<uint32_t>(c.value), c.u32) << c.value;
        EXPECT_EQ(host::CheckedInteger<uint64_t>(c.value), c.u64) << c.value;
    }
    // Floats as well: 2^31 is a float, 2147483647 is not.
    EXPECT_EQ(host::CheckedInteger<int32_t>(2147483648.0f), std::nullopt);
    // This is 2^31 - 128, the largest float below 2^31, since floats of that size lie 128 apart.
    EXPECT_EQ(host::CheckedInteger<int32_t>(2147483520.0f), 2147483520);
    // Half above the top of int16_t is exact in a float and is cut to 32767, so it fits; the next
    // whole number does not.
    EXPECT_EQ(host::CheckedInteger<int16_t>(32767.5f), 32767);
    EXPECT_EQ(host::CheckedInteger<int16_t>(32768.0f), std::nullopt);
    EXPECT_EQ(host::CheckedInteger<uint8_t>(std::nanf("")), std::nullopt);
}

TEST(HostNumbers, WideIntegersAreRefusedRatherThanCut) {
    EXPECT_EQ(host::CheckedInteger<int32_t>(int64_t{4294967296}), std::nullopt); // cut would give 0
    EXPECT_EQ(host::CheckedInteger<int32_t>(int64_t{4294968326}), std::nullopt); // cut would give 1030
    EXPECT_EQ(host::CheckedInteger<int32_t>(int64_t{2147483648}), std::nullopt);
    EXPECT_EQ(host::CheckedInteger<int32_t>(int64_t{-2147483649}), std::nullopt);
    EXPECT_EQ(host::CheckedInteger<int32_t>(int64_t{-2147483648}), INT32_MIN);
    EXPECT_EQ(host::CheckedInteger<int32_t>(int64_t{2147483647}), INT32_MAX);
    // A change of sign must be refused too: plain conversion would turn -1 into 4294967295, and
    // 2^63 as int64_t into INT64_MIN.
    EXPECT_EQ(host::CheckedInteger<uint32_t>(int64_t{-1}), std::nullopt);
    EXPECT_EQ(host::CheckedInteger<uint32_t>(int64_t{4294967295}), UINT32_MAX);
    EXPECT_EQ(host::CheckedInteger<int64_t>(uint64_t{9223372036854775808u}), std::nullopt);
    EXPECT_EQ(host::CheckedInteger<int64_t>(UINT64_MAX), std::nullopt);
    EXPECT_EQ(host::CheckedInteger<uint64_t>(INT64_MIN), std::nullopt);
    EXPECT_EQ(host::CheckedInteger<uint64_t>(INT64_MAX), 9223372036854775807u);
    // Types narrower than int are promoted before they are compared, so these pairs get their own
    // check: 200 would wrap to -56, and -1 would become 65535.
    EXPECT_EQ(host::CheckedInteger<int8_t>(uint8_t{200}), std::nullopt);
    EXPECT_EQ(host::CheckedInteger<uint16_t>(int8_t{-1}), std::nullopt);
    // Widening never refuses.
    EXPECT_EQ(host::CheckedInteger<int64_t>(int32_t{-5}), -5);
    EXPECT_EQ(host::CheckedInteger<int64_t>(INT32_MIN), INT32_MIN);
    EXPECT_EQ(host::CheckedInteger<uint64_t>(UINT32_MAX), UINT32_MAX);

    // An absent value and one that does not fit both fall to the reader's default.
    EXPECT_EQ(host::CheckedInteger<int32_t>(std::optional<int64_t>()).value_or(7), 7);
    // The low 32 bits of 2^40 are all zero, so a cut value would show up as 0 instead of the
    // default 7.
    EXPECT_EQ(host::CheckedInteger<int32_t>(std::optional<int64_t>(int64_t{1} << 40)).value_or(7), 7);
    EXPECT_EQ(host::CheckedInteger<int32_t>(std::optional<int64_t>(-5)).value_or(7), -5);
}

// Where the checked form refuses, this one clamps: too large gives the maximum, too small the
// minimum, which is 0 for an unsigned type. Values inside the range are still cut toward zero, so
// -7.9 gives -7 as int32_t but 0 as uint32_t.
TEST(HostNumbers, SaturatedValuesHoldAtTheEndTheyPassed) {
    const struct {
        double value;
        int32_t i32;
        uint32_t u32;
    } cases[] = {
        {kNaN, 0, 0u},
        {kInf, INT32_MAX, UINT32_MAX},
        {-kInf, INT32_MIN, 0u},
        {2.2e23, INT32_MAX, UINT32_MAX},
        {-2.2e23, INT32_MIN, 0u},
        {kTwo63, INT32_MAX, UINT32_MAX},
        {kTwo31, INT32_MAX, 2147483648u},
        {-kTwo31, INT32_MIN, 0u},
        {-0.5, 0, 0u},
        {1e-300, 0, 0u},
        {-7.9, -7, 0u},
        {4294967295.9, INT32_MAX, UINT32_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::SaturatedInteger<int32_t>(c.value), c.i32) << c.value;
        EXPECT_EQ(host::SaturatedInteger<uint32_t>(c.value), c.u32) << c.value;
    }
    // NaN lies at neither end, so it takes the second argument, or 0 when none is given, as in the
    // table.
    EXPECT_EQ(host::SaturatedInteger<int32_t>(kNaN, int32_t{-9}), -9);
    EXPECT_EQ(host::SaturatedInteger<int64_t>(kTwo63), INT64_MAX);
    EXPECT_EQ(host::SaturatedInteger<int64_t>(-kTwo63 * 2), INT64_MIN);
    // Integer sources clamp as well. Keeping the low 32 bits would give -1 for INT64_MAX and 0 for
    // INT64_MIN.
    EXPECT_EQ(host::SaturatedInteger<int32_t>(INT64_MAX), INT32_MAX);
    EXPECT_EQ(host::SaturatedInteger<int32_t>(INT64_MIN), INT32_MIN);
    EXPECT_EQ(host::SaturatedInteger<uint32_t>(INT64_MIN), 0u);
    EXPECT_EQ(host::SaturatedInteger<int32_t>(UINT64_MAX), INT32_MAX);
    EXPECT_EQ(host::SaturatedInteger<int16_t>(-40000.0f), INT16_MIN);
}

// The text must be digits from its first character to its last, with a minus allowed in front for
// a signed type. Blanks, a plus sign, a fraction, an exponent or a base prefix make it no number,
// and so does a value beyond the type: "65536" is good for int32_t but not for uint16_t.
TEST(HostNumbers, TextIsANumberWholeOrNone) {
    const struct {
        const char* text;
        std::optional<int32_t> i32;
        std::optional<uint16_t> u16;
    } cases[] = {
        {"0", 0, 0},
        {"65535", 65535, 65535},
        {"65536", 65536, std::nullopt},
        {"2147483647", INT32_MAX, std::nullopt},
        {"2147483648", std::nullopt, std::nullopt},
        {"-2147483648", INT32_MIN, std::nullopt},
        {"-2147483649", std::nullopt, std::nullopt},
        {"99999999999999999999999", std::nullopt, std::nullopt},
        {"-1", -1, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"+5", std::nullopt, std::nullopt},
        {" 5", std::nullopt, std::nullopt},
        {"5 ", std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt},
        {"2.2e23", std::nullopt, std::nullopt},
        {"NaN", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::ParseInteger<int32_t>(c.text), c.i32) << c.text;
        EXPECT_EQ(host::ParseInteger<uint16_t>(c.text), c.u16) << c.text;
    }
    EXPECT_EQ(host::ParseInteger<uint8_t>("ff", 16), 255);
    // 0x1ff is 511; it must not shrink to the 255 that its low byte holds.
    EXPECT_EQ(host::ParseInteger<uint8_t>("1ff", 16), std::nullopt);
    // The text need not end in a NUL.
    const std::string digits = "123456";
    // The view ends after "123" although more digits follow in memory; reading past its length
    // would give 123456.
    EXPECT_EQ(host::ParseInteger<int32_t>(std::string_view(digits.data(), 3)), 123);
}

// The JSON reader's interface, enough to stand for a value of each kind without linking it.
struct FakeJson {
    // The kind says which of i, u and d holds the value; the others stay at zero.
    enum Kind { kNull, kBool, kInt, kUInt, kReal, kString } kind = kNull;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0.0;

    bool isBool() const { return kind == kBool; }
    // A bool counts as numeric here although isInt64 and isUInt64 deny it, so being numeric does
    // not mean that an integer may be asked for.
    bool isNumeric() const { return kind == kBool || kind == kInt || kind == kUInt || kind == kReal; }
    bool isInt64() const {
        // An unsigned value qualifies up to INT64_MAX, and a real if it is whole and within
        // [-2^63, 2^63). NaN fails the comparisons.
        return kind == kInt || (kind == kUInt && u <= uint64_t{INT64_MAX}) ||
               (kind == kReal && d >= -kTwo63 && d < kTwo63 && std::trunc(d) == d);
    }
    bool isUInt64() const {
        return (kind == kInt && i >= 0) || kind == kUInt ||
               (kind == kReal && d >= 0 && d < kTwo64 && std::trunc(d) == d);
    }
    // The real reader throws when asked for an integer it does not hold.
    int64_t asInt64() const {
        if (!isInt64()) {
            throw std::runtime_error("out of Int64 range");
        }
        // The check above has bounded u and d, so neither cast can overflow.
        return kind == kInt ? i : kind == kUInt ? static_cast<int64_t>(u) : static_cast<int64_t>(d);
    }
    uint64_t asUInt64() const {
        if (!isUInt64()) {
            throw std::runtime_error("out of UInt64 range");
        }
        return kind == kInt ? static_cast<uint64_t>(i) : kind == kUInt ? u : static_cast<uint64_t>(d);
    }
    double asDouble() const {
        // Kinds without a number fall through to d, which is 0 by default; the failure messages
        // below can thus print a null or a string.
        return kind == kInt ? static_cast<double>(i) : kind == kUInt ? static_cast<double>(u) : d;
    }
};

TEST(HostNumbers, JsonNumbersOfEveryKind) {
    const auto integer = [](int64_t v) { return FakeJson{FakeJson::kInt, v, 0, 0.0}; };
    const auto unsignedInt = [](uint64_t v) { return FakeJson{FakeJson::kUInt, 0, v, 0.0}; };
    const auto real = [](double v) { return FakeJson{FakeJson::kReal, 0, 0, v}; };
    const struct {
        FakeJson value;
        std::optional<int64_t> i64;
        std::optional<int32_t> i32;
    } cases[] = {
        {integer(INT64_MAX), INT64_MAX, std::nullopt}, // exact, where a double would round up
        {integer(INT64_MIN), INT64_MIN, std::nullopt},
        {integer(-2147483648), -2147483648, INT32_MIN},
        {unsignedInt(UINT64_MAX), std::nullopt, std::nullopt},
        {unsignedInt(9223372036854775808u), std::nullopt, std::nullopt},
        {real(2.2e23), std::nullopt, std::nullopt},
        {real(-2.2e23), std::nullopt, std::nullopt},
        {real(kTwo63), std::nullopt, std::nullopt},
        {real(kInf), std::nullopt, std::nullopt},
        {real(kNaN), std::nullopt, std::nullopt},
        {real(-0.5), 0, 0},
        {real(1e-300), 0, 0},
        {real(100030.0), 100030, 100030},
        {FakeJson{FakeJson::kBool}, std::nullopt, std::nullopt},
        {FakeJson{FakeJson::kString}, std::nullopt, std::nullopt},
        {FakeJson{FakeJson::kNull}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::CheckedJsonInteger<int64_t>(c.value), c.i64) << c.value.asDouble();
        EXPECT_EQ(host::CheckedJsonInteger<int32_t>(c.value), c.i32) << c.value.asDouble();
    }
}

} // namespace

} // namespace HostNumbersTestCases
