#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "HostOpenURL.h"
#include "PopupGUI.h"
#include "ResourceUpdateManager.h"
#include "ResourceUpdateServiceCTS.h"
#include "TestSupport.h"

namespace ResourceUpdateManagerTestCases {

namespace {

using client_update_protocpl_old::UpdateInfo;
using HalvornGame::PopupGUI;
using HalvornGame::ResourceUpdateManager;

// The manager over the real service in a sandboxed home, with the dialog service; no update
// server, no entities and no page.
class ResourceUpdateManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Zudad::Singleton<PopupGUI>::Create();
        // Messages other tests raised before any dialog existed come up with it: answer them.
        while (PopupGUI::self->GetCurrentMessage() != nullptr) {
            PopupGUI::self->PressButton(0);
        }
        sEarlier = PopupGUI::self->GetShownMessages().size();
        Zudad::Singleton<ResourceUpdateManager>::Create();
    }
    void TearDown() override {
        Zudad::Singleton<ResourceUpdateManager>::DestroyInstance();
        client_update_protocpl_old::ResourceUpdateServiceCTS::DestroyInstance();
        Zudad::Singleton<PopupGUI>::DestroyInstance();
    }

    static ResourceUpdateManager& Manager() { return *ResourceUpdateManager::self; }
    // The messages this test raised.
    static std::vector<HalvornGame::MessageInfo> Shown() {
        const std::vector<HalvornGame::MessageInfo>& all = PopupGUI::self->GetShownMessages();
        return std::vector<HalvornGame::MessageInfo>(all.begin() + static_cast<std::ptrdiff_t>(sEarlier),
                                                     all.end());
    }

    static UpdateInfo Offer(int32_t kind, int32_t mode) {
        UpdateInfo info;
        info.kind = kind;
        info.mode = mode;
        info.totalSize = 5000000;
        return info;
    }

    testsupport::FileSandbox files;
    static inline size_t sEarlier = 0;
};

TEST(ResourceUpdateManagerVersionTest, TheBundleVersionSplitsIntoClientVersionAndBuildNumber) {
    struct Case {
        const char* bundle;
        const char* client;
        const char* build;
    };
    for (const Case& c : {Case{"1.2.0.3Build57", "1.2.0.3", "57"}, Case{"1.2.0.3", "1.2.0.3", ""},
                          Case{"2.0.0.1Build", "2.0.0.1", ""}, Case{"", "", ""}}) {
        std::string client = "x";
        std::string build = "x";
        ResourceUpdateManager::SplitBundleVersion(c.bundle, client, build);
        EXPECT_EQ(client, c.client) << c.bundle;
        EXPECT_EQ(build, c.build) << c.bundle;
    }
}

