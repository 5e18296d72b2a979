// Friends' heads along the course: which friends get a marker and where, the passes (recorded
// friends and 10/349), the bonus level, the marker pool, the run reset, and the sign's picture,
// name and distance.

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "../../Visual/tests/DefaultIconFile.h"
#include "../../Visual/tests/VisualFixture.h"
#include "EntityManager.h"
#include "FriendHeadSpawnAIComp.h"
#include "FriendHeadVisualComp.h"
#include "GUIUtils.h"
#include "Game.h"
#include "GameConfig.h"
#include "GameTransComponent.h"
#include "NP2DSActorRef.h"
#include "NPImageLoader.h"
#include "NPPixelBuffer.h"
#include "NuboVisualManager.h"
#include "ProfileManager.h"
#include "RemoteFrameRef.h"
#include "SceneObjectParts.h"
#include "UserImageMgr.h"

namespace FriendHeadTestCases {

using HalvornGame::FriendHeadSpawnAIComp;
using HalvornGame::FriendHeadVisualComp;
using HalvornGame::RankData;

namespace {

// The sign: frame 1 is a 64 x 64 picture slot, frame 2 a 130-pixel name slot. The actor plays
// ten frames of 10 ms.
constexpr const char* kSignFrames = R"(<FrameList>
<Frame ID="0" Name="Sign"><Bounding LT="-64" TP="0" RT="64" BM="160"/><BoundCustom>True</BoundCustom></Frame>
<Frame ID="1" Name="Slot"><Bounding LT="-32" TP="44" RT="32" BM="108"/><BoundCustom>True</BoundCustom></Frame>
<Frame ID="2" Name="Name"><Bounding LT="-65" TP="4" RT="65" BM="24"/><BoundCustom>True</BoundCustom></Frame>
</FrameList>)";
// The layers draw frames 0, 1 and 2 of resource 60, the number SetUp registers F.npSprite under.
// Renumbering either side alone would leave the sign without its slots.
constexpr const char* kSignActor = R"(<ActorList><Actor ID="0" Name="SuprassFriend2"><LayerList>
<Layer Name="Sign"><FrameRef Resfile="60" Frameid="0"><Time>0</Time></FrameRef><FrameRef Resfile="60" Frameid="0"><Time>10</Time></FrameRef></Layer>
<Layer Name="Picture"><FrameRef Resfile="60" Frameid="1"><Time>0</Time></FrameRef><FrameRef Resfile="60" Frameid="1"><Time>10</Time></FrameRef></Layer>
<Layer Name="Name"><FrameRef Resfile="60" Frameid="2"><Time>0</Time></FrameRef><FrameRef Resfile="60" Frameid="2"><Time>10</Time></FrameRef></Layer>
</LayerList></Actor></ActorList>)";

// Start() creates the first template by its name. The second one's ResPath and ResFile have to
// match the Action/F.npAction that SetUp writes and registers, or the markers have no actor to
// show.
constexpr const char* kTemplates = R"({"EntitySystem":{"EntityTemplate":{"Template":[
{"TemplateName":"FriendHeadSpawner","TemplateType":"Normal","Component":[
 {"ClassName":"GameTransComponent"},{"ClassName":"FriendHeadSpawnAIComp"}]},
{"TemplateName":"FriendHead","TemplateType":"Normal","Component":[
 {"ClassName":"GameTransComponent"},
 {"ClassName":"FriendHeadVisualComp","ResPath":"Action/","ResFile":"F.npAction"}]}]}}})";

// SetUp makes this the profile's account, so a rank entry carrying it is the player's own record
// and not a friend's.
constexpr const char* kMe = "me-0001";
// Holds while a test leaves the profile's pixels per metre alone: 10 m is x = 690 and 20 m is x =
// 1380. The test that sets 100 pixels a metre writes its positions out instead.
constexpr float kMetre = 69.0f; // pixels at scale 1

// The accounts of the 10/349 broadcasts.
class PassListener : public Zudad::Component {
public:
    // The payload is cast without a check, so category and id have to be compared first. The
    // account is copied, which keeps the list valid after the event is gone.
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory == 10 && event->mId == FriendHeadSpawnAIComp::kEventFriendOvertaken) {
            passed.push_back(*static_cast<const std::string*>(event->mData));
        }
    }
    Zudad::Component* Clone() const override { return new PassListener(); }
    int32_t GetFamily() const override { return 7; }
    std::vector<std::string> passed;
};

