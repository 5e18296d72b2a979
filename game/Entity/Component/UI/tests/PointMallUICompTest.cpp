// The point mall owner on a page that reports what it is asked: pack purchases and point
// exchanges, the background choice and draw replies, and the events that only a shown page takes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AudioComponent.h"
#include "AudioManager.h"
#include "Entity.h"
#include "MenuPagesFixture.h"
#include "NetworkOpManager.h"
#include "PageReplyProbe.h"
#include "PointItemData.h"
#include "PointMallGUIImpl.h"
#include "PointMallUIComp.h"
#include "PopupGUI.h"
#include "ShopModel.h"
#include "StrUtils.h"

namespace PointMallUICompTestCases {

namespace {

using HalvornGame::PointItemData;
using HalvornGame::PointMallGUIImpl;
using HalvornGame::PointMallUIComp;

// The log is a function-local static, built on first use and shared by the page probe and the
// sound probe. Because both write to one list, a test can also check the order in which page calls
// and sounds came.
std::vector<std::string>& MallSeen() {
    static std::vector<std::string> seen;
    return seen;
}

// Each override writes one log line and doesn't call its base, so the real page's reaction is
// replaced by a record of the request. What isn't overridden, such as visibility, still runs as in
// PointMallGUIImpl.
class MallProbePage : public PointMallGUIImpl {
public:
    void ReqPurchasePointSuccess(uint32_t id) override { Log("pack " + std::to_string(id)); }
    void ReqPointExchangeSuccess(uint32_t id) override { Log("exchange " + std::to_string(id)); }
    void ShowPointLackMsg() override { Log("points lacking"); }
    void ReqShowSkillPanel(uint16_t role) override { Log("skills " + std::to_string(role)); }
    void SetPlayerPointInfo() override { Log("points"); }
    void SetResultAndShowAnim(const PointItemData& prize) override {
        Log("prize " + std::to_string(prize.kind) + " " + std::to_string(prize.GetItemId()));
    }

private:
    static void Log(const std::string& call) { MallSeen().push_back(call); }
};

// Writes down the category and id of each event that reaches it, so event 10/424 becomes "sound
// 10/424".
class MallSoundProbe : public HalvornGame::AudioComponent {
public:
    void OnEvent(Zudad::Event* event) override {
        MallSeen().push_back("sound " + std::to_string(event->mCategory) + "/" + std::to_string(event->mId));
    }
};

class PointMallUICompTest : public menupagestest::MenuPagesFixture {
protected:
    // The probe page's builder must be registered before the owner is created, since the owner
    // gets its page through the panel type. The last assertion proves that the probe, and not the
    // ordinary page, was built.
    void SetUp() override {
        MenuPagesFixture::SetUp();
        Zudad::Singleton<HalvornGame::PopupGUI>::Create();
        HalvornGame::AudioManager::Create();
        ASSERT_TRUE(HalvornGame::PanelCenter::RegisterPanel(PointMallUIComp::kPanelType,
                                                            &pagereplytest::BuildProbePage<MallProbePage>));
        mSounds = std::make_unique<Zudad::Entity>(9003, "sounds", nullptr);
        mSounds->AddComponent(new MallSoundProbe());
        mSounds->Load();
        // The one item this shop knows: pack 5301 at 6 crystals. A pack left out here, such as
        // 5302, has no known crystal price, and a test below counts on that.
        PkgCS::ItemInfo pack{};
        pack.itemId = 5301;
        pack.value2 = 6;
        HalvornGame::ConfigCenter::self->GetShopModel()->InsertItem(pack);
        owner = Adopt(new PointMallUIComp());
        ASSERT_NE(dynamic_cast<MallProbePage*>(owner->GetPage()), nullptr);
    }
    // Undoes SetUp from the end: the sound entity goes before the audio manager it was loaded
    // under, and the probe's builder is withdrawn so that later tests don't get this page.
    void TearDown() override {
        mSounds.reset();
        HalvornGame::PanelCenter::UnregisterPanel(PointMallUIComp::kPanelType);
        HalvornGame::AudioManager::DestroyInstance();
        Zudad::Singleton<HalvornGame::PopupGUI>::DestroyInstance();
        MenuPagesFixture::TearDown();
    }
    // Returns what one event caused. The log is emptied and the number of boxes noted before
    // sending, so results of earlier events don't leak in.
    std::vector<std::string> Deliver(int32_t id, void* payload) {
        MallSeen().clear();
        const size_t before = HalvornGame::PopupGUI::self->GetShownMessages().size();
        Send(owner, 10, id, payload);
        return pagereplytest::WithBoxes(MallSeen(), before);
    }
    // The reply lives on the stack just for this call, which is enough because the event is
    // handled before Deliver returns.
    std::vector<std::string> Purchase(int32_t result, uint32_t id) {
        HalvornGame::NetEventData reply = pagereplytest::ItemReply(result, id);
        return Deliver(221, &reply);
    }

