// The run's item use: the start items by lucky prop, automatic use and role; the rescue question and
// offer with the lucky final flight and relay serving once each; the end of an offer by a click or by
// its buttons' animation; the start-rush item's distance per mode; the reset of a new try.

#include "InGameUseItemAIComp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AIComponent.h"
#include "AIManager.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIComponent.h"
#include "GUIManager.h"
#include "GameConfig.h"
#include "GameData.h"
#include "GameTransComponent.h"
#include "PlayerData.h"
#include "PlayerManager.h"
#include "ProfileManager.h"
#include "RoleData.h"

namespace InGameUseItemAICompTestCases {

namespace {

using HalvornGame::InGameUseItemAIComp;
using Heard = std::vector<std::string>;

// The base runner (role 1) and the only relay role the draw may pick (role 2).
constexpr const char* kTemplates = R"({"EntitySystem": {"EntityTemplate": {"Template": [
    {"TemplateName": "DefaultPlayer", "Component": {"ClassName": "GameTransComponent"}},
    {"TemplateName": "GliderPlayer", "Component": {"ClassName": "GameTransComponent"}}
]}}})";

// Special prop kinds and the lucky words that grant them.
constexpr int32_t kStartFlight = 0;
constexpr int32_t kShell = 1;
constexpr int32_t kRelay = 2;
constexpr int32_t kFinalFlight = 3;
constexpr int32_t kStartRushItem = 6;

// The run's lucky word giving lucky prop 0..4: kind 3 carries a prop's shop item, kind 12 all three.
uint32_t LuckyWord(int32_t luckyProp) {
    switch (luckyProp) {
        case 1:
            return (3u << 16) | 3004u;
        case 2:
            return (3u << 16) | 3003u;
        case 3:
            return (3u << 16) | 3002u;
        case 4:
            return 12u << 16;
        default:
            return 0;
    }
}

std::string ButtonText(const void* data) {
    std::string text = "[";
    if (data != nullptr) {
        for (int32_t button : *static_cast<const std::vector<int32_t>*>(data)) {
            text += (text.size() > 1 ? " " : "") + std::to_string(button);
        }
    }
    return text + "]";
}

// Writes what the AI and GUI managers hand out, with the payloads the item component sends, in the
// order of delivery: "5/184:400", "9/58:1", "9/178:[2 3]".
class UseItemAIListener : public Zudad::AIComponent {
public:
    explicit UseItemAIListener(Heard* heard) : mHeard(heard) {}
    void OnEvent(Zudad::Event* event) override {
        std::string line = std::to_string(event->mCategory) + "/" + std::to_string(event->mId);
        if ((event->mId == InGameUseItemAIComp::kEventStartRush ||
             event->mId == InGameUseItemAIComp::kEventStartRushItem) &&
            event->mData != nullptr) {
            line += ":" + std::to_string(*static_cast<const uint32_t*>(event->mData));
        }
        mHeard->push_back(line);
    }
    Zudad::Component* Clone() const override { return new UseItemAIListener(mHeard); }

private:
    Heard* mHeard;
};

class UseItemGUIListener : public Zudad::GUIComponent {
public:
    explicit UseItemGUIListener(Heard* heard) : mHeard(heard) {}
    void OnEvent(Zudad::Event* event) override {
        std::string line = std::to_string(event->mCategory) + "/" + std::to_string(event->mId);
        if (event->mId == InGameUseItemAIComp::kEventBlinkPropSlot ||
            event->mId == InGameUseItemAIComp::kEventHidePropSlot) {
            line += ":" + std::to_string(*static_cast<const int32_t*>(event->mData));
        } else if (event->mId == InGameUseItemAIComp::kEventShowItemButtons ||
                   event->mId == InGameUseItemAIComp::kEventHideItemButtons) {
            line += ":" + ButtonText(event->mData);
        }
        mHeard->push_back(line);
    }
    Zudad::Component* Clone() const override { return new UseItemGUIListener(mHeard); }

private:
    Heard* mHeard;
};

