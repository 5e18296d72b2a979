#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "NP2DSFrame.h"
#include "NP2DSFrameFile.h"
#include "NP2DSFrameRef.h"
#include "NP2DSImageFile.h"
#include "NP2DSSpriteFixture.h"
#include "NPXmlHelper.h"

namespace NP2DSDemoSpriteTestCases {

// The demo sprite set of the content folder (assets/Sprite/Demo) drawn on a real GLES context from
// its XML files and from the binary twins the engine's writers make of them: the two pictures must
// be the same, pixel for pixel, and the probes below pin what each frame puts where. The textures
// are the test pattern of the fixture (each texel's colour names its position) at the sizes the
// demo's image description and the texture page list give them; the coin and the panel lie on
// the HUD's page, where the list places them.

namespace {

// Where the page list (assets/Texture/Pages/pages.csv) puts a picture on its page.
struct PagePlace {
    std::string page;
    uint32_t x = 0;
    uint32_t y = 0;
};

PagePlace FindPagePlace(const std::string& assets, const std::string& picture) {
    std::ifstream in(assets + "/Texture/Pages/pages.csv");
    std::string line;
    while (std::getline(in, line)) {
        // page,width,height,picture,x,y
        std::vector<std::string> fields;
        std::istringstream row(line);
        for (std::string field; std::getline(row, field, ',');) {
            fields.push_back(field);
        }
        if (fields.size() == 6 && fields[3] == picture) {
            return PagePlace{fields[0], static_cast<uint32_t>(std::stoul(fields[4])),
                             static_cast<uint32_t>(std::stoul(fields[5]))};
        }
    }
    ADD_FAILURE() << picture << " is on no page";
    return PagePlace{};
}

using spritetest::Pixel;
using spritetest::Show;
using spritetest::TexelColor;

const char* const kDemoFiles[] = {"Sprite/2DSResource.meta", "Sprite/Demo/DemoCoin.npModule",
                                  "Sprite/Demo/DemoPanel.npModule", "Sprite/Demo/DemoFlag.npModule",
                                  "Sprite/Demo/Demo.npSprite"};

class DemoSpriteTest : public spritetest::SpriteDrawing {
protected:
    void SetUp() override {
        SpriteDrawing::SetUp();
        mCoin = FindPagePlace(AssetsFolder(), "Texture/Demo/Coin.png");
        mPanel = FindPagePlace(AssetsFolder(), "Texture/Demo/Panel.png");
        ASSERT_EQ(mCoin.page, "Texture/Pages/Hud.png");
        ASSERT_EQ(mPanel.page, mCoin.page);
        // The page is 256 x 128: every texel's position still fits the pattern's two bytes.
        spritetest::TextureDescs()["Hud"] = {256, 128, false};
        spritetest::TextureDescs()["Flag"] = {64, 64, false};
        for (const char* name : kDemoFiles) {
            std::ifstream in(AssetsFolder() + "/" + name, std::ios::binary);
            ASSERT_TRUE(in) << name;
            std::ostringstream bytes;
            bytes << in.rdbuf();
            Write(name, bytes.str());
        }
        LoadMeta();
    }

    void LoadMeta() {
        auto meta = NPXmlHelper::LoadDocument("Sprite/2DSResource.meta", nullptr);
        ASSERT_TRUE(meta);
        Images().LoadMeta(meta->FirstChildElement("Module"));
        Frames().LoadMeta(meta->FirstChildElement("Sprite"));
    }

    uint32_t DemoFile() { return Frames().GetFileID("Sprite/Demo/", "Demo.npSprite", true); }

    NP2DSFrameRef& Node(const char* frame, float x, float y) {
        const uint32_t file = DemoFile();
        NP2DSFrameFile* loaded = Frames().GetFile(file);
        EXPECT_NE(loaded, nullptr);
        auto node = std::make_unique<NP2DSFrameRef>();
        node->SetFrame(file, loaded != nullptr ? loaded->GetAssetID(frame) : NP2DSFrameRef::kNone);
        node->SetWorldTrans(NPVector3(x, y, 0));
        mNodes.push_back(std::move(node));
        return *mNodes.back();
    }

    // The whole demo: plain coin, outlined coin, warped flag, the badge of language 1 (the flag
    // unwarped) and the panel stretched to 120 x 60. Returns the picture.
    std::vector<uint8_t> DrawDemo() {
        mNodes.clear();
        Clear();
        NPConfig::mGlobalLang = 1;
        for (NP2DSFrameRef* node : {&Node("Coin", 8, 8), &Node("CoinOutlined", 88, 8), &Node("Flag", 168, 8),
                                    &Node("Badge", 168, 88)}) {
            node->Render();
        }
        NP2DSFrameFile* file = Frames().GetFile(DemoFile());
        EXPECT_NE(file, nullptr);
        if (file != nullptr) {
            Util().DrawFrameStrench(file->GetFrame(file->GetAssetID("Panel")), NPRect(8, 88, 128, 148),
                                    NPMatrix4x4::Identity, NPColor::White, 0, 0, 0, 0);
        }
        Flush();
        return ReadAll();
    }

