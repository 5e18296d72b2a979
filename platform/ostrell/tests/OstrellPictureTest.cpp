/*
 * Takes pictures from pixels to JPEG and back to a thumbnail, and checks that a message's
 * thumbnail data stays within its byte limit. Solid makes the flat input, which goes through
 * EncodeJpeg, DecodePicture and ThumbnailOf, or straight to SetThumbImage. The last test is about
 * DeviceInfo instead: it sets the static machine and version overrides and takes them back before
 * it ends.
 */
#include "OstrellPicture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "OstrellDeviceInfo.h"

namespace OstrellPictureTestCases {

namespace {

using namespace ostrell;

// Three bytes a pixel, so 400 x 300 gives 360000. The cast comes first so that the product is
// computed in size_t, not in 32 bits.
Picture Solid(uint32_t width, uint32_t height) {
    Picture picture;
    picture.width = picture.sourceWidth = width;
    picture.height = picture.sourceHeight = height;
    picture.rgb.assign(size_t(width) * height * 3, 0x40);
    return picture;
}

} // namespace

TEST(OstrellPicture, TheThumbnailsLongerSideIs200) {
    struct Case {
        uint32_t width, height, thumbWidth, thumbHeight;
    };
    // The shorter side is cut, not rounded: 300 * 200 / 401 is 149.6 and gives 149. It never falls
    // to nothing: 3 * 200 / 1000 is 0.6 and gives 1.
    const Case cases[] = {
        {400, 300, 200, 150}, {300, 400, 150, 200}, {200, 200, 200, 200},
        {1000, 3, 200, 1},    {3, 1000, 1, 200},    {401, 300, 200, 149},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> jpeg = EncodeJpeg(Solid(c.width, c.height), 0.9);
        ASSERT_TRUE(jpeg.has_value());
        const std::optional<Picture> decoded = DecodePicture(*jpeg, kThumbSide);
        ASSERT_TRUE(decoded.has_value());
        const std::optional<Picture> thumb = ThumbnailOf(*decoded);
        ASSERT_TRUE(thumb.has_value());
        EXPECT_EQ(thumb->width, c.thumbWidth) << c.width << "x" << c.height;
        EXPECT_EQ(thumb->height, c.thumbHeight) << c.width << "x" << c.height;
    }
}

TEST(OstrellPicture, AThumbnailThatWouldNotFitIsScaledDownUntilItDoes) {
    // Noise hardly compresses: at 400 x 400 its JPEG at 0.6 is well over 32,768 bytes.
    Picture noise = Solid(400, 400);
    // The fixed seed gives the same noise on every run, so the JPEG's size does not vary from run
    // to run.
    std::mt19937 random(7);
    for (uint8_t& byte : noise.rgb) {
        byte = static_cast<uint8_t>(random());
    }
    // Without this the test could pass on a picture that fitted at the first try and was never
    // scaled down.
    ASSERT_GT(EncodeJpeg(noise, 0.6)->size(), kMaxThumbDataBytes);
    OstrellMediaMessage message;
    SetThumbImage(message, &noise);
    ASSERT_TRUE(message.thumbData.has_value());
    EXPECT_LE(message.thumbData->size(), kMaxThumbDataBytes);
    EXPECT_TRUE(IsPicture(*message.thumbData));

    // A plain picture keeps its size; no picture changes nothing.
    OstrellMediaMessage plain;
    const Picture solid = Solid(200, 150);
    SetThumbImage(plain, &solid);
    const std::optional<Picture> back = DecodePicture(*plain.thumbData);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 200u);
    EXPECT_EQ(back->height, 150u);
    // The data must still be the solid picture's JPEG, byte for byte, which also pins the quality
    // of 0.6 that SetThumbImage starts with.
    SetThumbImage(plain, nullptr);
    EXPECT_EQ(*plain.thumbData, *EncodeJpeg(solid, 0.6));
}

TEST(OstrellPicture, OnlyWholePicturesDecode) {
    const std::string jpeg = *EncodeJpeg(Solid(16, 16), 0.6);
    EXPECT_TRUE(IsPicture(jpeg));
    EXPECT_FALSE(IsPicture(""));
    EXPECT_FALSE(IsPicture(std::string(100, 'x')));
    // These twenty bytes and the text below begin like a real JPEG and PNG, so a check of the
    // opening bytes alone would accept them.
    EXPECT_FALSE(IsPicture(jpeg.substr(0, 20)));
    EXPECT_FALSE(IsPicture("\x89PNG\r\n\x1a\n broken"));
}

TEST(OstrellDeviceInfo, ModelTextsAndVersionTests) {
    const std::pair<const char*, const char*> models[] = {
        {"iPhone5,2", "iPhone 5(WiFi,GSM,WCDMA,CDMA2000,LTE)<iPhone5,2>"},
        {"iPad2,6", "iPad Mini<iPad2,6>"},
        {"x86_64", "unknown<x86_64>"},
    };
    for (const auto& [machine, text] : models) {
        DeviceInfo::SetMachineIdOverride(machine);
        EXPECT_EQ(DeviceInfo::DModel(), text);
    }
    DeviceInfo::SetMachineIdOverride("iPhone4,1");
    EXPECT_EQ(DeviceInfo::DBus(), "64bit-wide clock:200MHz");
    DeviceInfo::SetMachineIdOverride("x86_64");
    EXPECT_EQ(DeviceInfo::DBus(), std::nullopt);
    // Cleared by hand, with no guard object. The checks in this test are EXPECT ones, which do not
    // leave the function; an ASSERT that failed would skip this and pass the override on to later
    // tests.
    DeviceInfo::SetMachineIdOverride("");

    const std::pair<const char*, bool> versions[] = {
        {"7.0", true}, {"6.1.3", false}, {"17.2", true}, {"", false}};
    for (const auto& [version, seven] : versions) {
        // An empty text is how the tests take the override back, so the empty row stands for a
        // version without a number and is set as "junk", which must not count as 7.
        DeviceInfo::SetSystemVersionOverride(version[0] != '\0' ? version : "junk");
        EXPECT_EQ(DeviceInfo::isiOS7plus(), seven) << version;
    }
    DeviceInfo::SetSystemVersionOverride("5.0.1");
    EXPECT_FALSE(DeviceInfo::isiOS5_1plus());
    EXPECT_TRUE(DeviceInfo::isiOS5plus());
    DeviceInfo::SetSystemVersionOverride("");
}

} // namespace OstrellPictureTestCases