class InGameUseItemAICompTest : public ::testing::Test {
protected:
    void SetUp() override {
        HalvornGame::GameConfig::Create();
        Zudad::Singleton<Zudad::AIManager>::Create();
        Zudad::Singleton<Zudad::GUIManager>::Create();
        Zudad::Singleton<Zudad::EntityManager>::Create();
        HalvornGame::ProfileManager::Create();
        Entities()->SetJsonMode(true);
        Entities()->AddComponentPrototype(new HalvornGame::GameTransComponent());
        ASSERT_TRUE(
            Entities()->ReadTemplates(kTemplates, std::char_traits<char>::length(kTemplates), "test"));

        auto* owner = new Zudad::Entity(9001, "IngameUseItem", nullptr);
        owner->AddComponent(new HalvornGame::GameTransComponent());
        mItems = new InGameUseItemAIComp();
        ASSERT_TRUE(owner->AddComponent(mItems));
        ASSERT_TRUE(Entities()->AddEntity(owner));
        auto* aiWatcher = new Zudad::Entity(9002, "RunWatcher", nullptr);
        aiWatcher->AddComponent(new UseItemAIListener(&mHeard));
        ASSERT_TRUE(Entities()->AddEntity(aiWatcher));
        auto* pageWatcher = new Zudad::Entity(9003, "PageWatcher", nullptr);
        pageWatcher->AddComponent(new UseItemGUIListener(&mHeard));
        ASSERT_TRUE(Entities()->AddEntity(pageWatcher));
    }
    void TearDown() override {
        HalvornGame::PlayerManager::DestroyInstance();
        Entities()->RemoveAllEntity(true);
        Entities()->Update(0.0f);
        HalvornGame::ProfileManager::DestroyInstance();
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        Zudad::Singleton<Zudad::GUIManager>::DestroyInstance();
        Zudad::Singleton<Zudad::AIManager>::DestroyInstance();
        HalvornGame::GameConfig::DestroyInstance();
    }

    static Zudad::EntityManager* Entities() { return Zudad::EntityManager::self; }
    static HalvornGame::GameData& Run() { return HalvornGame::ProfileManager::self->GetGameData(); }
    static HalvornGame::PlayerData& Player() { return HalvornGame::ProfileManager::self->GetPlayerData(); }

    static void Own(const std::vector<int32_t>& kinds) {
        for (int32_t kind : kinds) {
            Player().EnableProp(kind);
        }
    }
    static void Used(int32_t kind) { Run().consumedProps[3001u + static_cast<uint32_t>(kind)] = 1; }
    // The run's characters, with a relay runner when the props or the lucky word allow one.
    static void CreateCharactors() {
        HalvornGame::PlayerManager::Create();
        HalvornGame::PlayerManager::self->SetRolePublishedCheck([](int32_t role) { return role == 2; });
        HalvornGame::PlayerManager::self->ReqCreateCharactors();
    }

    // Sends a run-control event straight to the component and returns what it posted meanwhile.
    Heard Send(int32_t id, void* data = nullptr) {
        mHeard.clear();
        Zudad::Event event(HalvornGame::EVENT_CATEGORY_RUN_CONTROL, id, data);
        mItems->OnEvent(&event);
        return mHeard;
    }
    Heard SendEntity(int32_t id) {
        mHeard.clear();
        Zudad::Event event(HalvornGame::EVENT_CATEGORY_ENTITY, id);
        mItems->OnEvent(&event);
        return mHeard;
    }
    // The run controller's question at the end of a hurt.
    bool Ask() {
        bool answer = true;
        Send(HalvornGame::EVENT_RUN_ASK_SAVING_ITEM, &answer);
        return answer;
    }
    Heard Offer() { return Send(HalvornGame::EVENT_RUN_OFFER_SAVING_ITEM); }

    Heard mHeard;
    InGameUseItemAIComp* mItems = nullptr; // the entity's
};

