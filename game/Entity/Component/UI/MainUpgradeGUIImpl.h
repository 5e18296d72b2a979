#pragma once

#include <cstdint>

#include "DirectlyPopupGUIInterface.h"

namespace HalvornGame {

// The level-up page of one role or mount, as its owner sees it: the owner hands it its subject
// when it shows and tells it when a level has been bought. The page keeps the subject between
// shows. Its looks come with the page itself; until then it is a bare page of its layout.
class MainUpgradeGUIImpl : public DirectlyPopupGUIInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/LevelUP.npLayout";

    // Adds the page to the desktop (bare when the content lacks its layout).
    static NPGUIWindow* CreateInstance();

    ~MainUpgradeGUIImpl() override;

    // The role or mount whose next level the page offers.
    virtual void InitInfo(uint8_t type, bool mount);
    // The subject's figures after a level was bought.
    virtual void RefreshCurInfo() {}
    virtual void PlayUpgradeEffect() {}

    // The subject's type; it is what the level-up event tells the collection pages.
    const uint16_t* GetCurType() const { return &mCurType; }
    bool IsMount() const { return mMount; }

protected:
    uint16_t mCurType = 0;
    bool mMount = false;
};

} // namespace HalvornGame
