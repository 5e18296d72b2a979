#pragma once

#include <cstdint>

#include "GameObjAIComponent.h"

namespace HalvornGame {

// The run's camera: scrolls the world to the right at the run speed, turns the scroll into metres
// for the in-run display and raises the distance milestones. The camera position itself is the
// visual manager's offset, which every part of the run world reads.
class CameraAIComp : public GameObjAIComponent {
public:
    static const Zudad::RTTI TYPE;
    // Stock pixels per metre, before the global scale.
    static constexpr uint32_t kDefaultPixelsPerMeter = 69;
    static constexpr int32_t kFirstMilestone = 20;
    static constexpr int32_t kMilestoneStep = 120;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnCreate(Json::Value* description) override;
    void OnCreate(TiXmlNode* description) override;
    void OnFinalize() override;
    void OnDestroy() override;
    void OnUpdate(float dt) override;
    void OnEvent(Zudad::Event* event) override;

    // Scrolls by d pixels.
    void MoveDistance(float d);

    // The metre length in pixels: pixels per metre times the global scale, never below one pixel.
    static float MetreLength(uint32_t pixelsPerMeter, float scale);

    float GetCurSpeed() const { return mCurSpeed; }
    float GetTotalScroll() const { return mTotalScroll; }
    float GetMetreLength() const { return mMetreLength; }
    uint32_t GetMetres() const { return mMetres; }
    int32_t GetNextMilestone() const { return mNextMilestone; }
    bool IsStopped() const { return mStopped; }

private:
    void InitMetreLength();
    void ResetData();
    static void PlaceCamera(float x);

    float mCurSpeed = 0.0f;
    float mTotalScroll = 0.0f;
    float mSinceMetre = 0.0f;
    float mMetreLength = static_cast<float>(kDefaultPixelsPerMeter);
    uint32_t mMetres = 0;
    int32_t mNextMilestone = kFirstMilestone;
    bool mStopped = false;
    bool mThiefAnnounced = false;
};

} // namespace HalvornGame
