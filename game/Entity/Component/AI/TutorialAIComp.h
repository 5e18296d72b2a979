#pragma once

#include <cstdint>

#include "GameObjAIComponent.h"

namespace HalvornGame {

// What a tutorial marker asks the page to show while the runner passes it.
enum TutorialAction : int32_t {
    TUTORIAL_ACTION_NONE = 0,
    TUTORIAL_ACTION_JUMP = 1,
    TUTORIAL_ACTION_SLIDE = 2,
};

// A marker of the tutorial courses. The runner's first touch either shows a hint (the jump or
// slide hint, for as long as the runner stays on the marker) or stops the run for a lesson, and
// may switch jumping on or off. The spawner tests it against the runner and fills it from the
// course block.
class TutorialAIComp : public GameObjAIComponent {
public:
    static const Zudad::RTTI TYPE;

    // Entity events (category 10) it handles and sends.
    static constexpr int32_t kEventTouched = 112;
    static constexpr int32_t kEventJumpHint = 105;  // pointer to bool: shown or hidden
    static constexpr int32_t kEventSlideHint = 106; // pointer to bool
    static constexpr int32_t kEventLesson = 347;    // pointer to the u32 lesson id
    // Run control (category 5) to the AI manager: pointer to bool, jumping on or off.
    static constexpr int32_t kEventJumpSwitch = 101;
    // The jump switch of a marker that leaves jumping as it is.
    static constexpr int32_t kJumpSwitchNone = -1;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnRemove(bool destroy) override;
    void OnUpdate(float dt) override;
    // The spawner tests every marker against the runner.
    bool IsCollidable() override;

    // The lesson shown on the first touch (0: none).
    void SetTutorialID(uint32_t id) { mTutorialID = id; }
    // A hint marker (non-zero action) keeps its sign hidden.
    void SetShowAction(int32_t action);
    // -1 leaves jumping alone, 0 switches it off, 1 on.
    void SetJumpSwitch(int32_t jumpSwitch) { mJumpSwitch = jumpSwitch; }
    void SetEnableJump(bool enable) { mJumpSwitch = enable ? 1 : 0; }

    uint32_t GetTutorialID() const { return mTutorialID; }
    int32_t GetShowAction() const { return mShowAction; }
    int32_t GetJumpSwitch() const { return mJumpSwitch; }
    bool IsFirstTouchPending() const { return mFirstTouchPending; }

private:
    void OnTouched();
    void PostHint(bool shown);
    void ShowSign(bool shown);

    uint32_t mTutorialID = 0;
    bool mTouchedThisTick = false;
    bool mFirstTouchPending = true;
    int32_t mShowAction = TUTORIAL_ACTION_NONE;
    int32_t mJumpSwitch = kJumpSwitchNone;
};

} // namespace HalvornGame