TEST(ResourceUpdateManagerSizeTest, TheOfferIsToldInKBBelow100KBAndInWholeMBOfAtLeastOneAbove) {
    struct Case {
        int32_t bytes;
        const char* kb;
        const char* mb;
        const char* text;
    };
    const Case cases[] = {
        {50000, "KB %u", "MB %u", "KB 48"},
        {102399, "KB %u", "MB %u", "KB 99"},
        {102400, "KB %u", "MB %u", "MB 1"},
        {1048575, "KB %u", "MB %u", "MB 1"},
        {5000000, "KB %d", "MB %d", "MB 4"},
        // A text that is not exactly one integer conversion is not used as a format.
        {50000, "KB %s", "", "48"},
        {50000, "KB", "", "48"},
        {50000, "KB %u of %u", "", "48"},
        {50000, "KB %n", "", "48"},
        {5000000, "", "%u%% of %.2f MB", "4"},
        {5000000, "", "%08u MB", "00000004 MB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResourceUpdateManager::SizeText(c.bytes, c.kb, c.mb), c.text)
            << c.bytes << " " << c.kb << c.mb;
    }
}

TEST_F(ResourceUpdateManagerTest, WithoutAnUpdateServerTheStepEndsAtOnceAsNothingToDo) {
    Manager().Init();
    Manager().StartUpdate();
    EXPECT_EQ(Manager().GetState(), ResourceUpdateManager::kStateFinished);
    EXPECT_FALSE(Manager().IsFinished());
    Manager().Update(0.016f);
    EXPECT_TRUE(Manager().IsFinished());
    EXPECT_EQ(Manager().GetState(), ResourceUpdateManager::kStateIdle);
    EXPECT_TRUE(Shown().empty());
}

// An answer that comes while the logo is on waits for it to end; asking again and giving up are
// the box's two buttons.
TEST_F(ResourceUpdateManagerTest, AFailedRequestWaitsForTheLogoThenOffersToAskAgainOrGoOn) {
    Manager().RequestUpdateInfoFailure(client_update_protocpl_old::kRequestFailed);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Manager().GetWaitReason(), ResourceUpdateManager::kWaitRequestFailed);
    Manager().SetCanShowUI(true);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].firstButton, HalvornGame::kButtonRetry);
    EXPECT_EQ(Shown()[0].secondButton, HalvornGame::kButtonCancel);
    EXPECT_EQ(Manager().GetWaitReason(), ResourceUpdateManager::kWaitNone);
    ASSERT_TRUE(PopupGUI::self->PressButton(1));
    EXPECT_EQ(Manager().GetState(), ResourceUpdateManager::kStateFinished);

    // The version limit has one button, and any answer goes on.
    Manager().RequestUpdateInfoFailure(client_update_protocpl_old::kClientVersionLimit);
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[1].secondButton, HalvornGame::kButtonNone);
}

// The service has nothing to fetch here, so every download fails as it starts: a forced offer
// then offers only the retry (which fails again), an optional one also giving up.
TEST_F(ResourceUpdateManagerTest, AForcedDownloadThatFailsOffersOnlyTheRetry) {
    Manager().SetCanShowUI(true);
    Manager().RequestUpdateInfoSuccess(Offer(UpdateInfo::kResourceUpdate, UpdateInfo::kForced));
    Manager().StartDownRes();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].firstButton, HalvornGame::kButtonConfirm);
    EXPECT_EQ(Shown()[0].secondButton, HalvornGame::kButtonNone);
    EXPECT_FALSE(PopupGUI::self->PressButton(1));
    ASSERT_TRUE(PopupGUI::self->PressButton(0));
    EXPECT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Manager().GetState(), ResourceUpdateManager::kStateDownloading);
}

TEST_F(ResourceUpdateManagerTest, AnOptionalDownloadThatFailsOffersTheRetryOrGivingUp) {
    Manager().SetCanShowUI(true);
    Manager().RequestUpdateInfoSuccess(Offer(UpdateInfo::kResourceUpdate, UpdateInfo::kOptional));
    Manager().ResourceUpdateFailure(client_update_protocpl_old::kMD5Mismatch);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].firstButton, HalvornGame::kButtonRetry);
    EXPECT_EQ(Shown()[0].secondButton, HalvornGame::kButtonCancel);
    ASSERT_TRUE(PopupGUI::self->PressButton(1));
    EXPECT_EQ(Manager().GetState(), ResourceUpdateManager::kStateFinished);
}