// The runner the markers are passed by.
class Runner : public HalvornGame::RunFactorSource {
public:
    Zudad::Entity* GetCurCharactor() const override { return entity; }
    float GetMonsterScoreFactor() const override { return 1.0f; }
    float GetFlyStarRate() const override { return 1.0f; }
    bool IsCurSprint() const override { return false; }
    // Borrowed: the entity manager owns the entity once SetUp has added it, and TearDown
    // unregisters this source before that manager is destroyed.
    Zudad::Entity* entity = nullptr;
};

// The distance goes under the classic rank type, the same one Friends() returns the page of. The
// logo address ends in the account, which lets a test tell whose picture was requested. A distance
// of 0 makes an entry that gets no marker.
RankData Friend(const std::string& account, const std::string& name, uint32_t metres) {
    RankData rank;
    rank.openId = account;
    rank.nickname = name;
    rank.distance[HalvornGame::RANK_TYPE_CLASSIC] = metres;
    rank.logoUrl = "http://pictures.invalid/" + account;
    return rank;
}

// Runs a real spawner against real profile, image and entity singletons. A test fills Friends()
// first, then calls Start(), which gathers the list, and then moves camera and runner frame by
// frame with Step(). A list changed after Start() takes effect only through another
// AddFriendHeadInfo().
class FriendHeadTest : public visualtest::VisualFixture {
protected:
    void SetUp() override {
        VisualFixture::SetUp();
        mSandbox->Bundle().Write("Sprite/F.npSprite", kSignFrames);
        mSandbox->Bundle().Write("Action/F.npAction", kSignActor);
        mSandbox->Bundle().Write(FriendHeadVisualComp::kDefaultIcon, visualtest::DefaultIconPng());
        // 60 is the Resfile number written in kSignActor; the actor itself gets a number of its
        // own, 61.
        NP2DSFrameFileMgr::sInstance->AddFile(60, "Sprite/", "F.npSprite");
        NP2DSActorFileMgr::sInstance->AddFile(61, "Action/", "F.npAction");
        NPImageLoader::Init();
        Zudad::Singleton<HalvornGame::GameConfig>::Create();
        Zudad::Singleton<Zudad::EntityManager>::Create();
        Zudad::Singleton<HalvornGame::ProfileManager>::Create();
        Zudad::Singleton<HalvornGame::UserImageMgr>::Create();
        // Needed only to register the component classes the templates name. It dies with this
        // function, while the registered prototypes stay in use for the entities created later.
        HalvornGame::Game game;
        game.RegisterComponentPrototype();
        // kTemplates is JSON, so the mode has to be set before the templates are read.
        Zudad::EntityManager::self->SetJsonMode(true);
        ASSERT_TRUE(
            Zudad::EntityManager::self->ReadTemplates(kTemplates, std::string(kTemplates).size(), "test"));
        Profile().SetAccountId(kMe);
        Profile().GetGameData().BeginGame();

        auto listenerEntity =
            std::make_unique<Zudad::Entity>(Zudad::EntityManager::self->GenerateEntityID(), "l", nullptr);
        listener = new PassListener();
        listenerEntity->AddComponent(listener);
        auto runnerEntity =
            std::make_unique<Zudad::Entity>(Zudad::EntityManager::self->GenerateEntityID(), "r", nullptr);
        runnerEntity->AddComponent(new HalvornGame::GameTransComponent());
        runner.entity = runnerEntity.get();
        // Ownership passes to the manager here. The listener and runner.entity remain as plain
        // pointers, good until TearDown destroys the manager.
        ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(listenerEntity.release()));
        ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(runnerEntity.release()));
        // Set once runner.entity is filled in, so that whoever asks the source for the runner gets
        // a placed entity and not null.
        HalvornGame::SceneObjectParts::SetRunFactorSource(&runner);
    }
    void TearDown() override {
        // The source is a member of this fixture, so the global pointer to it has to go before the
        // fixture does.
        HalvornGame::SceneObjectParts::SetRunFactorSource(nullptr);
        // The text measure is shared by the whole process; without this, the ten-pixel measure of
        // one test would carry over into the next.
        HalvornGame::GUIUtils::SetTextMeasureForTesting({});
        // Entities go first, while the images, the profile and the configuration their components
        // work with still exist.
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        Zudad::Singleton<HalvornGame::UserImageMgr>::DestroyInstance();
        Zudad::Singleton<HalvornGame::ProfileManager>::DestroyInstance();
        Zudad::Singleton<HalvornGame::GameConfig>::DestroyInstance();
        NPImageLoader::ShutDown();
        VisualFixture::TearDown();
    }

    static HalvornGame::ProfileManager& Profile() { return *HalvornGame::ProfileManager::self; }
    // A reference into the rank model, so assigning to it or pushing onto it changes what the
    // spawner reads.
    static std::vector<RankData>& Friends() {
        return Profile().GetRankModel().GetPageRank(HalvornGame::RANK_TYPE_CLASSIC).entries;
    }

    // The friend list has to be in place before this call. The manager owns the returned
    // component's entity.
    FriendHeadSpawnAIComp* Start() {
        Zudad::Entity* entity = Zudad::EntityManager::self->CreateEntity("FriendHeadSpawner", "s", true);
        return entity->GetComponent<FriendHeadSpawnAIComp>(Zudad::kFamilyAI);
    }
    // One frame with the camera's left edge and the runner at those x.
    void Step(FriendHeadSpawnAIComp* spawner, float cameraX, float runnerX) {
        // Camera and runner move before the update, so the spawner judges this frame's positions.
        // The view is 960 px wide: a cameraX of 500 puts the right edge at 1460 px, just past the
        // 20 m mark at 1380.
        HalvornGame::NuboVisualManager::self->SetCameraOffset(Zudad::Vec2D<float>(cameraX, 0.0f));
        HalvornGame::SceneObjectParts::MoveTo(runner.entity, Zudad::Vec2D<float>(runnerX, 500.0f));
        spawner->OnUpdate(0.016f);
        Zudad::EntityManager::self->Update(0.016f);
    }
    // Keeps the order of the live list, in which nearer friends come first because they are
    // reached first.
    static std::vector<std::string> LiveAccounts(const FriendHeadSpawnAIComp* spawner) {
        std::vector<std::string> accounts;
        for (const auto& head : spawner->GetLiveHeads()) {
            accounts.push_back(head.account);
        }
        return accounts;
    }
    static FriendHeadVisualComp* Visual(const Zudad::Entity* entity) {
        return HalvornGame::SceneObjectParts::VisualOf<FriendHeadVisualComp>(entity);
    }

    PassListener* listener = nullptr; // the entity's
    Runner runner;
};

