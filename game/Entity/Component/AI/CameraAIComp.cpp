/*
 * Advances the scroll by run speed times dt, derives the metre count from the runner's position,
 * and posts distance, milestone and thief events. OnUpdate and the camera jump event both go
 * through MoveDistance, which ends by placing the camera in NuboVisualManager. The scroll total
 * decides where the camera stands while the metres come from PlayerManager, so the two are
 * separate measures. A retry event resets the counters but keeps the metre length set in OnCreate.
 */
#include "CameraAIComp.h"

#include "EntityEvent.h"

#include <cmath>

#include "EntityManager.h"
#include "Event.h"
#include "GUIManager.h"
#include "GameConfig.h"
#include "NuboVisualManager.h"
#include "PlayerManager.h"
#include "ProfileManager.h"

namespace HalvornGame {

namespace {

// The camera's events; those the game's event list does not name are numbered here.
constexpr int32_t kCameraCategoryMenu = EVENT_CATEGORY_MENU;
constexpr int32_t kCameraCategoryEntity = EVENT_CATEGORY_ENTITY;
constexpr int32_t kEventTutorialEnd = 97;
constexpr int32_t kEventDistance = EVENT_MENU_DISTANCE;
constexpr int32_t kEventRunRetried = EVENT_RUN_RETRIED;
constexpr int32_t kEventMilestone = 134;
constexpr int32_t kEventThiefComes = 148;
constexpr int32_t kEventCameraJump = 343;

void PostToEntities(int32_t id) {
    if (Zudad::EntityManager::self != nullptr) {
        Zudad::Event event(kCameraCategoryEntity, id);
        Zudad::EntityManager::self->OnEvent(&event);
    }
}

} // namespace

const Zudad::RTTI CameraAIComp::TYPE("CameraAIComp", &GameObjAIComponent::TYPE);

const Zudad::RTTI* CameraAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* CameraAIComp::Clone() const {
    return new CameraAIComp();
}

float CameraAIComp::MetreLength(uint32_t pixelsPerMeter, float scale) {
    // 69 pixels at scale 1.5 give 103.5, while 0 pixels give 1. A NaN fails the comparison and
    // also becomes 1.
    const float length = static_cast<float>(pixelsPerMeter) * scale;
    // A server configuration of 0 (or a broken scale) must not stop the metres or divide by 0.
    return length >= 1.0f ? length : 1.0f;
}

void CameraAIComp::OnCreate(Json::Value* description) {
    (void)description;
    InitMetreLength();
}

void CameraAIComp::OnCreate(TiXmlNode* description) {
    (void)description;
    InitMetreLength();
}

void CameraAIComp::InitMetreLength() {
    const uint32_t pixels = ProfileManager::CurrentPixelsPerMeter();
    const float scale = GameConfig::self != nullptr ? GameConfig::self->GetVisualScale() : 1.0f;
    mMetreLength = MetreLength(pixels, scale);
}

void CameraAIComp::OnFinalize() {
    GameObjAIComponent::OnFinalize();
    // The scroll total is kept here, so the camera goes to where the run stands and not to 0.
    PlaceCamera(mTotalScroll);
}

void CameraAIComp::OnDestroy() {
    PlaceCamera(0.0f);
    GameObjAIComponent::OnDestroy();
}

void CameraAIComp::PlaceCamera(float x) {
    if (NuboVisualManager::self == nullptr) {
        return;
    }
    const float y =
        GameConfig::self != nullptr ? static_cast<float>(GameConfig::self->GetCameraOffsetY()) : 0.0f;
    NuboVisualManager::self->SetCameraOffset(Zudad::Vec2D<float>(x, y));
}

void CameraAIComp::ResetData() {
    mCurSpeed = 0.0f;
    mTotalScroll = 0.0f;
    mSinceMetre = 0.0f;
    mMetres = 0;
    mNextMilestone = kFirstMilestone;
    // The stop set by the tutorial end event is lifted only here.
    mStopped = false;
    mThiefAnnounced = false;
    PlaceCamera(0.0f);
}

void CameraAIComp::OnUpdate(float dt) {
    GameObjAIComponent::OnUpdate(dt);
    if (IsPauseUpdate() || mStopped) {
        return;
    }
    mCurSpeed = PlayerManager::self != nullptr ? PlayerManager::self->GetCurSpeed() : 0.0f;
    MoveDistance(dt * mCurSpeed);
}

void CameraAIComp::MoveDistance(float d) {
    mSinceMetre += d;
    mTotalScroll += d;
    // The metre work runs only when a metre's worth of scroll has built up, and once per call.
    // With a metre of 69, 60 carried pixels and a step of 20 make 80, so it runs and 11 carry
    // over. A jump of several metres also leaves less than one, thanks to fmod.
    if (mSinceMetre >= mMetreLength) {
        mSinceMetre = std::fmod(mSinceMetre, mMetreLength);
        const float startX =
            GameConfig::self != nullptr ? static_cast<float>(GameConfig::self->GetRunnerStartX()) : 0.0f;
        const float x = PlayerManager::self != nullptr ? PlayerManager::self->GetCurPos().x : 0.0f;
        // Behind the start line (or with no character) the distance is 0, not a wrapped count.
        const float metres = (x - startX) / mMetreLength;
        // The fraction is dropped: 700 pixels past the start at 69 per metre count as 10.
        mMetres = metres > 0.0f ? static_cast<uint32_t>(metres) : 0u;
        // The running display writes the distance too, but a run without it must still count.
        if (ProfileManager::self != nullptr) {
            ProfileManager::self->GetGameData().distance = mMetres;
        }
        if (Zudad::GUIManager::self != nullptr) {
            // The event points at the member itself, which later calls overwrite.
            Zudad::Event event(kCameraCategoryMenu, kEventDistance, &mMetres);
            Zudad::GUIManager::self->OnEvent(&event);
        }
        // The test is strict, so the milestone at 20 is raised from metre 21 on and the threshold
        // moves to 140. A jump past several thresholds raises one event now and the others at the
        // following metre steps. Widening to 64 bits avoids comparing signed with unsigned.
        if (static_cast<int64_t>(mNextMilestone) < static_cast<int64_t>(mMetres)) {
            mNextMilestone += kMilestoneStep;
            PostToEntities(kEventMilestone);
        }
        const ProfileManager* profile = ProfileManager::self;
        if (profile != nullptr && profile->IsThiefSet() && !mThiefAnnounced &&
            mMetres > profile->GetThiefDistance()) {
            // Keeps the thief event to one per run, since only ResetData clears the flag.
            mThiefAnnounced = true;
            PostToEntities(kEventThiefComes);
        }
    }
    PlaceCamera(mTotalScroll);
}

void CameraAIComp::OnEvent(Zudad::Event* event) {
    GameObjAIComponent::OnEvent(event);
    if (event == nullptr) {
        return;
    }
    if (event->mCategory == kCategoryRunControl && event->mId == kEventTutorialEnd) {
        // Only OnUpdate checks mStopped, so a camera jump event still scrolls after this.
        mStopped = true;
    } else if (event->mCategory == kCameraCategoryEntity && event->mId == kEventCameraJump &&
               event->mData != nullptr) {
        MoveDistance(*static_cast<const float*>(event->mData));
    } else if (event->mCategory == kCameraCategoryEntity && event->mId == kEventRunRetried) {
        ResetData();
    }
}

} // namespace HalvornGame