TEST_F(InGameUseItemAICompTest, StartItemsByLuckyPropAutoUseAndRole) {
    // Owning a shell and a start flight. The lucky shell (3 and 4) replaces the owned one; lucky 4
    // also brings a 400 m start rush, which stands in for the start flight.
    struct Row {
        int32_t lucky;
        Heard shell;
        Heard rest;     // automatic use off
        Heard restAuto; // automatic use on
    };
    const Heard owned = {"5/181", "9/58:1"};
    const Heard luckyShell = {"5/182", "9/58:1"};
    const Heard offer = {"9/178:[0]"};
    const Heard flight = {"5/183"};
    const Heard rush = {"5/184:400", "9/58:0"};
    const Row rows[] = {
        {0, owned, offer, flight},      {1, owned, offer, flight},   {2, owned, offer, flight},
        {3, luckyShell, offer, flight}, {4, luckyShell, rush, rush},
    };
    for (const Row& row : rows) {
        for (bool autoUse : {false, true}) {
            for (int32_t role : {1, 5}) {
                SCOPED_TRACE("lucky " + std::to_string(row.lucky) + ", auto " + std::to_string(autoUse) +
                             ", role " + std::to_string(role));
                TearDown();
                SetUp();
                Own({kShell, kStartFlight});
                Player().SetAutoUseItems(autoUse ? 1 : 0);
                HalvornGame::RoleData data;
                data.type = role;
                data.state = 1;
                Player().SelectRole(data);
                Run().luckyPropWord = LuckyWord(row.lucky);

                Heard expected = role == 5 ? Heard{} : row.shell;
                const Heard& rest = autoUse ? row.restAuto : row.rest;
                expected.insert(expected.end(), rest.begin(), rest.end());
                EXPECT_EQ(Send(HalvornGame::EVENT_RUN_MAIN_GAME_BEGINS), expected);
                const bool offered = !autoUse && row.lucky != 4;
                EXPECT_EQ(mItems->GetState(),
                          offered ? HalvornGame::INGAMEUSEITEM_START_OFFER : HalvornGame::INGAMEUSEITEM_IDLE);
            }
        }
    }
}

