#pragma once

#include <cstdint>

#include "OptionGUIDesign.h"

namespace HalvornGame {

class OptionUIComp;

// The options page: each show sets the switches from the settings where they live (the audio
// manager, the game configuration, the player's own rank entry); a switch changes its setting at
// once, and the local options file takes them when the page closes or the player logs out. It
// also leads to the other settings pages, the daily report, the tutorial run and the logout.
class OptionGUIImpl : public ::OptionGUIDesign {
public:
    NP_DECLARE_RTTI

    // The page type of the options page.
    static constexpr int32_t kPanelType = 10;

    ~OptionGUIImpl() override;

    // The window's show, then the controls from the settings.
    void OnShow(NPGUIEventArgs& args) override;
    void OnEventSwitchChanged(NPGUIEventArgs& args) override;
    void OnEventMouseClick(NPGUIEventArgs& args) override;

    // Saves the local options and pops the page.
    virtual void ReqHide();

    // Sets every control from the current settings; the page's own changes of the receive-wings
    // switch are not acted on meanwhile.
    void InitOptionInfo();
    // Logs out of the profile, the messaging platform and the game server, goes back to the login
    // page and saves the local options.
    void GotoLogout();
    // Once per page: the tutorial run.
    void GotoTutorial();
    // Puts the receive-wings switch back on and asks the player to confirm turning it off.
    void TryTurnOffRecvSwing();
    // The confirmation's answer: the first button turns receiving off, the second leaves it on.
    void OnConfirmTurnOffRecvSwing(int32_t button, int64_t data);

    // Whether a change of the receive-wings switch is acted on (false while the page sets it).
    bool IsReady() const { return mReady; }
    NPGUISwitch* GetFriendsSwitch() const { return mFriendsSwitch; }

private:
    OptionUIComp* Owner() const;
    // Sets the receive-wings switch without acting on the change.
    void SetFriendsSwitchQuietly(bool on);

    bool mReady = true;
};

} // namespace HalvornGame
