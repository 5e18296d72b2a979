/*
 * Checks the table of device classes and the conversions between points, pixels and the drawing
 * surface. The current class is global state that SetDeviceClass changes, so tests that change it
 * put class 2 back at the end.
 */
#include "DeviceType.h"
#include "ShellOptions.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace DeviceTypeTestCases {

namespace {

struct DeviceCase {
    const char* flagValue;
    int deviceClass;
    float width;
    float height;
};

// GoogleTest finds this by the argument's type and uses it to name the case in its messages
// instead of dumping the struct's bytes.
void PrintTo(const DeviceCase& c, std::ostream* os) {
    *os << "class " << c.flagValue;
}

class DeviceClassTest : public ::testing::TestWithParam<DeviceCase> {
protected:
    // Runs after a failed assertion too, so a failing case does not leave its class to the next
    // test.
    void TearDown() override { SetDeviceClass(2); }
};

TEST_P(DeviceClassTest, FlagPicksClassAndItsPixels) {
    const DeviceCase& c = GetParam();
    // The value goes through the command line parser first, so the flag's text and the table are
    // checked together.
    shell::CommandLine line = shell::ParseCommandLine({"--device-class", c.flagValue});
    ASSERT_EQ(line.action, shell::CommandLineAction::Run);
    SetDeviceClass(line.options.deviceClass);

    EXPECT_EQ(GetDeviceType(), c.deviceClass);
    DeviceSize size = GetScreenSizeInPixels();
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
    DeviceRect rect = GetRenderRectInPixels();
    EXPECT_EQ(rect.x, 0.0f);
    EXPECT_EQ(rect.y, 0.0f);
    EXPECT_EQ(rect.width, c.width);
    EXPECT_EQ(rect.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(AllClasses, DeviceClassTest,
                         ::testing::Values(DeviceCase{"1", 1, 480, 320}, DeviceCase{"2", 2, 960, 640},
                                           DeviceCase{"3", 3, 1024, 768}, DeviceCase{"4", 4, 2048, 1536},
                                           DeviceCase{"5", 5, 1136, 640}));

TEST(DeviceType, DefaultsToRetinaPhoneAndIgnoresClassesOutsideTheTable) {
    shell::CommandLine line = shell::ParseCommandLine({});
    EXPECT_EQ(line.options.deviceClass, 2);

    SetDeviceClass(5);
    // 0, 6 and -1 are outside the table of 1 to 5; each is ignored, and the 5 set before them
    // stays.
    SetDeviceClass(0);
    SetDeviceClass(6);
    SetDeviceClass(-1);
    EXPECT_EQ(GetDeviceType(), 5);
    SetDeviceClass(2);
    EXPECT_EQ(GetDeviceType(), 2);

    // A class outside the table has a size of zero.
    EXPECT_EQ(DeviceClassPixels(0).width, 0.0f);
    EXPECT_EQ(DeviceClassPixels(6).height, 0.0f);
}

TEST(DeviceType, PointsAndPixels) {
    DevicePoint p = ToGamePoint({10.75f, -3.5f});
    EXPECT_EQ(p.x, 10.75f);
    EXPECT_EQ(p.y, -3.5f);

    // Pixels divided by the scale: 960 / 2 = 480.
    DeviceRect points = ToViewRectInPoints({960, 640, 100, 50}, 2.0f);
    EXPECT_EQ(points.x, 480.0f);
    EXPECT_EQ(points.y, 320.0f);
    EXPECT_EQ(points.width, 50.0f);
    EXPECT_EQ(points.height, 25.0f);
}

// The smaller of the two ratios sets the size and the rest is split evenly. For 1920 x 1080 they
// are 2 and 1.6875, giving 1620 x 1080 and bars of (1920 - 1620) / 2 = 150. For 1001 x 641 the
// width 961.5 is cut to 961, leaving 20 on the left. An empty surface yields the game's own size
// at the origin.
TEST(DeviceType, TheRenderRectangleFitsTheSurfaceCentredWithItsAspect) {
    const struct {
        const char* name;
        DeviceSize surface;
        DeviceRect expected;
    } cases[] = {
        {"same size", {960, 640}, {0, 0, 960, 640}},
        {"wide: bars left and right", {1920, 1080}, {150, 0, 1620, 1080}},
        {"tall: bars above and below", {960, 1040}, {0, 200, 960, 640}},
        {"smaller", {480, 480}, {0, 80, 480, 320}},
        {"odd sizes: whole pixels", {1001, 641}, {20, 0, 961, 641}},
        {"no surface yet", {0, 0}, {0, 0, 960, 640}},
    };
    for (const auto& c : cases) {
        const DeviceRect r = FitRenderRect(c.surface, {960, 640});
        EXPECT_EQ(r.x, c.expected.x) << c.name;
        EXPECT_EQ(r.y, c.expected.y) << c.name;
        EXPECT_EQ(r.width, c.expected.width) << c.name;
        EXPECT_EQ(r.height, c.expected.height) << c.name;
    }
}

} // namespace

} // namespace DeviceTypeTestCases