    // Writes the ".bin" twin beside every demo sprite file with the engine's writers.
    void WriteTwins() {
        for (uint32_t id = 0; id < Images().GetFileCount(); ++id) {
            // The resource list names other sets too (the art font); this test ships only the demo.
            if (Images().GetFileInfo(id)->GetKey().rfind("Sprite/Demo/", 0) != 0) {
                continue;
            }
            NP2DSImageFile* file = Images().GetFile(id);
            ASSERT_NE(file, nullptr);
            ASSERT_TRUE(file->SaveBin(Images().GetFileInfo(id)->GetKey() + ".bin"));
        }
        NP2DSFrameFile* frames = Frames().GetFile(DemoFile());
        ASSERT_NE(frames, nullptr);
        ASSERT_TRUE(frames->SaveBin("Sprite/Demo/Demo.npSprite.bin"));
    }

    // The pattern texel of a coin or panel pixel on the page.
    Pixel Coin(uint32_t x, uint32_t y) const { return TexelColor(mCoin.x + x, mCoin.y + y); }
    Pixel Panel(uint32_t x, uint32_t y) const { return TexelColor(mPanel.x + x, mPanel.y + y); }

    std::vector<std::unique_ptr<NP2DSFrameRef>> mNodes;
    PagePlace mCoin;
    PagePlace mPanel;
};

TEST_F(DemoSpriteTest, FramesProbeAsAuthored) {
    DrawDemo();
    struct Probe {
        const char* what;
        int x, y;
        Pixel want;
    };
    const Pixel black{0, 0, 0, 255};
    const Pixel coral{228, 88, 52, 255}; // the outline colour, 0.898 / 0.349 / 0.204 packed by truncation
    const Probe probes[] = {
        {"coin top-left texel", 8, 8, Coin(0, 0)},
        {"coin centre", 40, 40, Coin(32, 32)},
        {"coin bottom-right texel", 71, 71, Coin(63, 63)},
        {"left of the plain coin", 7, 40, black},
        {"outlined coin", 118, 38, Coin(30, 30)},
        {"outline, one pixel out", 87, 38, coral},
        {"outline, two pixels out", 86, 38, coral},
        {"outline, three pixels out", 85, 38, black},
        {"outline below", 100, 73, coral},
        {"badge shows the flag", 173, 93, TexelColor(5, 5)},
        {"panel top-left border texel", 8, 88, Panel(2, 2)},
        {"panel corner inner texel", 11, 91, Panel(5, 5)},
        {"right of the panel", 129, 118, black},
        {"above the flag's short edge", 230, 10, black},
    };
    for (const Probe& p : probes) {
        const Pixel got = At(p.x, p.y);
        EXPECT_TRUE(spritetest::Near(got, p.want, 1))
            << p.what << " at " << p.x << ", " << p.y << ": " << Show(got);
    }
    // The stretched fill samples only its own check (x 10..13, y 2..5), filtered.
    const Pixel fill = At(68, 118);
    EXPECT_GE(fill.r, mPanel.x + 10);
    EXPECT_LE(fill.r, mPanel.x + 14);
    EXPECT_GE(fill.g, mPanel.y + 2);
    EXPECT_LE(fill.g, mPanel.y + 6);
    // Inside the warped cloth, near its left edge half way down.
    const Pixel cloth = At(170, 40);
    EXPECT_EQ(cloth.b, 200) << Show(cloth);
    EXPECT_LE(cloth.r, 4);

    // The coin's collider is its hit area: 8..56 of the frame, here at (8, 8).
    NP2DSFrameRef& coin = *mNodes[0];
    EXPECT_TRUE(coin.WasPointInside(16, 16));
    EXPECT_FALSE(coin.WasPointInside(15, 16));
    EXPECT_FALSE(coin.WasPointInside(64, 40));
}

TEST_F(DemoSpriteTest, BinaryTwinsDrawTheSamePicture) {
    WriteTwins();
    const std::vector<uint8_t> fromXml = DrawDemo();
    const std::vector<std::string> xmlTextures = spritetest::TextureRequests();

    // Everything unloaded (the texture table emptied with the image registry), then the twins.
    mNodes.clear();
    StopRegistries();
    StartRegistries();
    LoadMeta();
    NPConfig::mBinaryLoad = true;
    spritetest::TextureRequests().clear();
    const std::vector<uint8_t> fromBinary = DrawDemo();

    ASSERT_EQ(fromXml.size(), fromBinary.size());
    size_t differing = 0;
    for (size_t i = 0; i < fromXml.size(); ++i) {
        differing += fromXml[i] != fromBinary[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u);
    // The coin's and the panel's modules share one texture: the page is made once.
    EXPECT_EQ(xmlTextures, (std::vector<std::string>{"Texture/Pages/Hud.png", "Texture/Demo/Flag.png"}));
    EXPECT_EQ(spritetest::TextureRequests(),
              (std::vector<std::string>{"Texture/Pages/Hud.pzd", "Texture/Demo/Flag.pzd"}));
    // Not an empty picture twice: the coin is there.
    EXPECT_TRUE(spritetest::Near(At(40, 40), Coin(32, 32), 1));
}

} // namespace

} // namespace NP2DSDemoSpriteTestCases
