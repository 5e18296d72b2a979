// The level-up owner on a page that reports what it is asked: the subject of a show request, and
// the answers to a level purchase while the page is shown.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AudioManager.h"
#include "Entity.h"
#include "MainUpgradeGUIComp.h"
#include "MainUpgradeGUIImpl.h"
#include "MenuPagesFixture.h"
#include "NetworkOpManager.h"
#include "PageReplyProbe.h"
#include "PopupGUI.h"
#include "ShopModel.h"
#include "StrUtils.h"

namespace MainUpgradeGUICompTestCases {

namespace {

using HalvornGame::MainUpgradeGUIComp;
using HalvornGame::MainUpgradeGUIImpl;

// The page's calls and the events the entities and the GUI components get, in order.
std::vector<std::string>& UpgradeSeen() {
    // One list shared by the page and the event probe, so an entry's position shows which call or
    // event came first. It outlives a single test, which is why Reply empties it before each send.
    static std::vector<std::string> seen;
    return seen;
}

class UpgradeProbePage : public MainUpgradeGUIImpl {
public:
    void RefreshCurInfo() override { UpgradeSeen().push_back("refresh"); }
    void PlayUpgradeEffect() override { UpgradeSeen().push_back("effect"); }
};

class UpgradeEventProbe : public Zudad::GUIComponent {
public:
    void OnEvent(Zudad::Event* event) override {
        // Other events, such as the 40 and 41 that open and close the page, stay out of the list.
        // The category is written out instead of filtered on, so an event sent under the wrong
        // category shows up as a mismatch.
        if (event->mId == 315 || event->mId == 172) {
            std::string seen = std::to_string(event->mCategory) + "/" + std::to_string(event->mId);
            if (event->mId == 172 && event->mData != nullptr) {
                seen += " type " + std::to_string(*static_cast<const uint16_t*>(event->mData));
            }
            UpgradeSeen().push_back(seen);
        }
    }
    Zudad::Component* Clone() const override { return new UpgradeEventProbe(); }
};

class MainUpgradeGUICompTest : public menupagestest::MenuPagesFixture {
protected:
    // The base fixture creates the PanelCenter, so the probe page's builder can only be registered
    // after it. The owner comes later still, because it gets its page while being adopted, and the
    // cast below fails if that page is of another class.
    void SetUp() override {
        MenuPagesFixture::SetUp();
        Zudad::Singleton<HalvornGame::PopupGUI>::Create();
        ASSERT_TRUE(HalvornGame::PanelCenter::RegisterPanel(
            MainUpgradeGUIComp::kPanelType, &pagereplytest::BuildProbePage<UpgradeProbePage>));
        auto* probe = new Zudad::Entity(9002, "upgrade probe", nullptr);
        probe->AddComponent(new UpgradeEventProbe());
        Zudad::EntityManager::self->AddEntity(probe);
        owner = Adopt(new MainUpgradeGUIComp());
        page = dynamic_cast<UpgradeProbePage*>(owner->GetPage());
        ASSERT_NE(page, nullptr);
        // The only shop record here has a price in value2 and none in value1, which is what makes
        // a failed purchase of item 420 speak of crystals.
        PkgCS::ItemInfo crystals{};
        crystals.itemId = 420;
        crystals.value2 = 8;
        HalvornGame::ConfigCenter::self->GetShopModel()->InsertItem(crystals);
    }
    void TearDown() override {
        HalvornGame::PanelCenter::UnregisterPanel(MainUpgradeGUIComp::kPanelType);
        Zudad::Singleton<HalvornGame::PopupGUI>::DestroyInstance();
        MenuPagesFixture::TearDown();
    }
    // The address of a local is enough, since Send calls OnEvent directly and has returned before
    // the value goes.
    void Show(uint16_t value) { Send(owner, 10, 40, &value); }
    // Takes the number of boxes before the send, so that WithBoxes can tell the boxes of this
    // reply from older ones.
    std::vector<std::string> Reply(int32_t result, uint32_t id) {
        UpgradeSeen().clear();
        const size_t before = HalvornGame::PopupGUI::self->GetShownMessages().size();
        HalvornGame::NetEventData reply = pagereplytest::ItemReply(result, id);
        Send(owner, 10, 221, &reply);
        return pagereplytest::WithBoxes(UpgradeSeen(), before);
    }

    MainUpgradeGUIComp* owner = nullptr;
    UpgradeProbePage* page = nullptr;
};

TEST_F(MainUpgradeGUICompTest, TheShowRequestNamesARoleOrAMount) {
    // The low byte is the type and bit 0x100 marks a mount: 0x103 is mount 3 and 0x1FF is mount
    // 255. Bit 0x200 counts for neither, so 0x204 is role 4.
    const struct {
        uint16_t value;
        uint16_t type;
        bool mount;
    } cases[] = {{0x103, 3, true}, {3, 3, false}, {0x1FF, 255, true}, {0x200 | 4, 4, false}};
    for (const auto& c : cases) {
        Send(owner, 10, 41);
        Show(c.value);
        EXPECT_EQ(*page->GetCurType(), c.type) << c.value;
        EXPECT_EQ(page->IsMount(), c.mount) << c.value;
    }
    Send(owner, 10, 41);
    Send(owner, 10, 40); // no value: the page keeps its subject
    EXPECT_EQ(*page->GetCurType(), 4);
}

TEST_F(MainUpgradeGUICompTest, ALevelBoughtRefreshesThePageAndTellsTheCollections) {
    // Mount 2 stays the subject for all the replies, so the 172 event carries type 2 without the
    // mount bit, even when the reply's id is 3.
    Show(0x102);
    const std::string coins = "box Not enough coins. #1";
    const std::string crystals = "box Not enough crystals. #0";
    const std::string token =
        "box " + HalvornGame::StrUtils::GetLocalizetionString("TEXT_PayToken_Expire") + " #0";
    const std::string network = "box " + HalvornGame::PopupGUI::GetErrorDesc(7) + " #0";
    const struct {
        int32_t result;
        uint32_t id;
        std::vector<std::string> seen;
    } cases[] = {
        {0, 3, {"9/315", "refresh", "effect", "10/172 type 2"}},
        {0, 405, {"refresh", "effect", "10/172 type 2"}},
        {0, 1000, {}},
        {-5, 405, {coins}}, // no shop record: gold
        {-5, 420, {crystals}},
        {-10, 3, {token}},
        {7, 3, {network}},
    };
    // Ids 3 and 405 both refresh the page, but only 3 is preceded by the 315 event; 1000 belongs
    // to no level item and leaves no trace.
    for (const auto& c : cases) {
        EXPECT_EQ(Reply(c.result, c.id), c.seen) << c.result << " " << c.id;
    }
    Send(owner, 10, 41);
    // Visibility is switched off directly, so the check does not depend on how the page closes
    // after event 41.
    page->SetVisibleDirectly(false);
    EXPECT_EQ(Reply(0, 3), std::vector<std::string>()) << "a hidden page leaves the reply to others";
}

} // namespace

} // namespace MainUpgradeGUICompTestCases
