#include <gtest/gtest.h>

#include "DirectlyPopupGUIInterface.h"
#include "GameGUIWinInterface.h"
#include "NPGUIDesktop.h"
#include "NPGUIWindow.h"
#include "PanelCenter.h"
#include "RotateGUIInterface.h"

namespace PanelCenterTestCases {

using HalvornGame::DirectlyPopupGUIInterface;
using HalvornGame::GameGUIWinInterface;
using HalvornGame::PanelCenter;
using HalvornGame::RotateGUIInterface;

class PanelCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        NPGUIDesktop::Init();
        PanelCenter::Create();
    }
    void TearDown() override {
        PanelCenter::DestroyInstance();
        NPGUIDesktop::ShutDown();
    }
    static size_t Windows() { return NPGUIDesktop::sInstance->GetChildren().size(); }
    static size_t Posted() { return NPGUIDesktop::sInstance->GetQueuedMsgCount(); }
};

TEST_F(PanelCenterTest, TypesWithoutAPageBuildNothing) {
    for (int32_t type : {0, 43, 53, -1}) {
        EXPECT_EQ(PanelCenter::self->GetPanel(type, true), nullptr) << type;
        EXPECT_EQ(PanelCenter::self->CreatePanel(type), nullptr) << type;
    }
    EXPECT_TRUE(PanelCenter::self->GetPanels().empty());
    EXPECT_EQ(Windows(), 0u);
}

// Pages still to come are empty windows of their table base: the owner can attach to them (or,
// for the plain windows, cannot), and the popping and rotating pages get their behaviour.
TEST_F(PanelCenterTest, StandInPagesHaveTheirRowsBase) {
    enum Base { kPlain, kAttachable, kPopping, kRotating };
    const struct {
        int32_t type;
        Base base;
    } rows[] = {{1, kPlain},       {16, kPlain},   {9, kAttachable},
                {52, kAttachable}, {20, kPopping}, {42, kPopping}, {13, kRotating}};
    for (const auto& row : rows) {
        NPGUIWindow* page = PanelCenter::self->GetPanel(row.type, true);
        ASSERT_NE(page, nullptr) << row.type;
        EXPECT_EQ(NPDynamicCast<GameGUIWinInterface>(page) != nullptr, row.base != kPlain) << row.type;
        EXPECT_EQ(NPDynamicCast<DirectlyPopupGUIInterface>(page) != nullptr, row.base == kPopping)
            << row.type;
        EXPECT_EQ(NPDynamicCast<RotateGUIInterface>(page) != nullptr, row.base == kRotating) << row.type;
    }
}

TEST_F(PanelCenterTest, APageIsBuiltOnceOnRequestAndTheTwoNoticePagesAreDistinct) {
    EXPECT_EQ(PanelCenter::self->GetPanel(9, false), nullptr);
    EXPECT_EQ(Windows(), 0u);
    NPGUIWindow* hall = PanelCenter::self->GetPanel(9, true);
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(PanelCenter::self->GetPanel(9, true), hall);
    EXPECT_EQ(PanelCenter::self->GetPanel(9, false), hall);
    EXPECT_EQ(Windows(), 1u);

    NPGUIWindow* notices = PanelCenter::self->GetPanel(24, true);
    NPGUIWindow* mailNotices = PanelCenter::self->GetPanel(39, true);
    ASSERT_NE(notices, nullptr);
    ASSERT_NE(mailNotices, nullptr);
    EXPECT_NE(notices, mailNotices);
    EXPECT_EQ(Windows(), 3u);
}

// Between the removal request and the desktop's processing the old window is alive but no longer
// named: a request in that interval builds a fresh window, and only the old one goes.
TEST_F(PanelCenterTest, ARequestWhileARemovalIsInFlightBuildsASecondWindow) {
    NPGUIWindow* first = PanelCenter::self->GetPanel(21, true);
    PanelCenter::self->DelPanel(21);
    EXPECT_EQ(Posted(), 1u);
    EXPECT_EQ(PanelCenter::self->GetPanel(21, false), nullptr);
    NPGUIWindow* second = PanelCenter::self->GetPanel(21, true);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(Windows(), 2u);

    NPGUIDesktop::sInstance->ProcGUIMsg();
    ASSERT_EQ(Windows(), 1u);
    EXPECT_EQ(NPGUIDesktop::sInstance->GetChildren().front(), second);
    EXPECT_EQ(PanelCenter::self->GetPanel(21, false), second);
}

TEST_F(PanelCenterTest, RemovingWhatIsNotThereDoesNothing) {
    PanelCenter::self->DelAll();
    PanelCenter::self->DelPanel(21);
    PanelCenter::self->DelPanel(43);
    EXPECT_EQ(Posted(), 0u);

    PanelCenter::self->GetPanel(21, true);
    PanelCenter::self->GetPanel(13, true);
    PanelCenter::self->DelAll();
    EXPECT_EQ(Posted(), 2u);
    EXPECT_TRUE(PanelCenter::self->GetPanels().empty());
    PanelCenter::self->DelAll();
    EXPECT_EQ(Posted(), 2u) << "the emptied map posts nothing more";
    NPGUIDesktop::sInstance->ProcGUIMsg();
    EXPECT_EQ(Windows(), 0u);
}

} // namespace PanelCenterTestCases
