#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "GameObjAIComponent.h"
#include "RankData.h"

namespace Zudad {
class Entity;
}

namespace HalvornGame {

// Places a marker at each friend's best distance as the course comes on screen, records the
// friends the runner overtakes and announces each pass (10/349). Markers are pooled: two are made
// at the start and every marker that leaves the screen to the left is used again.
class FriendHeadSpawnAIComp : public GameObjAIComponent {
public:
    static const Zudad::RTTI TYPE;
    // A marker passed; the payload is the account id (a std::string).
    static constexpr int32_t kEventFriendOvertaken = 349;
    // Markers made in advance.
    static constexpr int32_t kPreloadCount = 2;
    // Design pixels above the course's origin at which markers stand.
    static constexpr float kHeadY = 50.0f;
    // A marker counts as passed this many design pixels before the runner reaches it.
    static constexpr float kRunUpReach = 180.0f;
    // Pixels behind the view's left edge at which a marker is recycled.
    static constexpr float kRecycleBehind = 200.0f;

    struct FriendInfo {
        Zudad::Entity* entity = nullptr; // held by the entity manager
        std::string account;
        bool overtaken = false;
    };

    FriendHeadSpawnAIComp();
    ~FriendHeadSpawnAIComp() override;

    // 10/91 starts the run's markers again.
    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnFinalize() override;
    void OnRemove(bool destroy) override;
    void OnDestroy() override;
    void OnUpdate(float dt) override;

    // The friends of this run from the profile's rank list of the run's game mode, with the
    // player's own best behind them, sorted by best distance; asks for their pictures.
    void AddFriendHeadInfo();
    void PreloadEntities(int32_t count);
    void PreloadFontInfo();
    void SpawnNewHead(const RankData& rank);
    void Reset();
    void ClearAllEntities();

    // The run's game mode, the rank list the markers come from.
    static int32_t CurrentGameType();
    static bool SorterByDistancePrediect(const RankData& a, const RankData& b);

    const std::vector<RankData>& GetFriends() const { return mFriends; }
    const std::list<FriendInfo>& GetLiveHeads() const { return mLive; }
    const std::list<Zudad::Entity*>& GetIdleHeads() const { return mIdle; }
    int32_t GetFriendIndex() const { return mIndex; }

private:
    Zudad::Entity* TakeIdleHead();
    void ToIdle(Zudad::Entity* entity);
    void CheckLiveHeads();

    std::list<FriendInfo> mLive;
    std::list<Zudad::Entity*> mIdle;
    // Nodes the two lists gave up, spliced back in for the next markers instead of new ones.
    std::list<FriendInfo> mSpareLiveNodes;
    std::list<Zudad::Entity*> mSpareIdleNodes;
    std::string mOvertakenAccount;
    std::vector<RankData> mFriends;
    int32_t mIndex = -1;
};

} // namespace HalvornGame
