// Whole-program tests of update copies that read well but serve nothing: sprite files describing
// no image or frame, a resource list naming files that are not there, a configuration whose fonts
// are no fonts or whose language and folders name nothing, and language tables lacking texts. Each
// copy gives way to the shipped file with one log line, or (a language table) is laid over it, and
// the login page shows as on a plain start: its sky, its buttons and its texts.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace EmptyUpdateCopiesE2ETestCases {

namespace {

using e2e::RunResult;

constexpr const char* kUpdate = "home/Library/Caches/Upgrade/";

// A start that stays on the login page (nothing pressed) to frame 201, when it is shot into page.
RunResult RunToTheLoginPage(const testsupport::TempDir& dir, const std::string& page) {
    return e2e::RunHalvorn(dir,
                           e2e::With({"--headless", "--debug-login", "--fixed-step", "16", "--seed", "1",
                                      "--frames", "201", "--screenshot", page}),
                           {"HALVORN_AUTO_LOGIN="});
}

// The login page's sky: the comic sky's blue across the top band, as on a plain start.
void ExpectTheSky(const std::string& path) {
    const e2e::Png png = e2e::ReadPng(path);
    ASSERT_TRUE(png.ok) << path;
    const e2e::Band band = e2e::BandAt(png, 30);
    EXPECT_GT(band.share, e2e::kBandSamples / 2) << "the sky";
    EXPECT_GT(band.colour.b, 150) << "the sky is blue, not black";
}

struct EmptyCopy {
    const char* name;
    const char* file; // below the update folder
    std::function<std::string()> bytes;
    const char* refusal; // what the refusal line gives as the reason
    // Another file the update folder holds and its list names (a font the configuration names).
    const char* extraFile = nullptr;
    const char* extraBytes = nullptr;
};

void PrintTo(const EmptyCopy& c, std::ostream* os) {
    *os << c.name;
}

class EmptyUpdateCopy : public ::testing::TestWithParam<EmptyCopy> {};

TEST_P(EmptyUpdateCopy, GivesWayToTheShippedFileWithOneLine) {
    const EmptyCopy& c = GetParam();
    testsupport::TempDir dir;
    dir.Write(std::string(kUpdate) + c.file, c.bytes());
    std::string list = std::string(c.file) + "\n";
    if (c.extraFile != nullptr) {
        dir.Write(std::string(kUpdate) + c.extraFile, c.extraBytes);
        list += std::string(c.extraFile) + "\n";
    }
    dir.Write(std::string(kUpdate) + "Upgrade.list", list);
    const std::string page = dir.Path() + "/page.png";
    const RunResult run = RunToTheLoginPage(dir, page);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string line = std::string("the update folder's ") + c.file + " is refused (" + c.refusal + ")";
    EXPECT_EQ(e2e::CountLines(run.err, line), 1u) << run.err;
    e2e::ExpectTheLoginPageWithItsTexts(page);
    ExpectTheSky(page);
}

const char* const kNothing = "<r><a/></r>";

INSTANTIATE_TEST_SUITE_P(
    Kinds, EmptyUpdateCopy,
    ::testing::Values(
        EmptyCopy{"SkyModuleOfAForeignRoot", "Sprite/Intro/IntroComicSky.npModule", [] { return kNothing; },
                  "its top-level element <r> is not one of a sprite file's"},
        EmptyCopy{"SkyModuleWithNoImage", "Sprite/Intro/IntroComicSky.npModule",
                  [] { return "<SCTexList/><ImageList/>"; }, "it holds no image"},
        EmptyCopy{"IntroSpriteOfAForeignRoot", "Sprite/Intro/Intro.npSprite", [] { return kNothing; },
                  "its top-level element <r> is not one of a sprite file's"},
        EmptyCopy{"IntroSpriteWithNoFrame", "Sprite/Intro/Intro.npSprite",
                  [] { return "<ImageFile/><FrameList/>"; }, "it holds no frame"},
        EmptyCopy{"ResourceListNamingAMissingModule", "Sprite/2DSResource.meta",
                  [] { return "<Module><Meta Guid=\"1\" Path=\"Sprite/Nowhere/\" File=\"Gone.npModule\"/></Module>"; },
                  "1 of its 1 entries do not open, Sprite/Nowhere/Gone.npModule among them"},
        EmptyCopy{"ConfigWhoseFontIsAnXmlFile", "NPEngine.npConfig",
                  [] { return e2e::ShippedConfigWith("SysFontList", "<Font Name=\"Layout/Splash.npLayout\"/>"); },
                  "its system font Layout/Splash.npLayout is not a font FreeType can read"},
        EmptyCopy{"ConfigWhoseFontIsRandomBytes", "NPEngine.npConfig",
                  [] { return e2e::ShippedConfigWith("SysFontList", "<Font Name=\"Font/Noise.ttf\"/>"); },
                  "its system font Font/Noise.ttf is not a font FreeType can read", "Font/Noise.ttf",
                  "\x8e\x13\xf1\x02 no font at all \x7f\x01\x99\xfe\x00\x10"},
        EmptyCopy{"ConfigWhoseFontIsEmpty", "NPEngine.npConfig",
                  [] { return e2e::ShippedConfigWith("SysFontList", "<Font Name=\"Font/Empty.ttf\"/>"); },
                  "its system font Font/Empty.ttf is not a font FreeType can read", "Font/Empty.ttf", ""},
        EmptyCopy{"ConfigOfLanguage99", "NPEngine.npConfig", [] { return e2e::ShippedConfigWith("GlobalLang", "99"); },
                  "its language 99 is past the 16 columns a language table may hold"},
        EmptyCopy{"ConfigOfLanguage2", "NPEngine.npConfig", [] { return e2e::ShippedConfigWith("GlobalLang", "2"); },
                  "its language 2 is not among the 2 columns of its language table"},
        EmptyCopy{"ConfigOfAMissingLanguageFolder", "NPEngine.npConfig",
                  [] { return e2e::ShippedConfigWith("LanguagePath", "Nowhere/"); },
                  "its language table Nowhere/Language.csv is missing"},
        EmptyCopy{"ConfigOfAMissingTemplateFolder", "NPEngine.npConfig",
                  [] { return e2e::ShippedConfigWith("TemplatePath", "Nowhere/"); },
                  "its control templates Nowhere/Template/NPGUIButton/NPGUIButton.npMap are missing"}),
    [](const ::testing::TestParamInfo<EmptyCopy>& info) { return info.param.name; });

// The shipped language table less its lines whose key drop() picks, and how many English texts
// were dropped of how many.
struct Thinned {
    std::string table;
    size_t dropped = 0;
    size_t texts = 0;
};

Thinned ShippedTableWithout(const std::function<bool(const std::string& key, size_t index)>& drop) {
    const std::string shipped = e2e::ShippedContent("GUI/Language.csv");
    Thinned out;
    size_t start = 0;
    size_t index = 0;
    while (start < shipped.size()) {
        size_t end = shipped.find('\n', start);
        end = end == std::string::npos ? shipped.size() : end + 1;
        const std::string line = shipped.substr(start, end - start);
        start = end;
        const size_t comma = line.find(',');
        if (index++ == 0 || comma == std::string::npos) {
            out.table += line;
            continue;
        }
        ++out.texts;
        if (drop(line.substr(0, comma), out.texts)) {
            ++out.dropped;
            continue;
        }
        out.table += line;
    }
    return out;
}

// A table lacking some of the shipped texts is taken, and every text it lacks keeps the shipped
// one: the login page keeps its title and button labels, nothing is refused.
TEST(EmptyUpdateCopiesE2ETest, ALanguageTableLackingSomeTextsKeepsTheShippedOnes) {
    const Thinned withoutLogin =
        ShippedTableWithout([](const std::string& key, size_t) { return key.rfind("Login_", 0) == 0; });
    ASSERT_EQ(withoutLogin.dropped, 10u);
    // The login keys and then every other line until exactly half the texts are gone.
    size_t dropped = 0;
    const size_t texts = ShippedTableWithout([](const std::string&, size_t) { return false; }).texts;
    const Thinned half = ShippedTableWithout([&dropped, texts](const std::string& key, size_t index) {
        const bool drop = dropped < texts / 2 && (key.rfind("Login_", 0) == 0 || index % 2 == 0);
        dropped += drop ? 1 : 0;
        return drop;
    });
    ASSERT_EQ(half.dropped, half.texts / 2);
    for (const Thinned* table : {&withoutLogin, &half}) {
        SCOPED_TRACE(table == &half ? "half" : "the login keys");
        testsupport::TempDir dir;
        dir.Write(std::string(kUpdate) + "GUI/Language.csv", table->table);
        dir.Write(std::string(kUpdate) + "Upgrade.list", "GUI/Language.csv\n");
        const std::string page = dir.Path() + "/page.png";
        const RunResult run = RunToTheLoginPage(dir, page);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("is refused"), std::string::npos) << run.err;
        e2e::ExpectTheLoginPageWithItsTexts(page);
    }
}

} // namespace

} // namespace EmptyUpdateCopiesE2ETestCases