TEST_F(FriendHeadTest, FriendsWithADistanceAndThePlayersOwnBestAreSortedByDistance) {
    // Out of order, and with one 0: Bob is dropped, and the own 300 from the extra list lands
    // between Cy's 200 and Ann's 500.
    Friends() = {Friend("friend-a", "Ann", 500), Friend("friend-b", "Bob", 0), Friend("friend-c", "Cy", 200)};
    // The player's record fetched by account, outside the list.
    Profile().GetRankModel().GetExtraList().push_back(Friend(kMe, "Me", 300));
    FriendHeadSpawnAIComp* spawner = Start();

    std::vector<std::string> order;
    for (const RankData& rank : spawner->GetFriends()) {
        order.push_back(rank.openId);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"friend-c", kMe, "friend-a"}));
    // Pictures are asked for the friends only, in the small size.
    const auto& requests = HalvornGame::UserImageMgr::self->GetTasks();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]->uin, "friend-a");
    EXPECT_EQ(requests[0]->url, "http://pictures.invalid/friend-a/40");
    EXPECT_NE(Profile().GetRankModel().GetExceedPlayerInfo(kMe), nullptr);
    // Two markers wait hidden.
    ASSERT_EQ(spawner->GetIdleHeads().size(), 2u);
    EXPECT_FALSE(Visual(spawner->GetIdleHeads().front())->GetNode()->IsVisible());

    // The player's own entry in the list is not added twice, and a 0 best is no marker.
    Friends().push_back(Friend(kMe, "Me", 0));
    // Gathers the list anew instead of adding to it. The player's 0 entry in the page now counts
    // in place of the 300 in the extra list, so only Ann and Cy remain.
    spawner->AddFriendHeadInfo();
    EXPECT_EQ(spawner->GetFriends().size(), 2u);
}

