/*
 * Checks how the text of a location setting is read and how a pending location request is
 * answered. The parsing cases come from a table; the request tests set the text through an
 * override or the environment, file a request and call PumpLocation, which runs the matching
 * callback. The setting, the pending request and the last position live outside the tests, so the
 * fixture resets them on both sides of each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "HostLocation.h"

namespace HostLocationTestCases {

namespace {

using host::LocationSettingKind;

// A row of the parsing table. The coordinates are compared just for kFix rows, so the zeros in the
// other rows are fillers, not expected results.
struct SettingCase {
    const char* name;
    const char* text; // null: unset
    LocationSettingKind kind;
    double latitude;
    double longitude;
};

class LocationSettingTest : public ::testing::TestWithParam<SettingCase> {};

TEST_P(LocationSettingTest, Parses) {
    const SettingCase& c = GetParam();
    host::LocationSetting setting = host::ParseLocationSetting(c.text);
    EXPECT_EQ(setting.kind, c.kind);
    if (c.kind == LocationSettingKind::kFix) {
        EXPECT_DOUBLE_EQ(setting.latitude, c.latitude);
        EXPECT_DOUBLE_EQ(setting.longitude, c.longitude);
    }
}

// Text that is not two plain numbers around a comma counts as disabled, while two readable numbers
// out of range count as an error: 90.5 gives kError, yet "nan,1" and "1e999,0" give kDisabled. The
// limits themselves are accepted, as 90,-180 shows.
const SettingCase kSettings[] = {
    {"Position", "31.2304,121.4737", LocationSettingKind::kFix, 31.2304, 121.4737},
    {"NegativeWithBlanks", " -33.86 , -151.2 ", LocationSettingKind::kFix, -33.86, -151.2},
    {"Limits", "90,-180", LocationSettingKind::kFix, 90.0, -180.0},
    {"Disabled", "disabled", LocationSettingKind::kDisabled, 0, 0},
    {"Error", "error", LocationSettingKind::kError, 0, 0},
    {"Unset", nullptr, LocationSettingKind::kDisabled, 0, 0},
    {"Empty", "", LocationSettingKind::kDisabled, 0, 0},
    {"Garbage", "here", LocationSettingKind::kDisabled, 0, 0},
    {"OneNumber", "31.2", LocationSettingKind::kDisabled, 0, 0},
    {"TrailingText", "31.2,121x", LocationSettingKind::kDisabled, 0, 0},
    {"NotANumber", "nan,1", LocationSettingKind::kDisabled, 0, 0},
    {"LatitudeOutOfRange", "90.5,0", LocationSettingKind::kError, 0, 0},
    {"LongitudeOutOfRange", "0,-180.01", LocationSettingKind::kError, 0, 0},
    {"HugeExponent", "1e999,0", LocationSettingKind::kDisabled, 0, 0},
};

// The row's name ends the test's name, so it must be unique and made of letters, digits and
// underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Host, LocationSettingTest, ::testing::ValuesIn(kSettings),
                         [](const ::testing::TestParamInfo<SettingCase>& info) {
                             return std::string(info.param.name);
                         });

class LocationRequestTest : public ::testing::Test {
protected:
    void SetUp() override { host::ResetLocationForTesting(); }
    void TearDown() override { host::ResetLocationForTesting(); }

    // Files a request whose callbacks append a tagged line to answers, so one comparison covers
    // order, outcome and code. The callbacks hold this and must not run once the fixture is gone.
    void Request(const std::string& tag) {
        host::RequestLocation(
            [this, tag] { answers.push_back(tag + " ok"); },
            [this, tag](int32_t code) { answers.push_back(tag + " fail " + std::to_string(code)); });
    }

    std::vector<std::string> answers;
};

TEST_F(LocationRequestTest, APositionIsAnsweredOnTheNextPumpAndStored) {
    host::SetLocationSettingForTesting("31.5,121.25");
    Request("a");
    EXPECT_TRUE(answers.empty());
    // Filing a request stores nothing by itself: the longitude is still the 0 left by the reset.
    EXPECT_EQ(host::LocationLongitude(), 0.0);
    host::PumpLocation();
    EXPECT_EQ(answers, std::vector<std::string>{"a ok"});
    EXPECT_EQ(host::LocationLongitude(), 121.25);
    EXPECT_EQ(host::LocationLatitude(), 31.5);
    host::PumpLocation();
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(LocationRequestTest, DisabledAndErrorFailWithTheirCodesAndKeepTheLastPosition) {
    host::SetLocationSettingForTesting("10,20");
    Request("a");
    host::PumpLocation();
    host::SetLocationSettingForTesting("disabled");
    Request("b");
    host::PumpLocation();
    host::SetLocationSettingForTesting("error");
    Request("c");
    host::PumpLocation();
    EXPECT_EQ(answers, (std::vector<std::string>{"a ok", "b fail 0", "c fail 1"}));
    EXPECT_EQ(host::LocationLongitude(), 20.0);
}

TEST_F(LocationRequestTest, ASecondRequestReplacesTheFirstAndOnlyOneAnswerComes) {
    host::SetLocationSettingForTesting("error");
    Request("first");
    Request("second");
    host::PumpLocation();
    host::PumpLocation();
    EXPECT_EQ(answers, std::vector<std::string>{"second fail 1"});
    EXPECT_FALSE(host::IsLocationRequestPending());
}

TEST_F(LocationRequestTest, ACallbackMayStartTheNextRequest) {
    host::SetLocationSettingForTesting("1,2");
    host::RequestLocation(
        [this] {
            answers.push_back("one");
            Request("two");
        },
        nullptr);
    // This pump runs "one", whose callback files "two" while the pump is still at work. The new
    // request must neither be answered in the same pump nor be cleared when the callback returns.
    host::PumpLocation();
    EXPECT_TRUE(host::IsLocationRequestPending());
    host::PumpLocation();
    EXPECT_EQ(answers, (std::vector<std::string>{"one", "two ok"}));
}

TEST_F(LocationRequestTest, TheEnvironmentIsReadWhenNoOverrideIsSet) {
    // The reset in SetUp leaves no override, so the variable decides. Removing it between the
    // requests shows that its value is not kept: "error" fails with 1, then the missing variable
    // fails with 0.
    setenv("HALVORN_LOCATION", "error", 1);
    Request("env");
    host::PumpLocation();
    unsetenv("HALVORN_LOCATION");
    Request("unset");
    host::PumpLocation();
    EXPECT_EQ(answers, (std::vector<std::string>{"env fail 1", "unset fail 0"}));
}

} // namespace

} // namespace HostLocationTestCases
