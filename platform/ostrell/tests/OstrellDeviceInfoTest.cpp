#include "OstrellDeviceInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "OstrellTransport.h"

namespace OstrellDeviceInfoTestCases {

namespace {

using ostrell::DeviceInfo;

// Restores the settings' system version and machine when a case ends.
struct Overrides {
    ~Overrides() {
        DeviceInfo::SetSystemVersionOverride("");
        DeviceInfo::SetMachineIdOverride("");
    }
};

} // namespace

// Each predicate is "the version is above" a number; a version counts by its leading number, so
// 5.0.1 is 5.0. The columns: 7, 6, 5.1, 5, 4.3, 4.2, 4.1, 4, 3.2, 3.1, 3.
TEST(OstrellDeviceInfo, SystemVersionPredicates) {
    const Overrides restore;
    const std::pair<const char*, const char*> table[] = {
        {"17.0", "11111111111"}, {"7.0", "11111111111"}, {"6.1.3", "01111111111"}, {"6.0", "01111111111"},
        {"5.1", "00111111111"},  {"5.0.1", "00011111111"}, {"4.3", "00001111111"}, {"4.2.1", "00000111111"},
        {"4.1", "00000011111"},  {"4.0", "00000001111"},  {"3.2", "00000000111"}, {"3.1.3", "00000000011"},
        {"3.0", "00000000001"},  {"2.2", "00000000000"},
    };
    bool (*const predicates[])() = {
        DeviceInfo::isiOS7plus,   DeviceInfo::isiOS6plus,   DeviceInfo::isiOS5_1plus, DeviceInfo::isiOS5plus,
        DeviceInfo::isiOS4_3plus, DeviceInfo::isiOS4_2plus, DeviceInfo::isiOS4_1plus, DeviceInfo::isiOS4plus,
        DeviceInfo::isiOS3_2plus, DeviceInfo::isiOS3_1plus, DeviceInfo::isiOS3plus,
    };
    for (const auto& [version, answers] : table) {
        DeviceInfo::SetSystemVersionOverride(version);
        for (size_t i = 0; i < 11; ++i) {
            EXPECT_EQ(predicates[i](), answers[i] == '1') << version << " predicate " << i;
        }
    }
}

// The family tests read the system's name for the kind of device: a phone's machine identifier
// names its family; a Linux machine belongs to none.
TEST(OstrellDeviceInfo, FamilyTestsFollowTheMachine) {
    const Overrides restore;
    struct Case {
        const char* machine;
        const char* model;
        bool phone, pod, pad;
    };
    const Case cases[] = {
        {"iPhone5,2", "iPhone", true, false, false},
        {"iPod4,1", "iPod touch", false, true, false},
        {"iPad2,5", "iPad", false, false, true},
        {"x86_64", "Linux", false, false, false},
        {"aarch64", "Linux", false, false, false},
    };
    for (const Case& c : cases) {
        DeviceInfo::SetMachineIdOverride(c.machine);
        EXPECT_EQ(DeviceInfo::modelName(), c.model) << c.machine;
        EXPECT_EQ(DeviceInfo::isiPhone(), c.phone) << c.machine;
        EXPECT_EQ(DeviceInfo::isiPodTouch(), c.pod) << c.machine;
        EXPECT_EQ(DeviceInfo::isiPad(), c.pad) << c.machine;
    }
    // The model groups are the machine's prefixes.
    DeviceInfo::SetMachineIdOverride("iPad3,5");
    EXPECT_TRUE(DeviceInfo::isiPad4());
    EXPECT_FALSE(DeviceInfo::isiPad3());
    DeviceInfo::SetMachineIdOverride("iPod5,1");
    EXPECT_TRUE(DeviceInfo::isiPodTouch(5));
    EXPECT_FALSE(DeviceInfo::isiPodTouch(4));
}

// A Linux window is no phone screen: neither of scale 2 nor 568 points high, asked twice alike.
TEST(OstrellDeviceInfo, ScreenTestsAnswerNoOnLinux) {
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(ostrell::OstrellApiUtil::is2xScreen());
        EXPECT_FALSE(DeviceInfo::is568hScreen());
    }
}

} // namespace OstrellDeviceInfoTestCases
