#pragma once

#include <string>

#include "NPGUIUnit.h"
#include "NPGUIWindow.h"

class NPGUIControl;
class NPGUILabel;

namespace HalvornGame {

// The toast (page 19): a strip that slides in, stays the given seconds and slides out. The
// seconds are counted from the end of its show animation.
class TipMsgGUIImpl : public NPGUIWindow {
public:
    NP_DECLARE_RTTI

    static constexpr int32_t kPanelType = 19;
    static NPGUIWindow* CreateInstance();

    void OnLoadChildren(NPGUIEventArgs& args) override;
    void OnEventAnimStop(NPGUIEventArgs& args) override;
    void Update(float seconds) override;

    // Shows the text; a toast on screen restarts with the new text and time.
    void ShowTips(const std::string& text, float seconds);
    // Goes at once, without its fade: a box opening over it would otherwise be drawn on its strip.
    void End();

    bool IsCounting() const { return mCounting; }

private:
    // In the menus, moves the strip up from its place along the foot until it clears the shown
    // buttons of the page under it.
    void KeepClearOfFootButtons();
    static NPGUIWindow* Create();

    NPGUIControl* mStrip = nullptr;
    NPGUILabel* mText = nullptr;
    // Where the strip shows away from the main menu; null when the layout names no other place.
    NPGUIControl* mRunPlace = nullptr;
    // The strip's place in the main menu, as the layout gave it.
    NPGUIUnitVec2 mMenuPoint;
    float mSecondsLeft = 0.0f;
    bool mCounting = false;
};

} // namespace HalvornGame
