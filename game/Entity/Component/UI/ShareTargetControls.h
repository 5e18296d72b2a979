#pragma once

#include <cstdint>

class NPGUIButton;
class NPGUIControl;
class NPGUILabel;
class NPGUIPanel;
class NPGUIPicture;

namespace HalvornGame {

class DataContainer;

// The share targets a sharing page carries (the share panel, the daily report): the strip, its
// close button, the targets of each messaging app with the used look of their social-space target,
// the logo plate with the player's name, its frame and the camera flash. A control the layout lacks
// stays null.
struct ShareTargetControls {
    NPGUIPanel* panShareto = nullptr;
    NPGUIButton* returnButton = nullptr;
    NPGUIPanel* panOstrell = nullptr;
    NPGUIButton* btnOstrellFriend = nullptr;
    NPGUIButton* btnOstrellZone = nullptr;
    NPGUIPanel* panOstrellZone = nullptr;
    NPGUIPanel* panOstrellZoneUn = nullptr;
    NPGUIPanel* panZimo = nullptr;
    NPGUIButton* btnZimoFriend = nullptr;
    NPGUIButton* btnVistra = nullptr;
    NPGUIPanel* panVistra = nullptr;
    NPGUIPanel* panVistraUn = nullptr;
    NPGUIPanel* panLogo = nullptr;
    NPGUILabel* labUsername = nullptr;
    NPGUIPicture* picClip = nullptr;
    NPGUIPicture* cameraTake = nullptr;

    // Binds every control by name below root.
    void Bind(NPGUIControl* root);
    // The social-space targets in their used look, or offered.
    void ShowZoneTargets(bool used) const;
    // Only the targets of the app the player logged in with; none without a login.
    void ShowAppTargets(int32_t platform) const;
    // The player's own name in the classic ranking, cut to the label; empty without an entry.
    void WriteUserName() const;
    bool IsFriendButton(const NPGUIControl* sender) const;
    bool IsZoneButton(const NPGUIControl* sender) const;

    // The login platform of the platform layer (0 without one).
    static int32_t LoginPlatform();
    // Shows or hides a control at once when the flag changes; nothing for null.
    static void SetShown(NPGUIControl* control, bool visible);
    // The photo creator's picture bytes, or an empty container without a photo creator.
    static DataContainer& Photo();
};

} // namespace HalvornGame
