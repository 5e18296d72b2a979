// A window opened on the desktop from its layout file, and the same window opened from the binary
// twins the content build writes (layout, template file, language table), draw the same picture:
// the toolkit's start-up and the desktop run as in the game, on a real GL context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../../NPFont/tests/NPFontTestFixture.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageFileMgr.h"
#include "NPGUIControlFactory.h"
#include "NPGUIDesktop.h"
#include "NPGUILabel.h"
#include "NPGUILanguage.h"
#include "NPGUILib.h"
#include "NPGUIWindow.h"

namespace NPGUIWindowTwinDrawTestCases {

namespace {

constexpr const char* kLayout = "Layout/Twin.npLayout";
constexpr const char* kLayoutTwin = "Layout/Twin.npLayout.bin";
constexpr const char* kTemplateList = "GUI/Template/NPGUILabel/NPGUILabel.npMap";
constexpr const char* kTemplateBin = "GUI/Template/GUITemplate.bin";
constexpr const char* kLanguage = "GUI/Language.csv";
constexpr const char* kLanguageTwin = "GUI/Language.csv.bin";

// Image file Guid 7 is one 16 x 16 coral texture; frame 0 of frame file Guid 30 shows all of it.
constexpr const char* kSheet =
    R"(<SCTexList SCTexAuto="True" SCTexAsyn="False" SCTexManaged="True" SCTexIndex="0">)"
    R"(<SCTex Path="Texture/" File="Sheet.png"/></SCTexList>)"
    R"(<ImageList><Image ID="0" SrcX="0" SrcY="0" SrcW="16" SrcH="16" Alphablend="False"/></ImageList>)";
constexpr const char* kFrames =
    R"(<FrameList><Frame ID="0"><ImageRefList><ImageRef Resfile="7" Imageid="0"/></ImageRefList></Frame></FrameList>)";

// Green body text, 20 pixels, centred in 280 x 40.
constexpr const char* kBodyTemplate = R"(<NPGUILabel Name="Body"><Template>True</Template>
<RenderSZ xk="0" xb="280" yk="0" yb="40"/><TextAlign>4</TextAlign>
<TextBackDraw><NormalColor A="1" R="0" G="1" B="0"/></TextBackDraw><TextFontUnit k="0" b="20"/></NPGUILabel>)";

// In screen pixels: the framed box, the filled bar, a label by key and a label by template.
constexpr const char* kLayoutXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Window Name="Twin">
  <RenderSZ xk="0" xb="320" yk="0" yb="240"/>
  <HeadCtrl>Hello</HeadCtrl>
  <Children>
    <NPGUIPanel Name="Box">
      <RenderPT xk="0" xb="20" yk="0" yb="20"/><RenderSZ xk="0" xb="100" yk="0" yb="60"/>
      <BackFrameRoot><BackFrame><Frame Resfile="30" Frameid="0"/><Color A="1" R="1" G="1" B="1"/></BackFrame></BackFrameRoot>
    </NPGUIPanel>
    <NPGUIPanel Name="Bar">
      <RenderPT xk="0" xb="140" yk="0" yb="20"/><RenderSZ xk="0" xb="160" yk="0" yb="30"/>
      <Color A="1" R="0.2" G="0.4" B="1"/><DrawColor>True</DrawColor>
    </NPGUIPanel>
    <NPGUILabel Name="Hello">
      <RenderPT xk="0" xb="20" yk="0" yb="110"/><RenderSZ xk="0" xb="280" yk="0" yb="40"/>
      <TextKey>Hello</TextKey><TextAlign>4</TextAlign><TextFontUnit k="0" b="24"/>
    </NPGUILabel>
    <NPGUILabel Name="Bye" TemplateLink="True" TemplateLinkCtrl="Body">
      <RenderPT xk="0" xb="20" yk="0" yb="170"/><TextKey>Bye</TextKey>
    </NPGUILabel>
  </Children>
</Window>)";

using Pixel = testsupport::GLTestContext::Pixel;

struct Picture {
    int width = 0;
    std::vector<uint8_t> rgba;

    Pixel At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return Pixel{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    // Pixels of the rectangle that pass the test.
    template <class Test> int Count(int x0, int y0, int x1, int y1, Test test) const {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                count += test(At(x, y)) ? 1 : 0;
            }
        }
        return count;
    }
};

bool Near(const Pixel& p, int r, int g, int b) {
    return std::abs(p.r - r) <= 3 && std::abs(p.g - g) <= 3 && std::abs(p.b - b) <= 3;
}

class WindowTwinDrawTest : public fonttest::FontFixture {
protected:
    void SetUp() override {
        FontFixture::SetUp();
        NPConfig::mGUIDesktop = NPVector2(static_cast<float>(mW), static_cast<float>(mH));
        NPConfig::mOriDesktop = NPConfig::mGUIDesktop;
        NPConfig::mGUIAdapter = 0;
        NPConfig::mGUITemplatePath = "GUI/";
        NPConfig::mGUILanguagePath = "GUI/";
        NPConfig::mBinaryLoad = false;
        NPConfig::mGlobalLang = 0;

        const testsupport::TempDir& bundle = mSandbox->Bundle();
        bundle.Write("Sprite/Sheet.npModule", kSheet);
        bundle.Write("Sprite/Keys.npSprite", kFrames);
        std::vector<uint8_t> coral;
        for (int i = 0; i < 16 * 16; ++i) {
            coral.insert(coral.end(), {229, 89, 52, 255});
        }
        ASSERT_TRUE(fonttest::WritePng(bundle.Write("Texture/Sheet.png", ""), 16, 16, coral));
        bundle.Write(kLanguage, "Key,Number,English,Chinese\nHello,1,Hello,你好\nBye,2,Goodbye,再见\n");
        bundle.Write(kTemplateList, "<TempList><File>GUI/Template/NPGUILabel/Body.xml</File></TempList>");
        bundle.Write("GUI/Template/NPGUILabel/Body.xml", kBodyTemplate);
        bundle.Write(kLayout, kLayoutXml);

        NP2DSImageFileMgr::Init();
        NP2DSFrameFileMgr::Init();
        NP2DSImageFileMgr::sInstance->AddFile(7, "Sprite/", "Sheet.npModule");
        NP2DSFrameFileMgr::sInstance->AddFile(30, "Sprite/", "Keys.npSprite");
    }

