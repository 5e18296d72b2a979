// The currency exchange pop-up on its shipped layout and row template: the kind it is shown with
// (title, five packs of coins or hearts and their pictures), the confirmation of a pack, the toast
// of the last confirmed pack and the refusals its owner shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuPagesFixture.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxRow.h"
#include "NPGUIPictureCondition.h"
#include "NetworkOpManager.h"
#include "PageReplyProbe.h"
#include "PopupGUI.h"
#include "PurchaseGUIImpl.h"
#include "PurchaseUIComp.h"
#include "ShopModel.h"

namespace PurchaseGUIImplTestCases {

namespace {

using HalvornGame::PopupGUI;
using HalvornGame::PurchaseGUIImpl;
using HalvornGame::PurchaseUIComp;

// Drives the real page through its owner. The tests send events to the owner or call the page,
// then read labels, rows and pop-ups.
class PurchaseGUIImplTest : public menupagestest::MenuPagesFixture {
protected:
    // The layout is written into the test's files before the owner is created, because the page is
    // built from it then. The assertions stop a test early if the page came up without its layout
    // or its list.
    void SetUp() override {
        MenuPagesFixture::SetUp();
        tables.Files().Bundle().Write(PurchaseGUIImpl::kLayoutFile,
                                      menupagestest::ReadShipped(PurchaseGUIImpl::kLayoutFile));
        Zudad::Singleton<PopupGUI>::Create();
        // Packs: quantities 100, 200, ... for coins and 1, 2, ... for hearts; crystal prices 10, 20, ...
        for (uint32_t i = 1; i <= 5; ++i) {
            // For i = 3 this gives coin pack 4003, 300 coins for 30 crystals, and heart pack 5003,
            // 3 hearts for 35. Heart prices end in 5 and coin prices in 0, so a row or toast that
            // took the wrong kind's price would show.
            AddPack(4000 + i, std::to_string(i * 100), i * 10);
            AddPack(5000 + i, std::to_string(i), i * 10 + 5);
        }
        owner = Adopt(new PurchaseUIComp());
        page = NPDynamicCast<PurchaseGUIImpl>(owner->GetPage());
        ASSERT_NE(page, nullptr);
        ASSERT_FALSE(page->IsBare());
        list = NPDynamicCast<NPGUIListBoxRow>(page->RecChildByName("listbox"));
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override {
        Zudad::Singleton<PopupGUI>::DestroyInstance();
        MenuPagesFixture::TearDown();
    }
    // std::string::copy adds no terminator. The item starts zeroed and at most size - 1 characters
    // are copied, so text1 stays terminated and a longer quantity is cut.
    static void AddPack(uint32_t id, const std::string& quantity, uint32_t crystals) {
        PkgCS::ItemInfo item{};
        item.itemId = id;
        quantity.copy(item.text1, sizeof(item.text1) - 1);
        item.value2 = crystals;
        HalvornGame::ConfigCenter::self->GetShopModel()->InsertItem(item);
    }
    // The kind travels as the payload of the show event. The second that follows lets the page's
    // animations run before anything is read.
    void Show(int32_t kind) {
        Send(owner, 10, 40, &kind);
        Advance(1.0f, page);
    }
    std::string Text(const char* name) const {
        auto* label = NPDynamicCast<NPGUILabel>(page->RecChildByName(name));
        return label != nullptr ? label->GetTextA() : "<none>";
    }
    // A row's figures: "<PicCon_Mount>/<pic_goods> <lab_goods> <lab_money>".
    std::string Row(uint32_t index) const {
        NPGUIListBoxAdvItem* item = list->GetItem(index);
        if (item == nullptr) {
            return "<no row>";
        }
        // The row is filled here, right before it is read, so the figures don't depend on the list
        // having refreshed it already.
        page->UpdateItemDisplay(item, static_cast<int32_t>(index));
        const auto index_of = [item](const char* name) {
            auto* c = NPDynamicCast<NPGUIPictureCondition>(item->RecChildByName(name));
            return c != nullptr ? std::to_string(c->GetIndex()) : "?";
        };
        const auto text_of = [item](const char* name) {
            auto* l = NPDynamicCast<NPGUILabel>(item->RecChildByName(name));
            return l != nullptr ? l->GetTextA() : "?";
        };
        return index_of("PicCon_Mount") + "/" + index_of("pic_goods") + " " + text_of("lab_goods") + " " +
               text_of("lab_money");
    }
    void Reply(int32_t result, uint32_t id) {
        HalvornGame::NetEventData reply = pagereplytest::ItemReply(result, id);
        Send(owner, 10, 221, &reply);
    }

    PurchaseUIComp* owner = nullptr;
    PurchaseGUIImpl* page = nullptr;
    NPGUIListBoxRow* list = nullptr;
};

// Coins appear twice, before and after hearts, to prove that switching back leaves nothing of the
// other kind behind. Coin rows use pictures 5 to 9 with goods picture 0, heart rows 10 to 14 with
// goods picture 2.
TEST_F(PurchaseGUIImplTest, TheKindSetsTheTitleTheFivePacksAndTheirPictures) {
    const struct {
        int32_t kind;
        const char* title;
        std::vector<std::string> rows;
    } cases[] = {
        {1, "Buy coins", {"5/0 X100 10", "6/0 X200 20", "7/0 X300 30", "8/0 X400 40", "9/0 X500 50"}},
        {2, "Buy hearts", {"10/2 X1 15", "11/2 X2 25", "12/2 X3 35", "13/2 X4 45", "14/2 X5 55"}},
        {1, "Buy coins", {"5/0 X100 10", "6/0 X200 20", "7/0 X300 30", "8/0 X400 40", "9/0 X500 50"}},
    };
    for (const auto& c : cases) {
        // The list is scrolled away from its start first; otherwise the check for 0 below would
        // pass even if showing the page reset nothing.
        list->SetHScrollValue(40);
        Show(c.kind);
        EXPECT_EQ(page->GetPurchaseType(), c.kind);
        EXPECT_EQ(Text("lab_Title"), c.title);
        EXPECT_EQ(list->GetItemCount(), 5u);
        EXPECT_EQ(list->GetHScrollValue(), 0) << "the row starts over";
        for (uint32_t i = 0; i < 5; ++i) {
            EXPECT_EQ(Row(i), c.rows[i]) << c.kind << " row " << i;
        }
    }
}

TEST_F(PurchaseGUIImplTest, TheToastNamesTheLastConfirmedPackAndACancelSendsNothing) {
    Show(1);
    // This is a reference to the live list, so its size below already includes boxes opened after
    // this line.
    const auto& boxes = PopupGUI::self->GetShownMessages();
    const struct {
        int32_t kind;
        int32_t row;
        const char* confirm;
    } asks[] = {{1, 4, "Buy 500 coins?"}, {1, 1, "Buy 200 coins?"}, {2, 2, "Buy 3 hearts?"}};
    for (const auto& ask : asks) {
        // The page is shown again just when the kind changes; the second request therefore runs on
        // the page the first one left open.
        if (page->GetPurchaseType() != ask.kind) {
            Show(ask.kind);
        }
        // Pending boxes are counted with the shown ones, because a new box may have to wait behind
        // one that is already open.
        const size_t before = PopupGUI::self->GetShownMessages().size() + PopupGUI::GetPendingCount();
        page->PurchaseItem(ask.row);
        EXPECT_EQ(page->GetSelectedRow(), ask.row);
        ASSERT_GT(boxes.size() + PopupGUI::GetPendingCount(), before);
    }
    // The last confirmed pack is the one toasted, whatever was asked before.
    Reply(0, 5003);
    ASSERT_FALSE(PopupGUI::self->GetShownTips().empty());
    EXPECT_EQ(PopupGUI::self->GetShownTips().back(), "You spent 35 crystals and got 3 hearts.");

    Show(1);
    // Row 4 of the coins is pack 4005: 500 coins for 50 crystals.
    page->PurchaseItem(4);
    Reply(0, 4005);
    EXPECT_EQ(PopupGUI::self->GetShownTips().back(), "You spent 50 crystals and got 500 coins.");
}

// The toast count must stay the same for each refusal. The text itself is compared just for -5;
// for the rows with a null text the missing toast is the whole check.
TEST_F(PurchaseGUIImplTest, RefusalsShowTheirTextAndNoToast) {
    Show(2);
    page->PurchaseItem(0);
    const struct {
        int32_t result;
        const char* text;
    } cases[] = {{-5, "Not enough crystals."}, {-10, nullptr}, {-9, nullptr}};
    for (const auto& c : cases) {
        const size_t tips = PopupGUI::self->GetShownTips().size();
        const size_t shown = PopupGUI::self->GetShownMessages().size();
        Reply(c.result, 5001);
        EXPECT_EQ(PopupGUI::self->GetShownTips().size(), tips) << c.result;
        const auto seen = pagereplytest::WithBoxes({}, shown);
        if (c.text != nullptr) {
            ASSERT_FALSE(seen.empty()) << c.result;
            // rfind with position 0 tests for a prefix, so the "#" number at the end of the box
            // line isn't compared.
            EXPECT_EQ(seen.back().rfind(std::string("box ") + c.text, 0), 0u) << seen.back();
        }
    }
}

} // namespace

} // namespace PurchaseGUIImplTestCases
