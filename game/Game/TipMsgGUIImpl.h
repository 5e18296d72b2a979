#pragma once

#include <string>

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

    bool IsCounting() const { return mCounting; }

private:
    static NPGUIWindow* Create();

    NPGUIControl* mStrip = nullptr;
    NPGUILabel* mText = nullptr;
    float mSecondsLeft = 0.0f;
    bool mCounting = false;
};

} // namespace HalvornGame