TEST_F(InGameUseItemAICompTest, TheStartRushItemTakesTheDistanceOfTheRunsModeAndRulesOutTheOthers) {
    // The item's distance for mode 0 is 0 and for mode 1 is 700; a start flight is owned and the
    // lucky word would bring a rush of its own: the item, distance or not, takes precedence.
    struct Case {
        uint32_t mode;
        Heard expected;
    };
    const Case cases[] = {
        {0, {}},
        {1, {"5/191:700", "9/58:6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        TearDown();
        SetUp();
        Own({kStartRushItem, kStartFlight});
        Player().SetStartRushDistance(1, 700);
        Run().gameMode = c.mode;
        Run().luckyPropWord = 10u << 16 | 300u;
        EXPECT_EQ(Send(HalvornGame::EVENT_RUN_MAIN_GAME_BEGINS), c.expected);
        EXPECT_EQ(mItems->GetState(), HalvornGame::INGAMEUSEITEM_IDLE);
    }
    // A start-rush item used already counts as not owned: the lucky rush goes ahead.
    TearDown();
    SetUp();
    Own({kStartRushItem});
    Used(kStartRushItem);
    Player().SetStartRushDistance(0, 700);
    Run().luckyPropWord = 10u << 16 | 300u;
    EXPECT_EQ(Send(HalvornGame::EVENT_RUN_MAIN_GAME_BEGINS), (Heard{"5/184:300", "9/58:0"}));
}

TEST_F(InGameUseItemAICompTest, TheMountsStartRushDoesNotBlinkTheLuckySlot) {
    Own({kStartFlight});
    CreateCharactors();
    HalvornGame::PlayerManager::self->RefreshMountEffect(6, 1);
    EXPECT_EQ(Send(HalvornGame::EVENT_RUN_MAIN_GAME_BEGINS), (Heard{"5/184:600"}));
    EXPECT_EQ(mItems->GetState(), HalvornGame::INGAMEUSEITEM_IDLE);
}

TEST_F(InGameUseItemAICompTest, TwoRescuesAreLuckyThenTheThirdOffersTheOwnedItems) {
    Own({kRelay, kFinalFlight});
    Run().luckyPropWord = LuckyWord(4);
    CreateCharactors();
    ASSERT_TRUE(HalvornGame::PlayerManager::self->CanUseRelay());

    ASSERT_TRUE(Ask());
    EXPECT_EQ(Offer(), (Heard{"5/188", "9/58:3"}));
    EXPECT_TRUE(mItems->IsLuckyFinalFlightUsed());
    ASSERT_TRUE(Ask());
    EXPECT_EQ(Offer(), (Heard{"5/186", "9/59:2"}));
    EXPECT_TRUE(mItems->IsLuckyRelayUsed());
    EXPECT_EQ(mItems->GetState(), HalvornGame::INGAMEUSEITEM_IDLE);

    // Both lucky ones have served: the owned relay and final flight are offered and the scene
    // objects stop before the buttons show.
    ASSERT_TRUE(Ask());
    EXPECT_EQ(Offer(), (Heard{"5/107", "9/178:[2 3]"}));
    EXPECT_EQ(mItems->GetState(), HalvornGame::INGAMEUSEITEM_RESCUE_OFFER);
    EXPECT_EQ(mItems->GetButtons(), (std::vector<int32_t>{2, 3}));
}

TEST_F(InGameUseItemAICompTest, TheQuestionIsYesOnlyWhenAnOfferWillFollow) {
    struct Case {
        const char* what;
        std::vector<int32_t> owned;
        int32_t lucky;
        bool charactors;
        bool expected;
    };
    const Case cases[] = {
        {"nothing owned", {}, 0, true, false},
        {"only start items owned", {kShell, kStartFlight, kStartRushItem}, 3, true, false},
        {"an owned final flight", {kFinalFlight}, 0, false, true},
        {"an owned relay with a relay runner", {kRelay}, 0, true, true},
        {"an owned relay without one", {kRelay}, 0, false, false},
        {"a lucky final flight", {}, 1, false, true},
        {"a lucky relay with a relay runner", {}, 2, true, true},
        // The lucky relay could switch to no one: the run would wait for an answer for ever.
        {"a lucky relay without one", {}, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Own(c.owned);
        Run().luckyPropWord = LuckyWord(c.lucky);
        if (c.charactors) {
            CreateCharactors();
        }
        EXPECT_EQ(Ask(), c.expected);
        const Heard offer = Offer();
        // A yes is always followed by an item used or offered, a no by nothing at all.
        EXPECT_EQ(offer.empty(), !c.expected);
    }
}

TEST_F(InGameUseItemAICompTest, AnOwnedItemUsedInThisRunIsNotOfferedAgain) {
    Own({kRelay, kFinalFlight});
    CreateCharactors();
    Used(kFinalFlight);
    ASSERT_TRUE(Ask());
    EXPECT_EQ(Offer(), (Heard{"5/107", "9/178:[2]"}));
}

TEST_F(InGameUseItemAICompTest, AClickEndsTheOfferWithoutTheReviveCheck) {
    for (int32_t click : {InGameUseItemAIComp::kEventUseStartFlight, InGameUseItemAIComp::kEventUseRelay,
                          InGameUseItemAIComp::kEventUseFinalFlight}) {
        SCOPED_TRACE("click " + std::to_string(click));
        TearDown();
        SetUp();
        Own({kRelay, kFinalFlight});
        CreateCharactors();
        ASSERT_TRUE(Ask());
        Offer();
        ASSERT_EQ(mItems->GetState(), HalvornGame::INGAMEUSEITEM_RESCUE_OFFER);

        // The scene objects move again and the buttons go; nothing goes on to the revive check.
        EXPECT_EQ(Send(click), (Heard{"5/108", "9/179:[2 3]"}));
        EXPECT_EQ(mItems->GetState(), HalvornGame::INGAMEUSEITEM_IDLE);
        EXPECT_TRUE(mItems->GetButtons().empty());
        // The other button's animation runs out later: the answered offer ignores it.
        EXPECT_EQ(Send(InGameUseItemAIComp::kEventButtonAnimationOver), Heard{});
    }
}

TEST_F(InGameUseItemAICompTest, TheAnimationEndOfARescueOfferGoesOnToTheReviveCheckOnce) {
    Own({kRelay, kFinalFlight});
    CreateCharactors();
    ASSERT_TRUE(Ask());
    Offer();
    EXPECT_EQ(Send(InGameUseItemAIComp::kEventButtonAnimationOver),
              (Heard{std::string("5/") + std::to_string(HalvornGame::EVENT_RUN_ITEM_ANIMATION_OVER), "5/108",
                     "9/179:[2 3]"}));
    EXPECT_EQ(mItems->GetState(), HalvornGame::INGAMEUSEITEM_IDLE);
    // Both buttons have an animation: the second end finds the offer answered.
    EXPECT_EQ(Send(InGameUseItemAIComp::kEventButtonAnimationOver), Heard{});
}

TEST_F(InGameUseItemAICompTest, TheStartFlightOfferEndsWithItsAnimationWithoutTheReviveCheck) {
    Own({kStartFlight});
    EXPECT_EQ(Send(HalvornGame::EVENT_RUN_MAIN_GAME_BEGINS), (Heard{"9/178:[0]"}));
    EXPECT_EQ(Send(InGameUseItemAIComp::kEventButtonAnimationOver), (Heard{"9/179:[0]"}));
    EXPECT_EQ(mItems->GetState(), HalvornGame::INGAMEUSEITEM_IDLE);
}

TEST_F(InGameUseItemAICompTest, WithAutomaticUseNoButtonIsEverOffered) {
    Own({kStartFlight, kRelay, kFinalFlight});
    Player().SetAutoUseItems(1);
    CreateCharactors();
    EXPECT_EQ(Send(HalvornGame::EVENT_RUN_MAIN_GAME_BEGINS), (Heard{"5/183"}));
    // The final flight first, then (once it is used) the relay, then nothing is left.
    ASSERT_TRUE(Ask());
    EXPECT_EQ(Offer(), (Heard{"5/187"}));
    Used(kFinalFlight);
    ASSERT_TRUE(Ask());
    EXPECT_EQ(Offer(), (Heard{"5/185"}));
    Used(kRelay);
    EXPECT_FALSE(Ask());
    EXPECT_EQ(mItems->GetState(), HalvornGame::INGAMEUSEITEM_IDLE);
}

TEST_F(InGameUseItemAICompTest, ANewTryClearsTheLuckyFlagsAndHidesTheButtons) {
    Own({kFinalFlight});
    Run().luckyPropWord = LuckyWord(1);
    ASSERT_TRUE(Ask());
    EXPECT_EQ(Offer(), (Heard{"5/188", "9/58:3"}));
    ASSERT_TRUE(Ask());
    EXPECT_EQ(Offer(), (Heard{"5/107", "9/178:[3]"}));

    // The retry lets the scene objects move by itself: the offer is dropped without leaving it.
    EXPECT_EQ(SendEntity(HalvornGame::EVENT_RUN_RETRIED), (Heard{"9/179:[3]"}));
    EXPECT_EQ(mItems->GetState(), HalvornGame::INGAMEUSEITEM_IDLE);
    EXPECT_TRUE(mItems->GetButtons().empty());
    EXPECT_FALSE(mItems->IsLuckyFinalFlightUsed());
    ASSERT_TRUE(Ask());
    EXPECT_EQ(Offer(), (Heard{"5/188", "9/58:3"}));
}

TEST_F(InGameUseItemAICompTest, OtherEventsAndAMissingAnswerByteChangeNothing) {
    Own({kStartFlight, kFinalFlight});
    EXPECT_EQ(Send(HalvornGame::EVENT_RUN_ASK_SAVING_ITEM), Heard{});
    EXPECT_EQ(Send(HalvornGame::EVENT_RUN_HURT_OVER), Heard{});
    mHeard.clear();
    Zudad::Event page(HalvornGame::EVENT_CATEGORY_MENU, HalvornGame::EVENT_RUN_MAIN_GAME_BEGINS);
    mItems->OnEvent(&page);
    EXPECT_EQ(mHeard, Heard{});
    EXPECT_EQ(mItems->GetState(), HalvornGame::INGAMEUSEITEM_IDLE);
    // Without a profile nothing is owned and nothing is posted.
    HalvornGame::ProfileManager::DestroyInstance();
    EXPECT_EQ(Send(HalvornGame::EVENT_RUN_MAIN_GAME_BEGINS), Heard{});
    EXPECT_FALSE(Ask());
    HalvornGame::ProfileManager::Create();
}

} // namespace

} // namespace InGameUseItemAICompTestCases
