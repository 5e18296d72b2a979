/*
 * Checks the settings object's frame limiting, screen adaptation, quality flags and game version,
 * and how it fills itself from XML files. The plain tests call setters on a fresh object and read
 * the getters back. The file tests first write documents into a sandboxed bundle and home, then
 * call LoadConfig, and LoadBackUpQAServer after it where backup servers matter. Server overrides,
 * the backup file switch, the renderer instance and the update list live outside the object, so a
 * test that changes one has to think of the tests that follow.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "DeviceAdaptor.h"
#include "GameConfig.h"
#include "NPRender.h"
#include "TestSupport.h"
#include "r3aFile.h"

namespace GameConfigTestCases {

namespace {

using HalvornGame::DeviceAdaptor;
using HalvornGame::GameConfig;
using HalvornGame::GameVersion;

// A fresh object starts limited to 33 ms; ResetLimitFrame goes to 16 ms and ReqLimitFrame comes
// back to 33.
TEST(GameConfigTest, FrameIntervalSettings) {
    GameConfig config;
    EXPECT_EQ(config.GetLimitFrameTime(), 33);
    EXPECT_TRUE(config.IsLimitFrame());
    EXPECT_EQ(config.GetVersionCode(), GameConfig::BuildVersion());

    // 12 ms is carried before each switch so that the zero read afterwards proves the switch
    // dropped it. Time carried under one interval must not count towards a frame of the other.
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

// The cap equals the 33 ms frame interval. 33 and 34 sit on either side of the edge: 33 is stored
// as it is, 34 becomes 33, and 50 is cut to the same value rather than reduced by whole frames to
// 17.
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
    // The arguments are left, top, width and height, not two corners. Right is therefore 10 + 1136
    // = 1146 and bottom is 20 + 640 = 660, which the non-zero origin makes visible.
    adaptor.SetDeviceRenderRect(10, 20, 1136, 640);
    EXPECT_EQ(adaptor.GetLeft(), 10);
    EXPECT_EQ(adaptor.GetTop(), 20);
    EXPECT_EQ(adaptor.GetRight(), 1146);
    EXPECT_EQ(adaptor.GetBottom(), 660);
    EXPECT_EQ(adaptor.GetWidth(), 1136);
    EXPECT_EQ(adaptor.GetHeight(), 640);
}

// The renderer's resolution for the adaptation, restored to no renderer afterwards.
class ScopedResolution {
public:
    // Ownership is settled in the initialiser list, before Init can create the instance; asked
    // later, the answer would be that a renderer already existed and the destructor would leave it
    // running.
    ScopedResolution(uint32_t width, uint32_t height) : mOwned(NPRender::sInstance == nullptr) {
        if (mOwned) {
            NPRender::Init();
        }
        mSavedW = NPRender::sInstance->GetResolutionW();
        mSavedH = NPRender::sInstance->GetResolutionH();
        NPRender::sInstance->SetResolutionW(width);
        NPRender::sInstance->SetResolutionH(height);
    }
    // Puts the earlier resolution back first, while the instance still exists, and shuts the
    // renderer down only if this object started it. A renderer that was there before survives with
    // its old size.
    ~ScopedResolution() {
        NPRender::sInstance->SetResolutionW(mSavedW);
        NPRender::sInstance->SetResolutionH(mSavedH);
        if (mOwned) {
            NPRender::ShutDown();
        }
    }

private:
    // True when no renderer existed at construction, so this object has to shut it down.
    bool mOwned;
    uint32_t mSavedW = 0;
    uint32_t mSavedH = 0;
};

// One screen and the values expected from it against the 960x640 base. Mode 0 scales by height
// (768 / 640 = 1.2), mode 1 by width (1024 / 960 = 1.0666667), and the rows for modes 2 and 7 stay
// at 1. startX is 100 times the scale with the fraction dropped, so 106.67 gives 106.
struct AdaptationCase {
    int32_t mode, width, height;
    float scale;
    int32_t runnerX, startX, cameraY;
    float heightRatio;
};

TEST(GameConfigTest, AdaptationAgainstTheDefaultBase) {
    // The height ratio does not depend on the mode: for 1024x768 it is 1.2 / 1.0666667 = 1.125 in
    // modes 0, 1 and 2. The wider 1136x640 screen expects 1, not the 0.845 that the same division
    // would give. There the runner's screen x takes the whole extra width, 195 + 176 = 371.
    const AdaptationCase cases[] = {
        {0, 960, 640, 1.0f, 195, 100, 0, 1.0f},
        {0, 1136, 640, 1.0f, 371, 100, 0, 1.0f},
        {0, 1024, 768, 1.2f, 163, 120, 0, 1.125f},
        {0, 2048, 1536, 2.4f, 327, 240, 0, 1.125f},
        {1, 1024, 768, 1.0666667f, 208, 106, -51, 1.125f},
        // The base size itself is never scaled, whatever the mode.
        {1, 960, 640, 1.0f, 195, 100, 0, 1.0f},
        {2, 960, 640, 1.0f, 195, 100, 0, 1.0f},
        {2, 1024, 768, 1.0f, 208, 100, 0, 1.125f},
        {7, 2048, 1536, 1.0f, 417, 100, 0, 1.125f},
    };
    for (const AdaptationCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " " << c.width << "x" << c.height);
        // Has to come before InitAdaptation, which works from the renderer's resolution. Being
        // local to the loop body, it is undone before the next row sets its own.
        ScopedResolution resolution(static_cast<uint32_t>(c.width), static_cast<uint32_t>(c.height));
        GameConfig config;
        config.SetAdaptationMode(c.mode);
        config.InitAdaptation();
        EXPECT_FLOAT_EQ(config.GetVisualScale(), c.scale);
        // Compared exactly, not as near floats: speed and vertical scale must be the same number
        // as the visual scale, in every mode.
        EXPECT_EQ(config.GetSpeedScale(), config.GetVisualScale());
        EXPECT_EQ(config.GetVerticalScale(), config.GetVisualScale());
        EXPECT_EQ(config.GetRunnerScreenX(), c.runnerX);
        EXPECT_EQ(config.GetRunnerStartX(), c.startX);
        EXPECT_EQ(config.GetCameraOffsetY(), c.cameraY);
        EXPECT_FLOAT_EQ(config.GetAdaptedVisualHeightScaleRatio(), c.heightRatio);
    }
}

// The next level is the lowest one whose flag is still off: with 0 and 2 set it is 1, and once 1
// is set as well it skips to 3. The current maximum is -1 on a fresh object.
TEST(GameConfigTest, QualityLevelsAndJumpSide) {
    GameConfig config;
    EXPECT_EQ(config.GetNextOptimizationLevel(), 0);
    EXPECT_EQ(config.GetCurMaxOptimizationLevel(), -1);
    config.SetOptimizationFlag(0, true);
    config.SetOptimizationFlag(2, true);
    EXPECT_EQ(config.GetNextOptimizationLevel(), 1);
    EXPECT_EQ(config.GetCurMaxOptimizationLevel(), 3);
    config.SetOptimizationFlag(1, true);
    EXPECT_EQ(config.GetNextOptimizationLevel(), 3);

    // Asking for visual effects clears flag 0, so the search for the next level starts from the
    // bottom again.
    config.UseVisualEffect(true);
    EXPECT_FALSE(config.GetOptimizationFlag(0));
    EXPECT_EQ(config.GetNextOptimizationLevel(), 0);
    // The maximum drops from the 3 seen above to 2 here, so it does not follow from the highest
    // flag set alone; forced frame limiting has a part in it.
    config.SetForceLimitFrame(false);
    EXPECT_EQ(config.GetCurMaxOptimizationLevel(), 2);

    // The jump area is half the renderer's width, so the touch checks need a known resolution.
    // With 960 the border is 480, and that exact position belongs to the right half: it counts
    // when jumping is on the right and not when it is on the left, so no touch falls in both
    // halves.
    ScopedResolution resolution(960, 640);
    EXPECT_TRUE(config.IsTouchInJumpArea(480.0f));
    EXPECT_FALSE(config.IsTouchInJumpArea(479.0f));
    config.SetJumpAreaLeft(true);
    EXPECT_TRUE(config.IsTouchInJumpArea(479.0f));
    EXPECT_FALSE(config.IsTouchInJumpArea(480.0f));
}

TEST(GameConfigTest, GameVersionsBelowThreeAreOffline) {
    const struct {
        int32_t value;
        bool online;
    } cases[] = {{0, false}, {1, false}, {2, false}, {3, true}, {4, true}};
    // The raw numbers are cast so that the border between 2 and 3 is tested whatever the
    // enumerators are called.
    for (const auto& c : cases) {
        EXPECT_EQ(HalvornGame::IsOnlineGameVersion(static_cast<GameVersion>(c.value)), c.online) << c.value;
    }
    GameConfig config;
    EXPECT_EQ(config.GetGameVersion(), HalvornGame::GameVersionDebug);
    EXPECT_FALSE(config.IsOnline());
    // The result tells whether the version changed, so the same call repeated returns false. The
    // switch also takes the object from offline to online.
    EXPECT_TRUE(config.SwitchGameVersion(HalvornGame::GameVersionZimo));
    EXPECT_FALSE(config.SwitchGameVersion(HalvornGame::GameVersionZimo));
    EXPECT_TRUE(config.IsOnline());
}

// Configuration files in a sandboxed bundle and home.
class GameConfigFileTest : public ::testing::Test {
protected:
    // The permission is static and outlives the fixture. Restoring it here covers tests that end
    // early on a failed ASSERT.
    void TearDown() override { GameConfig::AllowBackupServerFile(mSavedAllowed); }

    testsupport::FileSandbox sandbox;
    // Read while the fixture is constructed, before the test body can change the permission.
    bool mSavedAllowed = GameConfig::IsBackupServerFileAllowed();
};

// Holds irregular entries on purpose: an iOS host without a timeout, no Android server, spaces
// around the notice address and a port with letters after its digits. The base size differs from
// the built-in 960 so that a value read can be told from a default.
constexpr const char* kShippedConfig = R"(<?xml version="1.0"?>
<Data>
  <UpdateServer>
    <WinServer><HostInfo Host="win.example" Port="81" Timeout="5"/></WinServer>
    <IOSServer><HostInfo Host="ios.example" Port="82"/></IOSServer>
  </UpdateServer>
  <VersionInfo><Info Code="2.3.4.5"/></VersionInfo>
  <BaseScreen><Size Width="1136" Height="640" Ratio="0.5"/></BaseScreen>
  <GetNoticeUrl>  http://notice.example/m/notice/index.xml  </GetNoticeUrl>
  <Server>
    <ZimoServer>
      <HostInfo Host="zimo-1" Port="9001" Timeout="3"/>
      <HostInfo Host="zimo-2" Port="12abc"/>
    </ZimoServer>
    <OstrellServer><HostInfo Host="ostrell-1" Port="9101" Timeout="4"/></OstrellServer>
  </Server>
</Data>
)";

// A missing timeout reads as 0, an absent platform leaves its entry unfilled, and the notice
// address loses its surrounding spaces.
TEST_F(GameConfigFileTest, ReadsEveryPartOfTheShippedFile) {
    sandbox.Bundle().Write("Config/GameCore_Config.xml", kShippedConfig);
    GameConfig config;
    ASSERT_TRUE(config.LoadConfig("Config/", "GameCore_Config.xml"));
    EXPECT_STREQ(config.GetUpdateServer(GameConfig::UpdateServerWin).host, "win.example");
    EXPECT_EQ(config.GetUpdateServer(GameConfig::UpdateServerWin).timeout, 5);
    EXPECT_STREQ(config.GetUpdateServer(GameConfig::UpdateServerIOS).host, "ios.example");
    EXPECT_EQ(config.GetUpdateServer(GameConfig::UpdateServerIOS).port, 82);
    EXPECT_EQ(config.GetUpdateServer(GameConfig::UpdateServerIOS).timeout, 0);
    EXPECT_STREQ(config.GetUpdateServer(GameConfig::UpdateServerAndroid).host, "");
    EXPECT_EQ(config.GetVersionCode(), "2.3.4.5");
    EXPECT_EQ(config.GetBaseWidth(), 1136);
    EXPECT_EQ(config.GetBaseHeight(), 640);
    EXPECT_FLOAT_EQ(config.GetBaseRatio(), 0.5f);
    EXPECT_EQ(config.GetNoticeUrl(), "http://notice.example/m/notice/index.xml");
    // The size is asserted, not just expected, because the lines below index into the list and
    // would read past its end.
    ASSERT_EQ(config.GetZimoHosts().size(), 2u);
    EXPECT_STREQ(config.GetZimoHosts()[1].host, "zimo-2");
    EXPECT_EQ(config.GetZimoHosts()[1].port, 12); // read as C atoi reads it
    EXPECT_EQ(config.GetZimoHosts()[1].timeout, 0);
    ASSERT_EQ(config.GetOstrellHosts().size(), 1u);
    EXPECT_EQ(config.GetOstrellHosts()[0].port, 9101);
    EXPECT_FALSE(config.IsDebugInfo());
}

// A downloaded configuration that does not read, or reads but holds no configuration, gives way
// to the shipped one with a line naming why.
TEST_F(GameConfigFileTest, AnUnusableUpdatedCopyGivesWayToTheShippedFile) {
    // The two ways of being unusable: a document cut off in the middle, and a well-formed one
    // whose root is not Data. Each has its own reason in the log.
    const struct {
        const char* updated;
        const char* why;
    } cases[] = {
        {"<?xml version=\"1.0\"?>\n<Data><Server>", "not readable as XML"},
        {"<?xml version=\"1.0\"?>\n<Settings/>", "it holds no configuration"},
    };
    for (const auto& c : cases) {
        sandbox.Bundle().Write("Config/GameCore_Config.xml", kShippedConfig);
        sandbox.Home().Write("Library/Caches/Upgrade/Config/GameCore_Config.xml", c.updated);
        sandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list", "Config/GameCore_Config.xml\n");
        // Comes after both files are written, so that the list now naming the copy is in force
        // when LoadConfig looks for it.
        r3aFileReloadUpdateList();
        // A new capture for each case, so a line logged for the previous one cannot satisfy the
        // check.
        testsupport::LogCapture log;
        GameConfig config;
        ASSERT_TRUE(config.LoadConfig("Config/", "GameCore_Config.xml")) << c.why;
        EXPECT_EQ(config.GetVersionCode(), "2.3.4.5") << c.why;
        EXPECT_TRUE(log.Contains(std::string("the update folder's Config/GameCore_Config.xml is refused (") + c.why +
                                 "); the shipped copy is read"))
            << c.why;
    }
}

TEST_F(GameConfigFileTest, ANumberBeyond32BitsLeavesItsField) {
    // The first two rows are the exact limits of a signed 32-bit number and are accepted; one step
    // beyond either is refused. 4294968432 is 2^32 + 1136, which plain truncation would turn into
    // a believable 1136. The twenty-digit values do not fit 64 bits either.
    const struct {
        const char* width;
        int32_t read; // 960: the built-in width stays
    } cases[] = {
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"1136px", 1136},
        {"4294968432", 960},
        {"2147483648", 960},
        {"-2147483649", 960},
        {"99999999999999999999", 960},
        {"-99999999999999999999", 960},
    };
    for (const auto& c : cases) {
        sandbox.Bundle().Write("Config/Wide.xml", std::string("<Data><BaseScreen><Size Width=\"") + c.width +
                                                      "\" Height=\"640\"/></BaseScreen></Data>");
        GameConfig config;
        ASSERT_TRUE(config.LoadConfig("Config/", "Wide.xml")) << c.width;
        EXPECT_EQ(config.GetBaseWidth(), c.read) << c.width;
        // A refused width must not stop the height beside it from being read.
        EXPECT_EQ(config.GetBaseHeight(), 640) << c.width;
    }
}

TEST_F(GameConfigFileTest, TheCommandLineServerReplacesEveryHostList) {
    sandbox.Bundle().Write("Config/GameCore_Config.xml", kShippedConfig);
    GameConfig config;
    ASSERT_TRUE(config.LoadConfig("Config/", "GameCore_Config.xml"));
    GameConfig::SetServerOverride("127.0.0.1", 4567);
    // The getters are called after the override is set, so the pointers refer to the lists they
    // return while it is in force.
    for (const std::vector<NPHostInfo>* hosts : {&config.GetZimoHosts(), &config.GetOstrellHosts()}) {
        ASSERT_EQ(hosts->size(), 1u);
        EXPECT_STREQ((*hosts)[0].host, "127.0.0.1");
        EXPECT_EQ((*hosts)[0].port, 4567);
        EXPECT_EQ((*hosts)[0].timeout, 10);
    }
    GameConfig::SetServerOverride("", 0);
    // The file's two hosts are back without another load: the override only changes what the
    // getters answer and leaves the loaded lists untouched.
    EXPECT_EQ(config.GetZimoHosts().size(), 2u);

    // The update server has an override of its own, for every platform.
    GameConfig::SetUpdateServerOverride("127.0.0.1", 8081);
    // Runs over every platform, including Android, for which the file has no entry.
    for (int which = 0; which < GameConfig::UpdateServerCount; ++which) {
        const NPHostInfo& host = config.GetUpdateServer(static_cast<GameConfig::UpdateServer>(which));
        EXPECT_STREQ(host.host, "127.0.0.1");
        EXPECT_EQ(host.port, 8081);
        EXPECT_EQ(host.timeout, 10);
    }
    GameConfig::SetUpdateServerOverride("", 0);
    EXPECT_STREQ(config.GetUpdateServer(GameConfig::UpdateServerIOS).host, "ios.example");
}

// Three failures with one outcome: no file, a file cut off inside a tag, and a sound document with
// another root. The broken one already names a width of 1, so reading 960 shows that nothing from
// a half-read document is applied.
TEST_F(GameConfigFileTest, AMissingOrBrokenFileKeepsTheDefaults) {
    sandbox.Bundle().Write("Config/Broken.xml", "<Data><BaseScreen><Size Width=\"1\"");
    sandbox.Bundle().Write("Config/Other.xml", "<Other/>");
    for (const char* name : {"Absent.xml", "Broken.xml", "Other.xml"}) {
        GameConfig config;
        EXPECT_FALSE(config.LoadConfig("Config/", name)) << name;
        EXPECT_EQ(config.GetBaseWidth(), 960) << name;
        EXPECT_EQ(config.GetVersionCode(), GameConfig::BuildVersion()) << name;
        EXPECT_EQ(config.GetRunnerStartX(), 0) << name; // no adaptation either
    }
}

// An updated copy that does not read, or reads as something else, gives way to the shipped one;
// one that reads is used as it stands.
TEST_F(GameConfigFileTest, ADamagedUpdatedFileGivesWayToTheShippedOne) {
    sandbox.Bundle().Write("Config/GameCore_Config.xml", kShippedConfig);
    const struct {
        const char* updated;
        const char* version;
    } cases[] = {
        {"<Data><BaseScreen><Size Width=\"1\"", "2.3.4.5"},
        {"<Other/>", "2.3.4.5"},
        {"", "2.3.4.5"},
        {"<Data><VersionInfo><Info Code=\"9.9.9.9\"/></VersionInfo></Data>", "9.9.9.9"},
    };
    for (const auto& c : cases) {
        sandbox.Home().Write("Library/Caches/Upgrade/Config/GameCore_Config.xml", c.updated);
        sandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list", "Config/GameCore_Config.xml\n");
        r3aFileReloadUpdateList();
        GameConfig config;
        EXPECT_TRUE(config.LoadConfig("Config/", "GameCore_Config.xml")) << c.updated;
        EXPECT_EQ(config.GetVersionCode(), c.version) << c.updated;
    }
    sandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list", "");
    r3aFileReloadUpdateList();
}

TEST_F(GameConfigFileTest, AHostNameIsCutToItsField) {
    sandbox.Bundle().Write("Config/Long.xml", "<Data><Server><ZimoServer><HostInfo Host=\"" +
                                                  std::string(400, 'h') +
                                                  "\"/></ZimoServer></Server></Data>");
    GameConfig config;
    ASSERT_TRUE(config.LoadConfig("Config/", "Long.xml"));
    ASSERT_EQ(config.GetZimoHosts().size(), 1u);
    // The host is a fixed character field: of 400 letters 255 are kept, followed by the
    // terminator. Building a string from it also shows that the cut name is still terminated.
    EXPECT_EQ(std::string(config.GetZimoHosts()[0].host), std::string(255, 'h'));
}

// Names one update server and one Zimo host but no Ostrell host, so the test can tell replaced
// entries from ones left alone.
constexpr const char* kBackupServers = R"(<Data>
  <UpdateServer><IOSServer><HostInfo Host="qa-update" Port="7000"/></IOSServer></UpdateServer>
  <Server><ZimoServer><HostInfo Host="qa-zimo" Port="7001"/></ZimoServer></Server>
</Data>)";

TEST_F(GameConfigFileTest, BackupServersReplaceTheShippedFirstEntryWhenAllowed) {
    sandbox.Bundle().Write(
        "Config/GameCore_Config.xml",
        "<Data><Server><ZimoServer><HostInfo Host=\"shipped\" Port=\"1\"/></ZimoServer>"
        "<OstrellServer><HostInfo Host=\"ostrell\" Port=\"2\"/></OstrellServer></Server></Data>");
    sandbox.Home().Write("Documents/EnableBackupSvrCmd.xml", kBackupServers);

    // The file is already in place, so only the permission can make the load return false and
    // leave the shipped host standing.
    GameConfig::AllowBackupServerFile(false);
    GameConfig refused;
    refused.LoadConfig("Config/", "GameCore_Config.xml");
    EXPECT_FALSE(refused.LoadBackUpQAServer());
    ASSERT_EQ(refused.GetZimoHosts().size(), 1u);
    EXPECT_STREQ(refused.GetZimoHosts()[0].host, "shipped");
    EXPECT_FALSE(refused.IsDebugInfo());

    GameConfig::AllowBackupServerFile(true);
    GameConfig config;
    // The shipped file is loaded first because the backup entries replace what is already in the
    // lists; the Zimo list still has one entry afterwards, not two.
    config.LoadConfig("Config/", "GameCore_Config.xml");
    ASSERT_TRUE(config.LoadBackUpQAServer());
    ASSERT_EQ(config.GetZimoHosts().size(), 1u);
    EXPECT_STREQ(config.GetZimoHosts()[0].host, "qa-zimo");
    ASSERT_EQ(config.GetOstrellHosts().size(), 1u); // a single entry stays
    EXPECT_STREQ(config.GetUpdateServer(GameConfig::UpdateServerIOS).host, "qa-update");
    // A successful backup load also turns the debug information on, whose lines give each
    // service's host and port as now in use, whether shipped or replaced.
    EXPECT_TRUE(config.IsDebugInfo());
    EXPECT_EQ(config.GetDebugLine(0), "Zimo: qa-zimo:7001");
    EXPECT_EQ(config.GetDebugLine(1), "Ostrell: ostrell:2");
    EXPECT_EQ(config.GetDebugLine(2), "Update: qa-update:7000");
}

TEST_F(GameConfigFileTest, ABackupFileWithoutDataChangesNothing) {
    // Allowed here so that each false below comes from the file itself and not from the
    // permission.
    GameConfig::AllowBackupServerFile(true);
    GameConfig config;
    EXPECT_FALSE(config.LoadBackUpQAServer()); // absent: the normal case
    // Has a Server element but the wrong root, so finding a familiar element is not enough for the
    // file to be accepted.
    sandbox.Home().Write("Documents/EnableBackupSvrCmd.xml", "<Other><Server/></Other>");
    EXPECT_FALSE(config.LoadBackUpQAServer());
    EXPECT_FALSE(config.IsDebugInfo());
    EXPECT_EQ(config.GetDebugLine(2), "Update: ");
}

TEST_F(GameConfigFileTest, TheAccountFileIsOwnerOnlyUnderHome) {
    GameConfig config;
    config.SetAccount("tester");
    // The quotes check that the value is escaped in the XML attribute or text and comes back
    // unchanged.
    config.SetPassword("s3cret \"quoted\"");
    ASSERT_TRUE(config.SaveAccountInfo());

    const std::string path = sandbox.Home().Path() + "/Documents/accountInfo.xml";
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries, leaving read and write for the
    // owner and nothing for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // No temporary file may stay behind after a save, since it would hold the same account data.
    EXPECT_EQ(stat((path + ".tmp").c_str(), &info), -1);
    // Nothing is written beside the content.
    EXPECT_EQ(stat((sandbox.Bundle().Path() + "/../accountInfo.xml").c_str(), &info), -1);

    // A second object, so the values can only have come from the file and not from memory.
    GameConfig reread;
    ASSERT_TRUE(reread.LoadAccountInfo());
    EXPECT_EQ(reread.GetAccount(), "tester");
    EXPECT_EQ(reread.GetPassword(), "s3cret \"quoted\"");

    // A shipped configuration reads the account on its way.
    sandbox.Bundle().Write("Config/GameCore_Config.xml", "<Data/>");
    GameConfig loaded;
    loaded.LoadConfig("Config/", "GameCore_Config.xml");
    EXPECT_EQ(loaded.GetAccount(), "tester");
}

} // namespace

} // namespace GameConfigTestCases
