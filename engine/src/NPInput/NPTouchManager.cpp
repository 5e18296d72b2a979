/*
 * Maps platform touch identities to small point ids, queues their events for the frame and derives
 * a gesture state from them. OnEvent fills the current queue; Update adds a move record for
 * fingers that sent nothing, then walks the records by the rules for the number of live touches;
 * PostUpdate makes that queue the previous one and frees the ids of lifted fingers. The order
 * matters: resting fingers are found in the previous queue, and a lifted finger must still count
 * during Update. mPointIds, mSlots, mFreePointIds and mPointIdEnd must change together.
 */
#include "NPTouchManager.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "r3aLog.h"
#include "r3aTimer.h"

NP_IMPLEMENT_RTTI(NPTouchManager, NPObjectRef)

NPTouchManager* NPTouchManager::sInstance = nullptr;

void NPTouchManager::Init() {
    if (sInstance == nullptr) {
        sInstance = new NPTouchManager();
    }
}

void NPTouchManager::ShutDown() {
    NPDeleteThis(sInstance);
    sInstance = nullptr;
}

namespace {

// Room for this many fingers is taken once; a hand with more grows the lists.
constexpr size_t kTouchRoom = 16;

bool IdentityBefore(const std::pair<int32_t, int16_t>& entry, int32_t identity) {
    return entry.first < identity;
}

} // namespace

NPTouchManager::NPTouchManager() {
    mCurQueue.reserve(kTouchRoom);
    mPrevQueue.reserve(kTouchRoom);
    mPointIds.reserve(kTouchRoom);
    mSlots.reserve(kTouchRoom);
    mFreePointIds.reserve(kTouchRoom);
    mReported.reserve(kTouchRoom);
    mLastSeen.reserve(kTouchRoom);
}

NPTouchManager::~NPTouchManager() = default;

int16_t NPTouchManager::GetPointId(int32_t identity) const {
    auto found = std::lower_bound(mPointIds.begin(), mPointIds.end(), identity, IdentityBefore);
    return found == mPointIds.end() || found->first != identity ? kUnset : found->second;
}

int16_t NPTouchManager::LowestFreePointId() const {
    if (!mFreePointIds.empty()) {
        return mFreePointIds.back();
    }
    // With no gaps below it, mPointIdEnd itself is the next id. The last that fits is 32767, so at
    // 32768 the answer is kUnset.
    return mPointIdEnd > std::numeric_limits<int16_t>::max() ? kUnset : static_cast<int16_t>(mPointIdEnd);
}

// Expects the id LowestFreePointId just gave: either a gap in the free list or mPointIdEnd itself,
// so growing by one slot is enough for the write at the end.
void NPTouchManager::TakePointId(int32_t identity, int16_t pointId) {
    auto free =
        std::lower_bound(mFreePointIds.begin(), mFreePointIds.end(), pointId, std::greater<int16_t>());
    if (free != mFreePointIds.end() && *free == pointId) {
        mFreePointIds.erase(free);
    } else {
        ++mPointIdEnd;
        mSlots.resize(static_cast<size_t>(mPointIdEnd));
    }
    mPointIds.insert(std::lower_bound(mPointIds.begin(), mPointIds.end(), identity, IdentityBefore),
                     {identity, pointId});
    mSlots[static_cast<size_t>(pointId)] = PointSlot{true, identity};
}

// Does nothing for an id that is not live, so two ups for one finger in a frame free it once. The
// range tests come first because they guard the index.
void NPTouchManager::FreePointId(int16_t pointId) {
    if (pointId < 0 || pointId >= mPointIdEnd || !mSlots[static_cast<size_t>(pointId)].live) {
        return;
    }
    PointSlot& slot = mSlots[static_cast<size_t>(pointId)];
    mPointIds.erase(std::lower_bound(mPointIds.begin(), mPointIds.end(), slot.identity, IdentityBefore));
    slot = PointSlot{};
    // Ids at the top go back to the unused range, so the free list only holds gaps below it.
    if (pointId == mPointIdEnd - 1) {
        --mPointIdEnd;
    } else {
        mFreePointIds.insert(
            std::lower_bound(mFreePointIds.begin(), mFreePointIds.end(), pointId, std::greater<int16_t>()),
            pointId);
    }
    // Gaps that now touch the top are dropped too. With ids 0, 1 and 2 live, freeing 1 lists it as
    // a gap; freeing 2 then lowers the end to 2, and this loop removes 1 and lowers the end to 1.
    while (!mFreePointIds.empty() && mFreePointIds.front() == mPointIdEnd - 1) {
        mFreePointIds.erase(mFreePointIds.begin());
        --mPointIdEnd;
    }
    mSlots.resize(static_cast<size_t>(mPointIdEnd));
}