    PointMallUIComp* owner = nullptr;
    std::unique_ptr<Zudad::Entity> mSounds;
};

// The item id picks the branch and the result picks the answer. 3001 is ignored here, 5301 to 8999
// are treated as packs, and 9000 upward as exchanges; 8999 and 9000 test both sides of that
// border. A shortage (-5) opens a box for a pack but calls the page for an exchange.
TEST_F(PointMallUICompTest, PackPurchasesAndExchangesAnswerOnTheShownPage) {
    // The page has to be shown first, because a purchase reply that finds it hidden is dropped.
    Send(owner, 10, 40);
    // The expected text is looked up by key, so the rows follow whatever wording the text tables
    // hold.
    const std::string token =
        "box " + HalvornGame::StrUtils::GetLocalizetionString("TEXT_PayToken_Expire") + " #0";
    const std::string network = "box " + HalvornGame::PopupGUI::GetErrorDesc(7) + " #0";
    const struct {
        int32_t result;
        uint32_t id;
        std::vector<std::string> seen;
    } cases[] = {
        {0, 3001, {}}, // the preparation page's
        {-5, 3001, {}},
        {0, 5301, {"pack 5301"}},
        {0, 8999, {"pack 8999"}},
        {-5, 5301, {"box Not enough crystals. #0"}},
        {-5, 5302, {"box Not enough coins. #1"}}, // no crystal price known
        {-10, 5301, {token}},
        {7, 5301, {network}},
        {0, 9000, {"exchange 9000"}},
        {-5, 9001, {"points lacking"}},
        {-10, 9001, {token}},
        {7, 9001, {network}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Purchase(c.result, c.id), c.seen) << c.result << " " << c.id;
    }
}

// Refusals of 239 and 293 open their box whether or not the page is shown; the purchase reply,
// 409, 423 and 424 have no effect on a hidden page.
TEST_F(PointMallUICompTest, SomeEventsWaitForAShownPage) {
    HalvornGame::NetEventData ok;
    HalvornGame::NetEventData refused;
    refused.result = 7;
    uint16_t role = 3;
    PointItemData prize;
    prize.kind = 3;
    // The id sits in the slot numbered like the kind: with kind 3, GetItemId is expected to give
    // values[3], which makes the log line "prize 3 9004".
    prize.values[3] = 9004;
    // The network layer's record, whose data is the prize.
    HalvornGame::NetEventData drawn;
    drawn.data = &prize;
    uint32_t pack = 5301;
    HalvornGame::NetEventData bought;
    bought.data = &pack;
    const std::string network = "box " + HalvornGame::PopupGUI::GetErrorDesc(7) + " #0";
    const struct {
        int32_t id;
        void* payload;
        std::vector<std::string> shown, hidden;
    } cases[] = {
        {221, &bought, {"pack 5301"}, {}},
        {239, &ok, {}, {}},
        {239, &refused, {network}, {network}},
        {293, &refused, {network}, {network}},
        {409, &role, {"skills 3"}, {}},
        {423, nullptr, {"points"}, {}},
        {424, &drawn, {"prize 3 9004", "sound 10/424"}, {}},
    };
    // Visibility is switched directly instead of through the show and hide events, so the two
    // passes differ in nothing but that flag.
    for (bool visible : {true, false}) {
        owner->GetPage()->SetVisibleDirectly(visible);
        for (const auto& c : cases) {
            EXPECT_EQ(Deliver(c.id, c.payload), visible ? c.shown : c.hidden)
                << c.id << " visible " << visible;
        }
    }
}

} // namespace

} // namespace PointMallUICompTestCases
