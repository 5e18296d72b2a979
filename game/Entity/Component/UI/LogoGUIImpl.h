#pragma once

#include <string>
#include <vector>

#include "LogoGUIDesign.h"

namespace HalvornGame {

// The logo page: shows the studio logo for kCountdownSeconds while the host exports the system
// font, then hands over to the login page (10/368, once). A tap hands over early, but only once
// the font is ready.
class LogoGUIImpl : public ::LogoGUIDesign {
public:
    NP_DECLARE_RTTI

    static constexpr float kCountdownSeconds = 2.2f;
    // How long the page waits for the font after its countdown before it keeps the shipped one.
    static constexpr float kFontWaitLimit = 10.0f;

    ~LogoGUIImpl() override;

    void OnShow(NPGUIEventArgs& args) override;
    void Update(float seconds) override;
    // Allows the frame-rate text and posts 10/368 to the entity manager.
    void OnReqNext();
    void OnEventMouseClick(NPGUIEventArgs& args) override;
    void OnEventAnimStop(NPGUIEventArgs& args) override;

    float GetCountdown() const { return mCountdown; }
    bool IsNextRequested() const { return mNextRequested; }
    bool IsFontBusy() const { return mFontBusy; }
    bool IsWaitingForFont() const { return mWaitingForFont; }

private:
    void PrepareFont();
    // One frame of the wait for the font after the countdown: the frame loop never stalls on it.
    void WaitForFont(float seconds);
    void Finish();
    static void ReqLoadFontRes();

    float mCountdown = kCountdownSeconds;
    bool mNextRequested = false;
    bool mFontBusy = true;
    bool mFontCreationPending = true;
    bool mWaitingForFont = false;
    float mFontWaited = 0.0f;
    // The engine's configured system fonts, put back when the exported font never comes.
    std::vector<std::string> mShippedFonts;
};

} // namespace HalvornGame