void NPTouchManager::OnEvent(int16_t type, int32_t identity, int16_t x, int16_t y) {
    int16_t pointId = GetPointId(identity);
    if (pointId == kUnset) {
        pointId = LowestFreePointId();
        if (pointId == kUnset) {
            // Only a platform that never reports its ends could get here; a record under a
            // wrapped id would merge two fingers.
            r3aLog("NPTouchManager: no free point id, touch dropped");
            return;
        }
        TakePointId(identity, pointId);
    }
    TouchInfo info;
    info.type = type;
    info.pointId = pointId;
    info.x = static_cast<float>(x);
    info.y = static_cast<float>(y);
    mCurQueue.push_back(info);
}

uint32_t NPTouchManager::GetTouchCountInCurQueue() const {
    // A frame's queue holds a few events: counting the first of each point id in place is cheaper
    // than a sorted copy, and allocates nothing.
    uint32_t count = 0;
    for (size_t i = 0; i < mCurQueue.size(); ++i) {
        const int16_t pointId = mCurQueue[i].pointId;
        bool seen = false;
        for (size_t j = 0; j < i && !seen; ++j) {
            seen = mCurQueue[j].pointId == pointId;
        }
        count += seen ? 0 : 1;
    }
    return count;
}

void NPTouchManager::AddRestingFingers() {
    // Each queued record belongs to a live id, so equal counts mean that every finger has
    // reported.
    if (GetTouchCountInCurQueue() >= mPointIds.size()) {
        return;
    }
    // The platform reports nothing for a finger held still; it rests where it was last seen.
    // One pass over each queue, so that a frame costs the same per live touch however many
    // there are. Every record's point id is below mPointIdEnd: ids are freed only at the end of
    // the frame, after which the previous queue holds them no more than the current one.
    const size_t idCount = static_cast<size_t>(mPointIdEnd);
    mReported.assign(idCount, 0);
    for (const TouchInfo& info : mCurQueue) {
        mReported[static_cast<size_t>(info.pointId)] = 1;
    }
    mLastSeen.assign(idCount, -1);
    for (size_t i = 0; i < mPrevQueue.size(); ++i) {
        const size_t pointId = static_cast<size_t>(mPrevQueue[i].pointId);
        // The previous queue may still hold a touch freed at the end of the last frame, whose id
        // can now lie at or past the end.
        if (pointId < idCount) {
            // Later records overwrite earlier ones, so the finger's last position wins.
            mLastSeen[pointId] = static_cast<int32_t>(i);
        }
    }
    for (const auto& entry : mPointIds) {
        const size_t pointId = static_cast<size_t>(entry.second);
        // A reused id may still have the ended touch's record in the previous queue. Its new touch
        // has reported this frame, so that old position is not used.
        if (mReported[pointId] != 0 || mLastSeen[pointId] < 0) {
            continue;
        }
        TouchInfo rest = mPrevQueue[static_cast<size_t>(mLastSeen[pointId])];
        // The copied record may be a down, which would start the gesture again.
        rest.type = kTouchMove;
        mCurQueue.push_back(rest);
    }
}

void NPTouchManager::Reset() {
    mCurQueue.clear();
    mPrevQueue.clear();
    mPointIds.clear();
    mSlots.clear();
    mFreePointIds.clear();
    mPointIdEnd = 0;
}

void NPTouchManager::Update(float dt) {
    (void)dt;
    mPrevGestureState = mGestureState;
    mUpdateTime = static_cast<uint32_t>(r3aTimerGetUST());
    AddRestingFingers();

    mLiveTouchCount = static_cast<uint16_t>(std::min<size_t>(mPointIds.size(), 0xFFFF));
    // A finger lifted this frame still counts, as PostUpdate frees its id later: when one of two
    // fingers goes up, UpdateTwoFingers sees the up.
    switch (mPointIds.size()) {
        case 0:
            mGestureState = kIdle;
            Reset();
            break;
        case 1:
            UpdateOneFinger();
            break;
        case 2:
            UpdateTwoFingers();
            break;
        case 3:
            UpdateThreeFingers();
            break;
        default:
            // Four fingers or more make no gesture; the state stays as it was.
            break;
    }
}

