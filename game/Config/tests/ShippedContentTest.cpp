// The built content holds what the code loads from it: the tables the configuration reads at
// start-up (through the game's own loader) and the application's icons, which the bundle's
// Info.plist names for the messaging apps' registrations.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ConfigCenter.h"
#include "HostBundleInfo.h"
#include "SormBinLoader.h"
#include "WhiteModel.h"
#include "r3aAppPath.h"

namespace ShippedContentTestCases {

namespace {

using namespace HalvornGame;

std::string ReadContent(const std::string& name) {
    std::ifstream in(std::string(HALVORN_CONTENT) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t Be32(const std::string& bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 | static_cast<uint8_t>(bytes[at + 3]);
}

TEST(ShippedContentTest, TheWhiteListShips) {
    const std::string saved = g_AppPath;
    ASSERT_TRUE(r3a::SetAppPath(HALVORN_CONTENT));
    SormBinLoader::Init();
    SormBinLoader::self->SetResPath("Config/");
    // The configuration center brings the integrity lists the loader judges the tables by.
    ConfigCenter::Create();
    ConfigCenter::self->PreInit();
    {
        const WhiteModel white;
        EXPECT_EQ(white.GetCount(), 1u);
    }
    ConfigCenter::DestroyInstance();
    SormBinLoader::Release();
    if (saved.empty()) {
        g_AppPath[0] = '\0';
    } else {
        r3a::SetAppPath(saved.c_str());
    }
}

// Each icon the bundle names, and the lower-case one a bundle without names falls back to, is a
// PNG of the size its name promises.
TEST(ShippedContentTest, TheBundleNamesItsIconsAndHoldsThem) {
    host::SetBundleInfoPathForTesting(std::string(HALVORN_CONTENT) + "/Info.plist");
    std::vector<std::string> named;
    const host::PlistValue* info = host::BundleInfo();
    ASSERT_NE(info, nullptr);
    const host::PlistValue* files = info->Find("CFBundleIconFiles");
    ASSERT_TRUE(files != nullptr && files->AsArray() != nullptr);
    for (const host::PlistValue& item : *files->AsArray()) {
        ASSERT_NE(item.AsString(), nullptr);
        named.push_back(*item.AsString());
    }
    host::SetBundleInfoPathForTesting("");
    EXPECT_EQ(named, (std::vector<std::string>{"Icon.png", "Icon@2x.png"}));
    const struct {
        const char* name;
        uint32_t side;
    } icons[] = {{"Icon.png", 57}, {"Icon@2x.png", 114}, {"icon.png", 57}};
    for (const auto& icon : icons) {
        const std::string bytes = ReadContent(icon.name);
        ASSERT_GE(bytes.size(), 24u) << icon.name;
        EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << icon.name;
        EXPECT_EQ(bytes.substr(12, 4), "IHDR") << icon.name;
        EXPECT_EQ(Be32(bytes, 16), icon.side) << icon.name;
        EXPECT_EQ(Be32(bytes, 20), icon.side) << icon.name;
    }
}

} // namespace

} // namespace ShippedContentTestCases