TEST_F(FriendHeadTest, MarkersComeOnScreenAtTheFriendsDistanceAndPassingOneIsAnnounced) {
    Friends() = {Friend("friend-a", "Ann", 10), Friend(kMe, "Me", 20)};
    FriendHeadSpawnAIComp* spawner = Start();

    // The right edge (960 px) reaches 13.9 m: Ann's marker, at 10 x 69 px, 50 px down.
    Step(spawner, 0.0f, 400.0f);
    ASSERT_EQ(LiveAccounts(spawner), std::vector<std::string>{"friend-a"});
    Zudad::Entity* ann = spawner->GetLiveHeads().front().entity;
    EXPECT_EQ(HalvornGame::SceneObjectParts::Position(ann), Zudad::Vec2D<float>(10 * kMetre, 50.0f));
    EXPECT_TRUE(Visual(ann)->GetNode()->IsVisible());
    EXPECT_EQ(spawner->GetIdleHeads().size(), 1u);
    EXPECT_TRUE(listener->passed.empty());

    // Passed once the runner is within 180 px of it: recorded and announced, once.
    Step(spawner, 0.0f, 10 * kMetre - 180.0f);
    EXPECT_TRUE(listener->passed.empty());
    // The limit is strict: at x = 510 the runner is exactly 180 px short and nothing happens, at
    // 511 it is 179 px and the marker is passed. The frame at 590 is nearer still and must not
    // announce it again.
    Step(spawner, 0.0f, 10 * kMetre - 179.0f);
    Step(spawner, 0.0f, 10 * kMetre - 100.0f);
    EXPECT_EQ(listener->passed, std::vector<std::string>{"friend-a"});
    EXPECT_EQ(Profile().GetGameData().runUpAccounts, std::vector<std::string>{"friend-a"});
    EXPECT_TRUE(Visual(ann)->IsPlayingRunUp());

    // The player's own best: announced, never recorded as an overtaken friend.
    Step(spawner, 500.0f, 1000.0f);
    ASSERT_EQ(LiveAccounts(spawner), (std::vector<std::string>{"friend-a", kMe}));
    Step(spawner, 500.0f, 20 * kMetre - 150.0f);
    EXPECT_EQ(listener->passed, (std::vector<std::string>{"friend-a", kMe}));
    EXPECT_EQ(Profile().GetGameData().runUpAccounts, std::vector<std::string>{"friend-a"});
}

TEST_F(FriendHeadTest, TheRoleListsMetreLengthPlacesAndRevealsTheMarkers) {
    // At the usual 69 px Ann would stand at 690 and be in view from the first frame. At 100 px she
    // stands at 1000.
    Profile().SetPixelsPerMeter(100);
    Friends() = {Friend("friend-a", "Ann", 10)};
    FriendHeadSpawnAIComp* spawner = Start();
    // The right edge (960 px) is at 9.6 m: not yet.
    Step(spawner, 0.0f, 400.0f);
    EXPECT_TRUE(spawner->GetLiveHeads().empty());
    // The right edge is now at exactly 1000 px, 10 m, which shows that reaching the distance is
    // enough.
    Step(spawner, 40.0f, 400.0f);
    ASSERT_EQ(LiveAccounts(spawner), std::vector<std::string>{"friend-a"});
    EXPECT_EQ(HalvornGame::SceneObjectParts::Position(spawner->GetLiveHeads().front().entity),
              Zudad::Vec2D<float>(1000.0f, 50.0f));
}