    void TearDown() override {
        NPGUILib::ShutDown();
        NP2DSFrameFileMgr::ShutDown();
        NP2DSImageFileMgr::ShutDown();
        // The fixture puts back its own font settings afterwards.
        NPConfig::ResetDefaults();
        FontFixture::TearDown();
    }

    // What the content build does: the twins of the layout, the templates and the language table,
    // written by the engine's writers from the text sources.
    void WriteTwins() {
        NPConfig::mBinaryLoad = false;
        NPGUILib::Init();
        {
            NPGUIWindow source;
            ASSERT_TRUE(source.LoadXmlFile(kLayout));
            ASSERT_TRUE(source.SaveBinFile(kLayoutTwin));
        }
        ASSERT_TRUE(NPGUIControlFactory::SaveBinTemplates(kTemplateBin));
        NPGUILanguage table;
        ASSERT_TRUE(table.LoadCSV(kLanguage));
        ASSERT_TRUE(table.SaveBin(kLanguageTwin));
        NPGUILib::ShutDown();
    }

    // The toolkit started in the form asked for, the window opened on the desktop and drawn until
    // its drawing is settled (textures and glyphs ready); the toolkit is stopped again.
    Picture Draw(bool binary) {
        NPConfig::mBinaryLoad = binary;
        NPGUILib::Init();
        Picture picture;
        picture.width = mW;
        NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
        NPGUIWindow* window = desktop->AddWindowFromFile(kLayout);
        EXPECT_NE(window, nullptr);
        if (window != nullptr) {
            EXPECT_NE(window->GetHeadCtrl(), nullptr);
            for (int frame = 0; frame < 4; ++frame) {
                NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::Black, 1.0f, 0);
                desktop->Update(0.016f);
                desktop->Render();
                NP2DSRenderStep::sInstance->RenderImmediate();
            }
            picture.rgba = mContext->ReadAll();
        }
        NPGUILib::ShutDown();
        return picture;
    }
};

TEST_F(WindowTwinDrawTest, ALayoutAndItsTwinsDrawTheSamePicture) {
    WriteTwins();
    const Picture xml = Draw(false);
    ASSERT_EQ(xml.rgba.size(), static_cast<size_t>(mW * mH * 4));

    // What the layout puts where.
    EXPECT_TRUE(Near(xml.At(70, 50), 229, 89, 52)) << "the framed box";
    EXPECT_TRUE(Near(xml.At(220, 35), 51, 102, 255)) << "the filled bar";
    EXPECT_TRUE(Near(xml.At(10, 220), 0, 0, 0)) << "outside every control";
    auto white = [](const Pixel& p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    auto green = [](const Pixel& p) { return p.g > 200 && p.r < 60 && p.b < 60; };
    EXPECT_GT(xml.Count(20, 110, 300, 150, white), 60) << "the text of the key Hello";
    EXPECT_EQ(xml.Count(20, 110, 300, 150, green), 0);
    EXPECT_GT(xml.Count(20, 170, 300, 210, green), 60) << "the template's green text of the key Bye";
    EXPECT_EQ(xml.Count(0, 60, mW, 105, white), 0) << "nothing drawn between the rows";

    // Only the twins are there to read.
    for (const char* source : {kLayout, kTemplateList, kLanguage}) {
        std::filesystem::remove(mSandbox->Bundle().Path() + "/" + source);
    }
    const Picture twin = Draw(true);
    ASSERT_EQ(twin.rgba.size(), xml.rgba.size());
    int differing = 0;
    for (size_t i = 0; i < xml.rgba.size(); i += 4) {
        differing += (xml.rgba[i] != twin.rgba[i] || xml.rgba[i + 1] != twin.rgba[i + 1] ||
                      xml.rgba[i + 2] != twin.rgba[i + 2])
                         ? 1
                         : 0;
    }
    EXPECT_EQ(differing, 0) << "pixels that differ between the layout and its twin";
}

TEST_F(WindowTwinDrawTest, TheConfiguredLanguageChoosesTheTexts) {
    NPConfig::mGlobalLang = 1;
    NPGUILib::Init();
    NPGUIWindow* window = NPGUIDesktop::sInstance->AddWindowFromFile(kLayout);
    ASSERT_NE(window, nullptr);
    auto* hello = NPDynamicCast<NPGUILabel>(window->RecChildByName("Hello"));
    auto* bye = NPDynamicCast<NPGUILabel>(window->RecChildByName("Bye"));
    ASSERT_NE(hello, nullptr);
    ASSERT_NE(bye, nullptr);
    EXPECT_EQ(hello->GetTextA(), "你好");
    EXPECT_EQ(bye->GetTextA(), "再见");
    EXPECT_EQ(bye->GetTextAlign(), 4); // the template's look, the layout's key
}

} // namespace

} // namespace NPGUIWindowTwinDrawTestCases
