#pragma once

#include <cstdint>
#include <vector>

#include "GameObjAIComponent.h"
#include "ORect.h"
#include "SceneLayerTable.h"
#include "SurroundEffectDefs.h"
#include "Vec2D.h"

namespace HalvornGame {

class StarVisualComp;

/// One star of a group; positions are relative to the group entity's position.
struct StarData {
    float screenX = 0.0f; // relative to the camera's left edge while the magnet pulls it
    float screenY = 0.0f;
    float offsetX = 0.0f; // top-left
    float offsetY = 0.0f;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    uint32_t collected = 0;
    uint8_t visible = 1;
    uint8_t pulled = 0;
    uint32_t nodeKey = 0; // the star's index in its group
    StarType kind = ST_GOLD;
};

/// The payload of 10/201 and 10/202: stars left of this world x change.
struct StarChangeRequest {
    float x;
};

/// A star group: all stars of one course layer as plain records in one pooled entity. The course
/// streamer fills it; the visual draws one node per star.
class StarAIComp : public GameObjAIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr float kStarSize = 35.0f;
    static constexpr int32_t kEventStarChanged = 200;
    static constexpr int32_t kEventChangeToGold = 201;
    static constexpr int32_t kEventChangeToStar = 202;
    static constexpr int32_t kEventStarCollected = 155;
    static constexpr int32_t kEventGroupBonus = 119;
    static constexpr int32_t kEventScoreShown = 168;

    StarAIComp();

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnRemove(bool destroy) override;
    void OnUpdate(float dt) override;

    /// Appends a star at offset: visible, not collected, keyed by its index.
    void AddStar(const Zudad::Vec2D<float>& offset, uint32_t kind);
    void RemoveAllStars();
    /// Drops the stars whose left lies beyond x (relative to the group).
    void Split(float x);
    /// Silver and bronze stars (plain and hollow) not yet collected become gold.
    void ChangeAllToGold();
    /// Stars left of world x change: to kind 13 with toStar, else silver and bronze to gold.
    void ChangeToGold(float x, bool toStar);

    /// The rectangle spanning every star, relative to the group, widened by margin on each side.
    Zudad::ORect<float> GetStarsBounding(float margin) const;
    /// Sets the visual's bounding to the stars' span widened by margin; the streamer recycles a
    /// group by it, so it must reach the last star's right edge.
    void UpdateBounding(float margin);

    const std::vector<StarData>& GetStars() const { return mStars; }
    float GetStarSize() const { return mStarSize; }
    int32_t GetGroupNumber() const { return mGroupNumber; }
    void SetGroupNumber(int32_t number) { mGroupNumber = number; }
    bool IsBlackHoleGroup() const { return mBlackHole; }
    void SetBlackHoleGroup(bool blackHole) { mBlackHole = blackHole; }
    int32_t GetCollectedCount() const { return mCollectedCount; }
    bool IsPulling() const { return mPulling; }

    /// Pays the completion bonus of a numbered group (and the black-hole bonus of its hole).
    void CollectAllStars();
    /// The gold of every star of the group over ten, rounded up.
    uint32_t ComputeBonusScore() const;

private:
    StarVisualComp* Visual() const;
    void ChangeKind(StarData& star, StarType kind);
    // The magnet's step: stars near the runner start flying to it, flying ones keep on.
    void UpdateMagnet(float dt, float screenLeft, const Zudad::Vec2D<float>& centre);

    int32_t mCollectedCount = 0;
    bool mPulling = false;
    float mStarSize;
    std::vector<StarData> mStars;
    int32_t mGroupNumber = -1;
    bool mBlackHole = false;
};

} // namespace HalvornGame