TEST_F(FriendHeadTest, FriendsReachedDuringTheBonusLevelNeverGetAMarker) {
    Friends() = {Friend("friend-a", "Ann", 10), Friend("friend-b", "Bob", 20), Friend("friend-c", "Cy", 40)};
    FriendHeadSpawnAIComp* spawner = Start();
    Profile().GetGameData().feverOn = true;
    // The right edge at 1460 px is 21.2 m, so Ann and Bob are used up and Cy at 40 m is not. The
    // index names the last friend dealt with, here Bob's 1.
    Step(spawner, 500.0f, 0.0f);
    EXPECT_TRUE(spawner->GetLiveHeads().empty());
    EXPECT_EQ(spawner->GetFriendIndex(), 1);

    Profile().GetGameData().feverOn = false;
    // The view still covers Bob's 20 m, but the index has moved past him, so leaving the bonus
    // level does not bring him back.
    Step(spawner, 600.0f, 0.0f);
    EXPECT_TRUE(spawner->GetLiveHeads().empty());
    Step(spawner, 40 * kMetre - 960.0f, 0.0f);
    EXPECT_EQ(LiveAccounts(spawner), std::vector<std::string>{"friend-c"});
}

TEST_F(FriendHeadTest, MarkersLeavingTheScreenAreUsedAgainAndOnlyAThirdOnScreenCostsAnEntity) {
    Friends() = {Friend("a-0001", "A", 5), Friend("b-0001", "B", 6), Friend("c-0001", "C", 7),
                 Friend("d-0001", "D", 30)};
    FriendHeadSpawnAIComp* spawner = Start();
    // Counted after the start, so the spawner and its two waiting markers are already in it.
    const size_t entities = Zudad::EntityManager::self->GetEntityCount();

    // 5, 6 and 7 m are 345, 414 and 483 px, all in view at once. Two markers come from the waiting
    // ones and the third has to be created.
    Step(spawner, 0.0f, 0.0f);
    EXPECT_EQ(spawner->GetLiveHeads().size(), 3u);
    EXPECT_TRUE(spawner->GetIdleHeads().empty());
    EXPECT_EQ(Zudad::EntityManager::self->GetEntityCount(), entities + 1);

    // 200 px behind the view's left edge they are hidden and wait; the next one takes one.
    Step(spawner, 7 * kMetre + 201.0f, 0.0f);
    EXPECT_TRUE(spawner->GetLiveHeads().empty());
    ASSERT_EQ(spawner->GetIdleHeads().size(), 3u);
    for (const Zudad::Entity* idle : spawner->GetIdleHeads()) {
        EXPECT_FALSE(Visual(idle)->GetNode()->IsVisible());
    }
    Step(spawner, 30 * kMetre - 900.0f, 0.0f);
    EXPECT_EQ(LiveAccounts(spawner), std::vector<std::string>{"d-0001"});
    EXPECT_EQ(spawner->GetIdleHeads().size(), 2u);
    EXPECT_EQ(Zudad::EntityManager::self->GetEntityCount(), entities + 1);

    // A retried run starts again from the first friend, with every marker waiting.
    Zudad::Event retry(10, 91, nullptr);
    // Sent through the manager as a broadcast, the way a component hears it during play.
    Zudad::EntityManager::self->OnEvent(&retry);
    EXPECT_TRUE(spawner->GetLiveHeads().empty());
    EXPECT_EQ(spawner->GetIdleHeads().size(), 3u);
    // -1 stands before the first friend, so the next frame begins at index 0 again.
    EXPECT_EQ(spawner->GetFriendIndex(), -1);
    Step(spawner, 0.0f, 0.0f);
    EXPECT_EQ(spawner->GetLiveHeads().size(), 3u);

    // Removing the spawner removes its markers too.
    Zudad::EntityManager::self->RemoveEntity(spawner->GetEntity(), true);
    // The entities are gone from the count only after the manager's next update. One spawner and
    // three markers leave, and the third marker was not in the first count: entities + 1 - 4.
    Zudad::EntityManager::self->Update(0.0f);
    EXPECT_EQ(Zudad::EntityManager::self->GetEntityCount(), entities - 3);
}

