/*
 * Covers loading the configuration file, choosing between a downloaded and a shipped copy, and
 * computing the screen scales. The values are static members of NPConfig, shared by all tests, so
 * the fixtures put the built-in ones back. Most tests write XML into a temporary bundle folder,
 * load it by name and compare the static members. The scale tests skip the file and set the inputs
 * directly, because scaling is a separate call made after the sizes are known.
 */
#include "NPConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "r3aAppPath.h"
#include "r3aFile.h"

namespace NPConfigTestCases {

namespace {

// Each test gets a bundle folder of its own and the built-in configuration, and leaves both so.
class NPConfigTest : public testing::Test {
protected:
    // Resetting before as well as after keeps a test independent of whatever ran earlier in the
    // same process.
    void SetUp() override { NPConfig::ResetDefaults(); }
    void TearDown() override { NPConfig::ResetDefaults(); }
    // Stores the text as the shipped file and loads it by name, so a test goes through the real
    // file lookup and not only the parser. The result is that of LoadConfig.
    bool Load(const std::string& xml) {
        mBundle.Write("NPEngine.npConfig", xml);
        return NPConfig::LoadConfig("NPEngine.npConfig");
    }

    // Must stay declared before mBundle: members are initialised in declaration order, and the
    // reference is taken from this object.
    testsupport::FileSandbox mSandbox;
    const testsupport::TempDir& mBundle = mSandbox.Bundle();
};

// The text has many top-level elements and no single root, which is the form the loader expects.
// Sizes come in two notations, as x and y attributes or as "480,320" in the text.
TEST_F(NPConfigTest, ReadsEveryKeyFromTheTopLevel) {
    ASSERT_TRUE(
        Load("<?xml version=\"1.0\"?>\n"
             "<AssetMapPath>Old/</AssetMapPath>\n"
             "<ResourceMeta>Sprite/</ResourceMeta>\n"
             "<TemplatePath>GUI/</TemplatePath>\n"
             "<LanguagePath>Text/</LanguagePath>\n"
             "<Desktop x=\"1136\" y=\"640\"/>\n"
             "<OriDesktop>480,320</OriDesktop>\n"
             "<Adapter>1</Adapter>\n"
             "<ActionTime>40</ActionTime>\n"
             "<GlobalLang>2</GlobalLang>\n"
             "<GlobalCoef>2</GlobalCoef>\n"
             "<BinaryLoad>TRUE</BinaryLoad>\n"
             "<SysFontList><Font Name=\"Font/a.ttf\"/><Other Name=\"Font/b.ttc\"/><NoName/></SysFontList>\n"
             "<ArtFontList><Font Name=\"ArtDigits\"/></ArtFontList>\n"));
    EXPECT_EQ(NPConfig::m2DSResourceMeta, "Sprite/"); // "ResourceMeta" wins over "AssetMapPath"
    EXPECT_EQ(NPConfig::mGUITemplatePath, "GUI/");
    EXPECT_EQ(NPConfig::mGUILanguagePath, "Text/");
    EXPECT_EQ(NPConfig::mGUIDesktop, NPVector2(1136.0f, 640.0f));
    EXPECT_EQ(NPConfig::mOriDesktop, NPVector2(480.0f, 320.0f));
    EXPECT_EQ(NPConfig::mGUIAdapter, 1u);
    EXPECT_EQ(NPConfig::mActionTime, 40);
    EXPECT_EQ(NPConfig::mGlobalLang, 2);
    EXPECT_EQ(NPConfig::mGlobalCoef, 2);
    EXPECT_TRUE(NPConfig::mBinaryLoad);
    // The element names inside a font list do not matter, only the Name attribute does. An entry
    // without one still adds an empty string, which is why three names are expected.
    EXPECT_EQ(NPConfig::mSysFontVec, (std::vector<std::string>{"Font/a.ttf", "Font/b.ttc", ""}));
    EXPECT_EQ(NPConfig::mArtFontVec, std::vector<std::string>{"ArtDigits"});
    // Loading computes nothing: the scales wait for the screen size.
    EXPECT_EQ(NPConfig::mAdapterScaleValue, 1.0f);
}

// Apart from the one key that is set, the expected values are the built-in ones, so changing a
// default means changing this test too.
TEST_F(NPConfigTest, OneKeyChangesOnlyItsValue) {
    ASSERT_TRUE(Load("<BinaryLoad>True</BinaryLoad>"));
    EXPECT_TRUE(NPConfig::mBinaryLoad);
    EXPECT_EQ(NPConfig::mActionTime, 60);
    EXPECT_EQ(NPConfig::mOriDesktop, NPVector2(960.0f, 640.0f));
    EXPECT_EQ(NPConfig::mGUIDesktop, NPVector2(0.0f, 0.0f));
    EXPECT_EQ(NPConfig::mGUIAdapter, 0u);
    EXPECT_EQ(NPConfig::mGlobalCoef, 0);
    EXPECT_TRUE(NPConfig::m2DSResourceMeta.empty());
    EXPECT_TRUE(NPConfig::mSysFontVec.empty());
    EXPECT_TRUE(NPConfig::mArtFontVec.empty());
}

TEST_F(NPConfigTest, AssetMapPathAloneSetsTheResourceFolder) {
    ASSERT_TRUE(Load("<AssetMapPath>Assets/</AssetMapPath>"));
    EXPECT_EQ(NPConfig::m2DSResourceMeta, "Assets/");
}

// Wrapping the keys in one root, the usual XML shape, still loads successfully but leaves the
// built-in values in place, because keys are looked for at the top level only.
TEST_F(NPConfigTest, KeysInsideOneRootElementAreNotKeys) {
    ASSERT_TRUE(Load("<Config><BinaryLoad>True</BinaryLoad><ActionTime>10</ActionTime></Config>"));
    EXPECT_FALSE(NPConfig::mBinaryLoad);
    EXPECT_EQ(NPConfig::mActionTime, 60);
}

TEST_F(NPConfigTest, DesktopAttributesWinOverItsText) {
    ASSERT_TRUE(Load("<Desktop x=\"480\" y=\"320\">1024,768</Desktop>"));
    EXPECT_EQ(NPConfig::mGUIDesktop, NPVector2(480.0f, 320.0f));
}

TEST_F(NPConfigTest, MissingOrBrokenFileKeepsValuesButEmptiesFontLists) {
    // Null stands for a file that does not exist; the other text has an element that is never
    // closed. Its ActionTime of 5 comes before the damage and must still not be taken over: the
    // value stays 33.
    for (const char* content : {static_cast<const char*>(nullptr), "<ActionTime>5</ActionTime><Broken>"}) {
        NPConfig::mActionTime = 33;
        NPConfig::mSysFontVec = {"a"};
        NPConfig::mArtFontVec = {"b"};
        if (content != nullptr) {
            EXPECT_FALSE(Load(content));
        } else {
            EXPECT_FALSE(NPConfig::LoadConfig("NoSuch.npConfig"));
        }
        EXPECT_EQ(NPConfig::mActionTime, 33);
        EXPECT_TRUE(NPConfig::mSysFontVec.empty());
        EXPECT_TRUE(NPConfig::mArtFontVec.empty());
    }
}

// A downloaded copy that does not read (cut short, or not text at all), or reads but lacks what a
// start needs (a system font, a sprite resource list that is there), gives way to the shipped
// file, fonts and all, with a line naming why; a good download still wins over it.
TEST_F(NPConfigTest, ADamagedUpdatedCopyGivesWayToTheShippedFile) {
    struct Case {
        const char* what;
        // What the update folder holds for this case; the shipped file is the same for all cases.
        std::string updated;
        const char* font;
        const char* refusal; // null: none logged
    };
    const std::string fonts = "<SysFontList><Font Name=\"Font/New.ttf\"/></SysFontList>\n";
    // Each refused copy fails for one reason only, so the logged reason is unambiguous: the copy
    // with the missing resource list, for example, names a font that exists. In the second-font
    // case the first font opens, which shows that one good font is not enough. The explicit length
    // of 10 keeps the two zero bytes at the end of the binary case.
    const Case cases[] = {
        {"cut short", "<SysFontList><Font Name=\"Font/New.ttf\"/></SysFont", "Font/Shipped.ttf",
         "not readable as XML"},
        {"not text", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "Font/Shipped.ttf", "not readable as XML"},
        {"empty", "", "Font/Shipped.ttf", "not readable as XML"},
        // Well-formed, cut at an element boundary before the font lists.
        {"cut before the fonts", "<ResourceMeta>Sprite/</ResourceMeta>\n<TemplatePath>GUI/</TemplatePath>\n",
         "Font/Shipped.ttf", "it names no system font"},
        {"missing resource list", "<ResourceMeta>Nowhere/</ResourceMeta>\n" + fonts, "Font/Shipped.ttf",
         "its sprite resource list Nowhere/2DSResource.meta is missing"},
        // The text renderer opens its fonts through the update folder as well.
        {"its only font not there", "<ResourceMeta>Sprite/</ResourceMeta>\n<SysFontList><Font Name=\"Font/Gone.ttf\"/>"
                                    "</SysFontList>\n",
         "Font/Shipped.ttf", "its system font Font/Gone.ttf does not open"},
        {"its second font not there", "<ResourceMeta>Sprite/</ResourceMeta>\n<SysFontList><Font Name=\"Font/New.ttf\"/>"
                                      "<Font Name=\"../Font/New.ttf\"/></SysFontList>\n",
         "Font/Shipped.ttf", "its system font ../Font/New.ttf does not open"},
        {"good", "<ResourceMeta>Sprite/</ResourceMeta>\n" + fonts, "Font/New.ttf", nullptr},
    };
    mBundle.Write("NPEngine.npConfig", "<SysFontList><Font Name=\"Font/Shipped.ttf\"/></SysFontList>");
    // An empty resource list and a font file with plain text in it are enough for the good case:
    // the files have to be there, their content is not examined at load time.
    mBundle.Write("Sprite/2DSResource.meta", "");
    mBundle.Write("Font/New.ttf", "a font");
    for (const Case& c : cases) {
        mSandbox.Home().Write("Library/Caches/Upgrade/NPEngine.npConfig", c.updated);
        // The update folder's list has to name the file, and the reload has to come after both
        // writes so that the lookup works with the new list.
        mSandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list", "NPEngine.npConfig\n");
        r3aFileReloadUpdateList();
        testsupport::LogCapture log;
        // Loading succeeds for every case, so only the font name tells which copy was used.
        // Font/Shipped.ttf is not written by this test, and the shipped file is accepted all the
        // same: the font check applies to the downloaded copy.
        EXPECT_TRUE(NPConfig::LoadConfig("NPEngine.npConfig")) << c.what;
        EXPECT_EQ(NPConfig::mSysFontVec, std::vector<std::string>{c.font}) << c.what;
        if (c.refusal != nullptr) {
            EXPECT_TRUE(log.Contains("the update folder's NPEngine.npConfig is refused (" + std::string(c.refusal) +
                                     "); the shipped copy is read"))
                << c.what;
        } else {
            EXPECT_FALSE(log.Contains("is refused")) << c.what;
        }
    }
}

TEST_F(NPConfigTest, FontListsKeepDuplicatesButAddSysFontDoesNot) {
    ASSERT_TRUE(Load("<SysFontList><F Name=\"a.ttf\"/><F Name=\"a.ttf\"/></SysFontList>"));
    EXPECT_EQ(NPConfig::mSysFontVec, (std::vector<std::string>{"a.ttf", "a.ttf"}));
    // The list is emptied first, so the single entry expected below comes from the two AddSysFont
    // calls alone.
    NPConfig::DelAllSysFont();
    NPConfig::AddSysFont("export.ttf");
    NPConfig::AddSysFont("export.ttf");
    EXPECT_EQ(NPConfig::mSysFontVec, std::vector<std::string>{"export.ttf"});
}

TEST_F(NPConfigTest, UnusableActionTimeKeepsSixtyAndIsLogged) {
    // Only whole numbers from 1 to 65535 count. The list has zero with and without a sign,
    // trailing letters, an exponent, the first value above the range, one too large for 32 bits,
    // and an empty element. The reset in each round makes sure that 60 is the default and not a
    // leftover.
    for (const char* text : {"-5", "-0", "0", "abc", "60ms", "1e3", "65536", "99999999999", ""}) {
        NPConfig::ResetDefaults();
        testsupport::LogCapture log;
        ASSERT_TRUE(Load(std::string("<ActionTime>") + text + "</ActionTime>"));
        EXPECT_EQ(NPConfig::mActionTime, 60) << text;
        EXPECT_TRUE(log.Contains(std::string("ActionTime \"") + text + "\"")) << text;
    }
    // Both ends of the range, and a number with blanks around it: " 45 " gives 45.
    for (const char* text : {"1", " 45 ", "65535"}) {
        testsupport::LogCapture log;
        ASSERT_TRUE(Load(std::string("<ActionTime>") + text + "</ActionTime>"));
        EXPECT_EQ(NPConfig::mActionTime, std::stoi(text)) << text;
        EXPECT_FALSE(log.Contains("ActionTime")) << text;
    }
}

// One screen: desktop is the real size and design the size the layout was made for. scale holds
// the two ratios desktop / design, and scaleValue the smaller of them.
struct AdapterCase {
    const char* name;
    uint32_t adapter;
    NPVector2 desktop;
    NPVector2 design;
    NPVector2 scale;
    float scaleValue;
};

class AdapterScale : public testing::TestWithParam<AdapterCase> {
protected:
    // There is no SetUp here because the test body resets the values itself before it sets its
    // inputs.
    void TearDown() override { NPConfig::ResetDefaults(); }
};

TEST_P(AdapterScale, ComputesTheSmallerRatio) {
    const AdapterCase& c = GetParam();
    NPConfig::ResetDefaults();
    NPConfig::mGUIAdapter = c.adapter;
    NPConfig::mGUIDesktop = c.desktop;
    NPConfig::mOriDesktop = c.design;
    NPConfig::CalAdapterScaleValue();
    EXPECT_FLOAT_EQ(NPConfig::mAdapterScale.x, c.scale.x);
    EXPECT_FLOAT_EQ(NPConfig::mAdapterScale.y, c.scale.y);
    EXPECT_FLOAT_EQ(NPConfig::mAdapterScaleValue, c.scaleValue);
}

// For the tablet, 1024 / 960 is about 1.067 and 768 / 640 is 1.2, so the width decides and the
// scale value is about 1.067. On the wide screen the height decides with 640 / 640 = 1. When
// nothing is computed, the built-in scales of 0, 0 and 1 remain.
INSTANTIATE_TEST_SUITE_P(
    Screens, AdapterScale,
    testing::Values(
        AdapterCase{"Wide1136x640", 1, {1136, 640}, {960, 640}, {1136.0f / 960.0f, 1.0f}, 1.0f},
        AdapterCase{"Tablet1024x768", 1, {1024, 768}, {960, 640}, {1024.0f / 960.0f, 1.2f}, 1024.0f / 960.0f},
        AdapterCase{"Design960x640", 1, {960, 640}, {960, 640}, {1.0f, 1.0f}, 1.0f},
        AdapterCase{"Half480x320", 1, {480, 320}, {960, 640}, {0.5f, 0.5f}, 0.5f},
        // Adapting off: the scales keep their built-in values whatever the sizes.
        AdapterCase{"AdapterOff", 0, {1136, 640}, {960, 640}, {0.0f, 0.0f}, 1.0f},
        // A zero design size would make the scales infinite; they are kept instead.
        AdapterCase{"ZeroDesignKeepsScales", 1, {1136, 640}, {0, 640}, {0.0f, 0.0f}, 1.0f}),
    [](const testing::TestParamInfo<AdapterCase>& info) { return std::string(info.param.name); });

TEST_F(NPConfigTest, LogConfigReportsWhatWasRead) {
    ASSERT_TRUE(
        Load("<ResourceMeta>Sprite/</ResourceMeta><SysFontList><F Name=\"Font/a.ttf\"/></SysFontList>"));
    testsupport::LogCapture log;
    NPConfig::LogConfig();
    EXPECT_TRUE(log.Contains("Sprite/"));
    EXPECT_TRUE(log.Contains("Font/a.ttf"));
    // This size is not in the loaded text: the built-in design size is logged as well.
    EXPECT_TRUE(log.Contains("960 x 640"));
}

// The demo content's configuration, read from the source tree.
TEST_F(NPConfigTest, DemoConfigurationLoads) {
    // The environment variable wins. Without it the root is cut out of this source file's own
    // path: "/work/engine/src/NPCommon/tests/..." gives "/work". That needs a __FILE__ with a
    // directory in front of engine/, so a build that passes shorter paths has to set the variable.
    const char* env = std::getenv("HALVORN_SOURCE_DIR");
    std::string root = env != nullptr ? env : "";
    if (root.empty()) {
        const std::string here = __FILE__;
        root = here.substr(0, here.find("/engine/src/NPCommon/tests/"));
    }
    // Points the bundle lookup at the source tree's assets instead of the sandbox's folder, so it
    // has to come before the load.
    r3a::SetAppPath((root + "/assets").c_str());
    ASSERT_TRUE(NPConfig::LoadConfig(NPConfig::kFileName));
    EXPECT_EQ(NPConfig::mOriDesktop, NPVector2(960.0f, 640.0f));
    EXPECT_EQ(NPConfig::mGUIDesktop, NPVector2(960.0f, 640.0f));
    EXPECT_FALSE(NPConfig::mBinaryLoad);
    EXPECT_EQ(NPConfig::mActionTime, 60);
    EXPECT_FALSE(NPConfig::m2DSResourceMeta.empty());
    EXPECT_EQ(NPConfig::mSysFontVec.size(), 2u);
}

} // namespace

} // namespace NPConfigTestCases
