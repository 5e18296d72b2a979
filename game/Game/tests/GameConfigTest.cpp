#include <gtest/gtest.h>

#include "DeviceAdaptor.h"
#include "GameConfig.h"

namespace {

using HalvornGame::DeviceAdaptor;
using HalvornGame::GameConfig;

TEST(GameConfigTest, FrameIntervalSettings) {
    GameConfig config;
    EXPECT_EQ(config.GetLimitFrameTime(), 33);
    EXPECT_TRUE(config.IsLimitFrame());
    EXPECT_EQ(config.GetVersionCode(), "0.0.0.1");

    config.SetOffsetLimitTime(12);
    config.ResetLimitFrame();
    EXPECT_EQ(config.GetLimitFrameTime(), 16);
    EXPECT_EQ(config.GetOffsetLimitTime(), 0);
    EXPECT_FALSE(config.IsLimitFrame());

    config.SetOffsetLimitTime(12);
    config.ReqLimitFrame();
    EXPECT_EQ(config.GetLimitFrameTime(), 33);
    EXPECT_EQ(config.GetOffsetLimitTime(), 0);
    EXPECT_TRUE(config.IsLimitFrame());
}

TEST(GameConfigTest, CarriedTimeIsCappedAtThirtyThree) {
    GameConfig config;
    const struct { int32_t in, stored; } cases[] = {{50, 33}, {20, 20}, {33, 33}, {34, 33}, {0, 0}};
    for (const auto& c : cases) {
        config.SetOffsetLimitTime(c.in);
        EXPECT_EQ(config.GetOffsetLimitTime(), c.stored) << c.in;
    }
}

TEST(GameConfigTest, DeviceAdaptorStoresTheRenderRectangle) {
    DeviceAdaptor adaptor;
    EXPECT_EQ(adaptor.GetRight(), 960);
    EXPECT_EQ(adaptor.GetBottom(), 640);
    adaptor.SetDeviceRenderRect(10, 20, 1136, 640);
    EXPECT_EQ(adaptor.GetLeft(), 10);
    EXPECT_EQ(adaptor.GetTop(), 20);
    EXPECT_EQ(adaptor.GetRight(), 1146);
    EXPECT_EQ(adaptor.GetBottom(), 660);
    EXPECT_EQ(adaptor.GetWidth(), 1136);
    EXPECT_EQ(adaptor.GetHeight(), 640);
}

} // namespace