TEST_F(FriendHeadTest, TheSignShowsTheDistanceTheNameCutToItsSlotAndTheDefaultHeadWithoutAPicture) {
    // Ten pixels a character.
    HalvornGame::GUIUtils::SetTextMeasureForTesting(
        [](const std::wstring& text, const NPFontInfo&, const NPFontDraw&) {
            // Makes the width depend on the length alone, so the expected cut does not vary with
            // fonts.
            return static_cast<int32_t>(text.size()) * 10;
        });
    Friends() = {Friend("friend-a", "Alexandrina Longname", 10), Friend("friend-b", "Bo", 12)};
    std::vector<uint8_t> pixels(4 * 3 * 4, 0xFF);
    auto buffer = std::make_unique<NPPixelBuffer>(4, 3, NPPixelFormat(NPPixelFormat::RGBA8888));
    // Stored before the spawner starts, so Bob's marker finds a 4 x 3 picture at once, while Ann
    // has none and falls back to the default icon. The buffer moves into the texture and the
    // texture into the manager.
    HalvornGame::UserImageMgr::self->StoreTexture(
        "friend-b", std::make_unique<HalvornGame::UserImageTexture>(std::move(buffer), "cache/friend-b.png"));
    FriendHeadSpawnAIComp* spawner = Start();
    Step(spawner, 0.0f, 0.0f);
    ASSERT_EQ(spawner->GetLiveHeads().size(), 2u);

    const HalvornGame::RemoteFrameRef* ann = Visual(spawner->GetLiveHeads().front().entity)->GetFrame();
    EXPECT_EQ(ann->GetScore(), L"10M");
    // The name slot is 130 px wide: 100 px of name, "..." included.
    EXPECT_EQ(ann->GetUserName(), L"Alexand...");
    EXPECT_FLOAT_EQ(ann->GetNameWidth(), 100.0f);
    EXPECT_EQ(ann->GetPicturePath(), FriendHeadVisualComp::kDefaultIcon);
    EXPECT_EQ(ann->GetSrcWidth(), 2u);
    EXPECT_TRUE(ann->IsDrawTexts());

    const HalvornGame::RemoteFrameRef* bo = Visual(spawner->GetLiveHeads().back().entity)->GetFrame();
    EXPECT_EQ(bo->GetUserName(), L"Bo");
    EXPECT_EQ(bo->GetPicturePath(), "cache/friend-b.png");
    EXPECT_EQ(bo->GetSrcWidth(), 4u);
    EXPECT_EQ(bo->GetSrcHeight(), 3u);
}

TEST_F(FriendHeadTest, APassedSignStaysPutOnScreenWhileItPlays) {
    Friends() = {Friend("friend-a", "Ann", 10)};
    FriendHeadSpawnAIComp* spawner = Start();
    Step(spawner, 100.0f, 0.0f);
    Zudad::Entity* ann = spawner->GetLiveHeads().front().entity;
    FriendHeadVisualComp* visual = Visual(ann);
    // The runner stands right on the marker, which passes it and starts the effect.
    Step(spawner, 100.0f, 10 * kMetre);
    ASSERT_TRUE(visual->IsPlayingRunUp());
    EXPECT_FALSE(visual->GetFrame()->IsDrawTexts());

    HalvornGame::NuboVisualManager::self->SetCameraOffset(Zudad::Vec2D<float>(300.0f, 0.0f));
    visual->OnUpdate(0.016f);
    // The camera went from 100 to 300, and the marker's course position grew by the same 200 px,
    // from 690 to 890. On screen it stays at x = 590.
    EXPECT_FLOAT_EQ(HalvornGame::SceneObjectParts::Position(ann).x, 10 * kMetre + 200.0f);

    // Played out (ten 10-ms frames): it stops and scrolls with the course again.
    visual->GetSign()->Update(0.2f);
    visual->OnUpdate(0.0f);
    EXPECT_FALSE(visual->IsPlayingRunUp());
    HalvornGame::NuboVisualManager::self->SetCameraOffset(Zudad::Vec2D<float>(400.0f, 0.0f));
    visual->OnUpdate(0.016f);
    // The camera moved another 100 px but the marker stays at 890, so it now drifts left on screen
    // like the rest of the course.
    EXPECT_FLOAT_EQ(HalvornGame::SceneObjectParts::Position(ann).x, 10 * kMetre + 200.0f);
    // Played once per marker.
    visual->PlayRunUpEffect();
    EXPECT_FALSE(visual->IsPlayingRunUp());
}

} // namespace

} // namespace FriendHeadTestCases
