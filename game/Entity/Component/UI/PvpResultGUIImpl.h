#pragma once

#include <cstdint>

#include "ParticleGUIInterface.h"

namespace HalvornGame {

struct ChanllengeData;

// The match result page as its owner sees it, in the menus and at the end of a match run. Its
// looks come with the page itself; until then it is a bare page of its layout that keeps the
// match kind of the shown result for its close.
class PvpResultGUIImpl : public ParticleGUIInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/PVPResult.npLayout";
    // The int of the close event (10/425): a friend challenge's result, any other's.
    static constexpr int32_t kClosedFriendResult = 6;
    static constexpr int32_t kClosedOtherResult = 7;

    // Adds the page to the desktop (bare when the content lacks its layout).
    static NPGUIWindow* CreateInstance();

    ~PvpResultGUIImpl() override;

    // Shows the result (not kept: the owner keeps its copy); inRun says the match run just ended.
    virtual void ShowPvpResult(ChanllengeData* data, bool inRun);
    // The player closed the page: 10/425 with 6 for a friend challenge, else 7.
    virtual void ReqClose();
    // The challenge-again button: the owner challenges the same rival again.
    virtual void ReqChallengeAgain();

    bool IsShownInRun() const { return mInRun; }

private:
    uint32_t mMatchKind = 0;
    bool mInRun = false;
};

} // namespace HalvornGame