// A down ends the walk, so a tap within one frame leaves kOneDown for that frame. The finger id is
// set by a move, not by the down.
void NPTouchManager::UpdateOneFinger() {
    int16_t& first = mFingerIds[0];
    for (const TouchInfo& info : mCurQueue) {
        mLastPointId = info.pointId;
        if (info.type == kTouchDown) {
            mDownTimes[0] = mUpdateTime;
            mGestureState = kOneDown;
            return;
        }
        if (info.type == kTouchMove) {
            if (first == kUnset) {
                first = info.pointId;
            }
            mGestureState = kOneMove;
        } else if (info.type == kTouchUp) {
            first = kUnset;
            mGestureState = kIdle;
            return;
        }
    }
}

// Fingers are placed by the order of their move records, not by point id: m1 then m0 makes 1 the
// first finger and 0 the second. kTwoMove waits until both are known.
void NPTouchManager::UpdateTwoFingers() {
    int16_t& first = mFingerIds[0];
    int16_t& second = mFingerIds[1];
    for (const TouchInfo& info : mCurQueue) {
        mLastPointId = info.pointId;
        if (info.type == kTouchDown) {
            mDownTimes[1] = mUpdateTime;
            mGestureState = kTwoDown;
            return;
        }
        if (info.type == kTouchMove) {
            if (first == kUnset) {
                first = info.pointId;
            } else if (info.pointId != first && second == kUnset) {
                second = info.pointId;
            }
            if (first != kUnset && second != kUnset) {
                mGestureState = kTwoMove;
            }
        } else if (info.type == kTouchUp) {
            if (first == kUnset) {
                continue;
            }
            if (second == kUnset) {
                mGestureState = kIdle;
                first = kUnset;
            } else {
                mGestureState = kOneDown;
                // When the first finger lifts, the second takes its place, so second is not left
                // set while first is unset.
                if (info.pointId == first) {
                    first = second;
                }
                second = kUnset;
            }
        }
    }
}

// Places fill from the front and close up when a finger lifts. The moves m1 m0 m2 give 1, 0, 2; a
// later u1 puts 2 in first place, leaving 2, 0 and kTwoDown. Moves of 0 and 2 after it in that
// frame keep the state, as third is unset.
void NPTouchManager::UpdateThreeFingers() {
    int16_t& first = mFingerIds[0];
    int16_t& second = mFingerIds[1];
    int16_t& third = mFingerIds[2];
    for (const TouchInfo& info : mCurQueue) {
        mLastPointId = info.pointId;
        if (info.type == kTouchDown) {
            mDownTimes[2] = mUpdateTime;
            mGestureState = kThreeDown;
            return;
        }
        if (info.type == kTouchMove) {
            const int16_t id = info.pointId;
            if (id != first && id != second && id != third) {
                if (first == kUnset) {
                    first = id;
                } else if (second == kUnset) {
                    second = id;
                } else if (third == kUnset) {
                    third = id;
                }
            }
            // first is set whenever second is, so two tests cover all three.
            if (second != kUnset && third != kUnset) {
                mGestureState = kThreeMove;
            }
        } else if (info.type == kTouchUp) {
            if (first == kUnset) {
                continue;
            }
            if (second == kUnset) {
                mGestureState = kIdle;
                first = kUnset;
            } else if (third == kUnset) {
                mGestureState = kOneDown;
                if (info.pointId == first) {
                    first = second;
                }
                second = kUnset;
            } else {
                mGestureState = kTwoDown;
                if (info.pointId == first) {
                    first = third;
                } else if (info.pointId == second) {
                    second = third;
                }
                third = kUnset;
            }
        }
    }
}

void NPTouchManager::PostUpdate(float dt) {
    (void)dt;
    // A swap keeps both queues' room.
    mPrevQueue.swap(mCurQueue);
    mCurQueue.clear();
    // After the swap these are the ended frame's records. Freeing ids here, not in OnEvent, keeps
    // a lifted finger's id from passing to a new one within the frame: with 0 and 1 live, u0 and
    // then a new down give the new finger 2.
    for (const TouchInfo& info : mPrevQueue) {
        if (info.type == kTouchUp) {
            FreePointId(info.pointId);
        }
    }
}
