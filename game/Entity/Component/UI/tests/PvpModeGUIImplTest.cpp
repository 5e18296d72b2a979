// The match mode page: showing it draws nothing from the C library's sequence the runs share,
// whatever the arena's state, and its buttons: the world ones set the game mode and the world
// challenge kind, the friend ones and back leave both alone.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "PVPModel.h"
#include "ProfileManager.h"
#include "PvpModeGUIComp.h"
#include "PvpModeGUIImpl.h"
#include "WorldMatchFixture.h"

namespace PvpModeGUIImplTestCases {

namespace {

using HalvornGame::PvpModeGUIImpl;

// The page without its layout, given the buttons a test presses.
class ModePage : public PvpModeGUIImpl {
public:
    void Give(NPGUIButton* back, NPGUIButton* worldClassic, NPGUIButton* worldSpeed,
              NPGUIButton* friendSpeed) {
        mBtnBack = back;
        mBtnWorldClassic = worldClassic;
        mBtnWorldSpeed = worldSpeed;
        mBtnFriendSpeed = friendSpeed;
    }
    void GiveWorld(NPGUILabel* numWC, NPGUILabel* numWS, NPGUILabel* normalTime, NPGUILabel* specialTime) {
        mLabNumWC = numWC;
        mLabNumWS = numWS;
        mLabNormalTime = normalTime;
        mLabSpecialTime = specialTime;
    }
};

class PvpModeGUIImplTest : public worldmatchtest::WorldMatchSession {};

TEST_F(PvpModeGUIImplTest, ShowingThePageLeavesTheRunsDrawsAlone) {
    ModePage page;
    std::srand(99);
    std::vector<int> expected;
    for (int i = 0; i < 6; ++i) {
        expected.push_back(std::rand());
    }
    std::srand(99);
    std::vector<int> drawn;
    for (int i = 0; i < 3; ++i) {
        page.RefreshWorldPVPStatus();
        drawn.push_back(std::rand());
        drawn.push_back(std::rand());
    }
    EXPECT_EQ(drawn, expected);
}

TEST_F(PvpModeGUIImplTest, OnlyTheWorldButtonsWriteTheModeAndTheChallengeKind) {
    ModePage page;
    auto back = std::make_unique<NPGUIButton>();
    auto worldClassic = std::make_unique<NPGUIButton>();
    auto worldSpeed = std::make_unique<NPGUIButton>();
    auto friendSpeed = std::make_unique<NPGUIButton>();
    page.Give(back.get(), worldClassic.get(), worldSpeed.get(), friendSpeed.get());
    const struct {
        const char* name;
        NPGUIButton* button;
        uint32_t mode;
        uint32_t kind;
    } cases[] = {
        {"back", back.get(), 7, 5},
        {"friend speed", friendSpeed.get(), 7, 5},
        {"world classic", worldClassic.get(), 0, 2},
        {"world speed", worldSpeed.get(), 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Me().GetGameData().gameMode = 7;
        Me().GetGameData().match.matchKind = 5;
        NPGUIEventArgs args;
        args.sender = c.button;
        page.OnEventButtonClick(args);
        EXPECT_EQ(Me().GetGameData().gameMode, c.mode);
        EXPECT_EQ(Me().GetGameData().match.matchKind, c.kind);
    }
    page.Give(nullptr, nullptr, nullptr, nullptr);
}

// Every half hour of the day open or closed: while the arena is closed the world buttons and
// their player counts hide and both opening-hours labels show the same text; while it is open,
// the reverse.
TEST_F(PvpModeGUIImplTest, AClosedArenaHidesTheWorldButtonsAndShowsItsHours) {
    ModePage page;
    auto classic = std::make_unique<NPGUIButton>();
    auto speed = std::make_unique<NPGUIButton>();
    auto numWC = std::make_unique<NPGUILabel>();
    auto numWS = std::make_unique<NPGUILabel>();
    auto normalTime = std::make_unique<NPGUILabel>();
    auto specialTime = std::make_unique<NPGUILabel>();
    page.Give(nullptr, classic.get(), speed.get(), nullptr);
    page.GiveWorld(numWC.get(), numWS.get(), normalTime.get(), specialTime.get());
    for (const bool open : {false, true, false}) {
        SCOPED_TRACE(open ? "open" : "closed");
        auto& table = Me().GetPVPModel().GetTimeTable();
        for (uint32_t slot = 0; slot < 48; ++slot) {
            HalvornGame::PvpTimeInfo info;
            info.slot = slot;
            info.openFlag = open ? 1 : 0;
            std::snprintf(info.startText, sizeof info.startText, "20:00");
            std::snprintf(info.endText, sizeof info.endText, "22:00");
            table[slot] = info;
        }
        page.RefreshWorldPVPStatus();
        for (NPGUIControl* world :
             {static_cast<NPGUIControl*>(classic.get()), static_cast<NPGUIControl*>(speed.get()),
              static_cast<NPGUIControl*>(numWC.get()), static_cast<NPGUIControl*>(numWS.get())}) {
            EXPECT_EQ(world->GetVisible(), open);
        }
        EXPECT_EQ(normalTime->GetVisible(), !open);
        EXPECT_EQ(specialTime->GetVisible(), !open);
        EXPECT_EQ(normalTime->GetTextA(), specialTime->GetTextA());
        EXPECT_FALSE(numWC->GetTextA().empty()) << "the counts are written behind hidden labels too";
    }
    page.Give(nullptr, nullptr, nullptr, nullptr);
    page.GiveWorld(nullptr, nullptr, nullptr, nullptr);
}

} // namespace

} // namespace PvpModeGUIImplTestCases
