#pragma once

#include <cstdint>

#include "ServiceStandIn.h"

namespace HalvornGame {

// The player's profile, the run-interruption record and the heartbeat.
class ProfileManager : public Zudad::Singleton<ProfileManager>, private TracedService {
public:
    ProfileManager() : TracedService("ProfileManager") {}

    void InitHeartBeat() { ServiceTrace::Note("ProfileManager::InitHeartBeat"); }
    void Update(float dt) { (void)dt; }

    // The run-interruption record: whether a run was cut short, and how.
    void SetAccidentOccur(bool occurred) { mAccidentOccur = occurred; }
    void SetAccident(int32_t accident) { mAccident = accident; }
    bool GetAccidentOccur() const { return mAccidentOccur; }
    int32_t GetAccident() const { return mAccident; }

    // The tutorial flags: the player is in the tutorial; one of its steps waits for the player.
    void SetInTutorial(bool inTutorial) { mInTutorial = inTutorial; }
    void SetTutorialStepWaiting(bool waiting) { mTutorialStepWaiting = waiting; }
    bool IsInTutorial() const { return mInTutorial; }
    bool IsTutorialStepWaiting() const { return mTutorialStepWaiting; }

private:
    bool mAccidentOccur = false;
    int32_t mAccident = 0;
    bool mInTutorial = false;
    bool mTutorialStepWaiting = false;
};

} // namespace HalvornGame
