#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "NPObjectRef.h"

/// One touch of a frame: what happened, to which small point id, and where (screen pixels).
struct TouchInfo {
    /// 0 down, 1 move, 2 up.
    int16_t type = 0;
    int16_t pointId = 0;
    float x = 0.0f;
    float y = 0.0f;
};

/// Turns the platform's touches into a per-frame queue of records with small point ids (the
/// lowest free one, reused once its touch has ended) and derives a one-, two- or three-finger
/// gesture state from each frame's records. One instance, made by Init and ended by ShutDown.
class NPTouchManager : public NPObjectRef {
public:
    NP_DECLARE_RTTI

    enum TouchType : int16_t { kTouchDown = 0, kTouchMove = 1, kTouchUp = 2 };

    enum GestureState : uint16_t {
        kOneDown = 0,   // one finger went down (or, from two, one was lifted)
        kTwoDown = 1,   // a second finger went down (or, from three, one was lifted)
        kThreeDown = 2, // a third finger went down
        kOneMove = 3,   // one finger moves or rests
        kTwoMove = 4,   // two fingers move or rest
        kThreeMove = 5, // three fingers move or rest
        kIdle = 7,      // no finger
    };

    static NPTouchManager* sInstance;

    /// Creates the instance when there is none.
    static void Init();
    /// Destroys the instance and clears sInstance.
    static void ShutDown();

    NPTouchManager();
    ~NPTouchManager() override;
    NPTouchManager(const NPTouchManager&) = delete;
    NPTouchManager& operator=(const NPTouchManager&) = delete;

    /// Records one platform touch (type 0 down, 1 move, 2 up) under the point id of its identity.
    void OnEvent(int16_t type, int32_t identity, int16_t x, int16_t y);
    /// Derives the gesture state from this frame's records; once per frame before the input
    /// phase. dt is not used.
    void Update(float dt);
    /// Ends the frame: keeps its records as the previous ones and frees the point ids of the
    /// touches that ended. dt is not used.
    void PostUpdate(float dt);
    /// The number of distinct point ids in this frame's records.
    uint32_t GetTouchCountInCurQueue() const;

    uint16_t GetGestureState() const { return mGestureState; }
    uint16_t GetPrevGestureState() const { return mPrevGestureState; }
    int16_t GetFirstFingerId() const { return mFingerIds[0]; }
    int16_t GetSecondFingerId() const { return mFingerIds[1]; }
    int16_t GetThirdFingerId() const { return mFingerIds[2]; }
    int16_t GetLastPointId() const { return mLastPointId; }
    uint16_t GetLiveTouchCount() const { return mLiveTouchCount; }
    uint32_t GetUpdateTime() const { return mUpdateTime; }
    uint32_t GetOneFingerDownTime() const { return mDownTimes[0]; }
    uint32_t GetTwoFingerDownTime() const { return mDownTimes[1]; }
    uint32_t GetThreeFingerDownTime() const { return mDownTimes[2]; }
    const std::vector<TouchInfo>& GetCurQueue() const { return mCurQueue; }
    const std::vector<TouchInfo>& GetPrevQueue() const { return mPrevQueue; }
    /// The point id of a live touch identity, or -1.
    int16_t GetPointId(int32_t identity) const;

private:
    static constexpr int16_t kUnset = -1;

    void AddRestingFingers();
    void Reset();
    void UpdateOneFinger();
    void UpdateTwoFingers();
    void UpdateThreeFingers();
    // The lowest point id no live touch uses; -1 when all are in use.
    int16_t LowestFreePointId() const;
    void TakePointId(int32_t identity, int16_t pointId);
    // The touch holding the point id ends; the id is free for the next touch.
    void FreePointId(int16_t pointId);

    // Touches live a frame or a few seconds and a hand has few fingers: flat lists whose room is
    // taken once keep the taps of a run off the heap.
    std::vector<TouchInfo> mCurQueue;
    std::vector<TouchInfo> mPrevQueue;
    uint16_t mGestureState = kIdle;
    uint16_t mPrevGestureState = kIdle;
    int16_t mFingerIds[3] = {kUnset, kUnset, kUnset};
    int16_t mLastPointId = kUnset;
    uint16_t mLiveTouchCount = 0;
    uint32_t mUpdateTime = 0;
    uint32_t mDownTimes[3] = {0, 0, 0};
    // The live touches as (identity, point id), sorted by identity.
    std::vector<std::pair<int32_t, int16_t>> mPointIds;
    // By point id below mPointIdEnd, above which no id is in use: whether the id is live and its
    // identity. Finding and freeing an id costs no walk over the live touches.
    struct PointSlot {
        bool live = false;
        int32_t identity = 0;
    };
    std::vector<PointSlot> mSlots;
    // The free point ids below mPointIdEnd, in descending order (the lowest is the last).
    std::vector<int16_t> mFreePointIds;
    int32_t mPointIdEnd = 0;
    // AddRestingFingers' marks by point id, kept from frame to frame for their room.
    std::vector<uint8_t> mReported;
    std::vector<int32_t> mLastSeen;
};