// An offer that cannot be installed (too little room, or a package refused before; both reach the
// manager as kNoRoomToUnpack, the refusal as the download starts, the room also after the fetch) ends
// on the box of its kind once the player chose to fetch it: a forced one on its one retry button,
// an optional one on the failure's retry or cancel, whose retry starts the download again. A
// silent one, which asked the player nothing, ends the step with the reason in the log.
TEST_F(ResourceUpdateManagerTest, AnOfferThatCannotBeInstalledEndsOnItsBoxUnlessSilent) {
    struct Case {
        const char* what;
        int32_t mode;
        HalvornGame::MessageButtonType first; // kButtonNone: no box
        HalvornGame::MessageButtonType second;
    };
    // The forced case last: its box comes back until a fetch succeeds.
    for (const Case& c : {Case{"optional", UpdateInfo::kOptional, HalvornGame::kButtonRetry,
                               HalvornGame::kButtonCancel},
                          Case{"silent", UpdateInfo::kSilent, HalvornGame::kButtonNone, HalvornGame::kButtonNone},
                          Case{"forced", UpdateInfo::kForced, HalvornGame::kButtonConfirm, HalvornGame::kButtonNone}}) {
        SCOPED_TRACE(c.what);
        // A manager of the case's own, as each start makes one.
        Zudad::Singleton<ResourceUpdateManager>::DestroyInstance();
        Zudad::Singleton<ResourceUpdateManager>::Create();
        const size_t before = Shown().size();
        Manager().SetCanShowUI(true);
        testsupport::LogCapture capture;
        Manager().RequestUpdateInfoSuccess(Offer(UpdateInfo::kResourceUpdate, c.mode));
        Manager().ResourceUpdateFailure(client_update_protocpl_old::kNoRoomToUnpack);
        if (c.first == HalvornGame::kButtonNone) {
            EXPECT_EQ(Shown().size(), before);
            EXPECT_EQ(Manager().GetState(), ResourceUpdateManager::kStateFinished);
            EXPECT_TRUE(capture.Contains("the offer cannot be installed ("));
            EXPECT_TRUE(capture.Contains("); the update step ends"));
            continue;
        }
        ASSERT_EQ(Shown().size(), before + 1);
        EXPECT_EQ(Shown().back().firstButton, c.first);
        EXPECT_EQ(Shown().back().secondButton, c.second);
        EXPECT_NE(Manager().GetState(), ResourceUpdateManager::kStateFinished);
        EXPECT_FALSE(capture.Contains("the update step ends"));
        // The retry fetches again (here the service has nothing to fetch, so it fails anew, on the
        // same box).
        ASSERT_TRUE(PopupGUI::self->PressButton(0));
        EXPECT_TRUE(capture.Contains("ResourceUpdateManager: the download did not start"));
        ASSERT_EQ(Shown().size(), before + 2);
        EXPECT_EQ(Shown().back().firstButton, c.first);
        if (c.second != HalvornGame::kButtonNone) {
            ASSERT_TRUE(PopupGUI::self->PressButton(1));
            EXPECT_EQ(Manager().GetState(), ResourceUpdateManager::kStateFinished);
        }
    }
}

TEST_F(ResourceUpdateManagerTest, ASilentDownloadThatFailsEndsTheStepWithoutADialog) {
    Manager().SetCanShowUI(true);
    Manager().RequestUpdateInfoSuccess(Offer(UpdateInfo::kResourceUpdate, UpdateInfo::kSilent));
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(PopupGUI::IsNetworkWaitingShown());
    EXPECT_EQ(Manager().GetState(), ResourceUpdateManager::kStateFinished);
    Manager().Update(0.016f);
    EXPECT_TRUE(Manager().IsFinished());
    EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());
}

TEST_F(ResourceUpdateManagerTest, OnlyAWebLinkOfAnApplicationUpdateIsOpened) {
    std::vector<std::string> opened;
    host::SetURLSpawnerForTesting([&opened](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    Manager().SetCanShowUI(true);
    for (const char* link : {"https://example.invalid/app", "HTTP://example.invalid/app",
                             "mailto:a@example.invalid", "file:///etc/passwd", "javascript:alert(1)", ""}) {
        UpdateInfo offer = Offer(UpdateInfo::kAppUpdate, UpdateInfo::kOptional);
        offer.fileName = link;
        Manager().RequestUpdateInfoSuccess(offer);
        Manager().StartDownAPP();
        EXPECT_EQ(Manager().GetState(), ResourceUpdateManager::kStateAppOpened);
    }
    host::SetURLSpawnerForTesting(nullptr);
    EXPECT_EQ(opened,
              (std::vector<std::string>{"https://example.invalid/app", "HTTP://example.invalid/app"}));
}

} // namespace

} // namespace ResourceUpdateManagerTestCases
