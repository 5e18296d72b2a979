// The message box on the shipped layout walks the dialog service's queue: a confirm closes the box
// (its hide animations run), after which the next queued message is on it; after the last one the
// box hides; the title's night band shows only under a title.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Entity/Component/tests/ShippedContentFixture.h"
#include "MessageBoxGUIImpl.h"
#include "NPConfig.h"
#include "NPGUIButton.h"
#include "NPGUIDesktop.h"
#include "NPGUIEvent.h"
#include "NPGUILib.h"
#include "NPGUIRichText.h"
#include "PanelCenter.h"
#include "PopupGUI.h"
#include "TipMsgGUIImpl.h"

namespace MessageBoxQueueTestCases {

namespace {

using HalvornGame::kButtonCancel;
using HalvornGame::kButtonConfirm;
using HalvornGame::PopupGUI;

class MessageBoxQueueTest : public contenttest::ShippedContentFixture {
protected:
    void SetUp() override {
        ShippedContentFixture::SetUp();
        mTemplatePath = NPConfig::mGUITemplatePath;
        mLanguagePath = NPConfig::mGUILanguagePath;
        NPConfig::mGUITemplatePath = "GUI/";
        NPConfig::mGUILanguagePath = "GUI/";
        NPGUILib::Init();
        PopupGUI::Create();
    }
    void TearDown() override {
        PopupGUI::DestroyInstance();
        NPGUILib::ShutDown();
        NPConfig::mGUITemplatePath = mTemplatePath;
        NPConfig::mGUILanguagePath = mLanguagePath;
        ShippedContentFixture::TearDown();
    }

    NPGUIControl* Box() const { return NPGUIDesktop::sInstance->RecChildByName("PopUpBox"); }
    bool BoxShown() const { return Box() != nullptr && Box()->GetVisible(); }
    // The text runs of the box's message, joined.
    std::string Message() const {
        auto* rich = NPDynamicCast<NPGUIRichText>(Box()->RecChildByName("richText_message"));
        std::string text;
        if (rich != nullptr) {
            for (const auto& elem : rich->GetRichElemList()) {
                text += std::string(elem.mText.begin(), elem.mText.end());
            }
        }
        return text;
    }
    // A confirm as the player's tap gives it, then the box's closing animations play out.
    void Confirm() {
        auto* page = NPDynamicCast<HalvornGame::MessageBoxGUIImpl>(Box());
        ASSERT_NE(page, nullptr);
        NPGUIEventArgs args(page->RecChildByName("btn_confirm"));
        ASSERT_NE(args.sender, nullptr);
        page->OnEventButtonClick(args);
        for (int i = 0; i < 120; ++i) {
            NPGUIDesktop::sInstance->Update(1.0f / 30.0f);
        }
    }

    std::string mTemplatePath;
    std::string mLanguagePath;
};

TEST_F(MessageBoxQueueTest, AConfirmShowsTheNextMessageAndTheLastHidesTheBox) {
    std::vector<std::string> answered;
    const auto record = [&answered](const std::string& box) {
        return
            [&answered, box](int32_t code, int64_t) { answered.push_back(box + ":" + std::to_string(code)); };
    };
    PopupGUI::ShowMessage("first message", kButtonConfirm, kButtonCancel, record("first"), 0);
    PopupGUI::ShowMessage("second message", kButtonConfirm, kButtonCancel, record("second"), 0);
    ASSERT_TRUE(BoxShown());
    EXPECT_EQ(Message(), "first message");

    Confirm();
    EXPECT_EQ(answered, std::vector<std::string>{"first:0"});
    ASSERT_TRUE(BoxShown()) << "the next message follows";
    EXPECT_EQ(Message(), "second message");

    Confirm();
    EXPECT_EQ(answered, (std::vector<std::string>{"first:0", "second:0"}));
    EXPECT_FALSE(BoxShown()) << "nothing is left to show";
    EXPECT_EQ(PopupGUI::self->GetCurrentMessage(), nullptr);
}

TEST_F(MessageBoxQueueTest, TheTitleBandShowsOnlyUnderATitle) {
    HalvornGame::MessageInfo send;
    send.type = HalvornGame::kMessagePvpSend;
    send.firstButton = kButtonConfirm;
    send.secondButton = kButtonCancel;
    send.params["PlatType"] = "Zimo";
    PopupGUI::ShowMessage(send);
    PopupGUI::ShowMessage("Out of coins", "Buy some?", kButtonConfirm, kButtonCancel, nullptr, 0);
    ASSERT_TRUE(BoxShown());
    NPGUIControl* band = Box()->RecChildByName("pic_title_band");
    ASSERT_NE(band, nullptr);
    EXPECT_FALSE(band->GetVisible()) << "the match-send box has no title";

    Confirm();
    ASSERT_TRUE(BoxShown());
    EXPECT_EQ(Message(), "Buy some?");
    EXPECT_TRUE(band->GetVisible()) << "a titled box shows its band again";
}

// A toast on screen goes the moment a message box opens, without its fade: its strip would
// otherwise show round the box.
TEST_F(MessageBoxQueueTest, AMessageBoxOpeningEndsTheToastAtOnce) {
    struct Pages {
        Pages() { HalvornGame::PanelCenter::Create(); }
        ~Pages() { HalvornGame::PanelCenter::DestroyInstance(); }
    } pages;
    PopupGUI::ShowTipsMsg("You took 1 heart", 3.0f);
    NPGUIWindow* toast = HalvornGame::PanelCenter::self->GetPanel(HalvornGame::TipMsgGUIImpl::kPanelType, false);
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->GetVisible());
    PopupGUI::ShowMessage("Out of hearts", kButtonConfirm);
    EXPECT_TRUE(BoxShown());
    EXPECT_FALSE(toast->GetVisible()) << "the toast stayed round the box";
}

} // namespace

} // namespace MessageBoxQueueTestCases
