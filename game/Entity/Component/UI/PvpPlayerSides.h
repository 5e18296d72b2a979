#pragma once

#include <cstdint>
#include <string>

class NPGUIControl;
class NPGUILabel;
class NPGUIListBoxCol;
class NPGUIPictureCondition;
class NPGUIRemotePicture;

namespace HalvornGame {

struct PlayerDetailData;

// The match pages' animated show or hide: the control's show- or hide-triggered animations play;
// nothing for an unbound control.
void PvpAnimate(NPGUIControl* control, bool show);
// Puts the held picture of uin into the "RemPic_Avatar" of every row of list whose user text is uin.
void PvpListRowsPicture(NPGUIListBoxCol* list, const std::string& uin);

// The two players' sides shared by the match pages that show both: side 0, on the left, is
// always the player, side 1 the other player. Each side has a name ("Lab_Name1", 2), a gender
// picture ("PicCon_Gender1", 2) and an avatar ("RemPic_Avatar1", 2) whose user text holds the
// side's account id; an avatar's picture arrives through the page found again by its panel type,
// so that a page gone in the meantime is never reached.
class PvpPlayerSides {
public:
    virtual ~PvpPlayerSides() = default;

    // The side's name cut to its label, its gender picture and its avatar asked for; side numbers
    // outside 0 and 1 are ignored.
    void SetPlayerInfo(int side, const PlayerDetailData& detail);
    // Puts the held picture of uin into each avatar whose user text is uin.
    void SetImageContent(const std::string& uin);
    // The picture callback of a page of that panel type.
    static void UserImage_CallBack(int32_t panel, const std::string& uin);

protected:
    // Binds the six controls below root.
    void BindSides(const NPGUIControl& root);
    virtual int32_t SidesPanelType() const = 0;

    NPGUILabel* mLabName[2] = {};
    NPGUIPictureCondition* mPicGender[2] = {};
    NPGUIRemotePicture* mAvatar[2] = {};
};

} // namespace HalvornGame
