#pragma once

#include <cstdint>
#include <string>

#include "NPGUIListBoxAdvItem.h"

class NPGUIButton;
class NPGUILabel;
class NPGUILabelCondition;
class NPGUIPanel;
class NPGUIPictureCondition;
class NPGUIRemotePicture;

namespace HalvornGame {

struct RankData;

// One row of the hall's friend rankings: a friend (or the player) with rank, picture, name, score
// and the heart button, or the invitation row that ends the list. Its user text is the account
// shown, "0" for the invitation row.
class FriendListItem : public NPGUIListBoxAdvItem {
public:
    NP_DECLARE_RTTI

    // The heart button's frames, picked from pic_SendNormal and pic_SendDown by this index.
    enum HeartFrame : uint32_t {
        kHeartSend = 0,
        kHeartReceiveOn = 1,
        kHeartReceiveOff = 2,
        kHeartCoolDown = 3,
        kHeartRefused = 4,
    };
    // The user text of the invitation row.
    static constexpr const char* kInviteUserText = "0";

    FriendListItem() = default;
    ~FriendListItem() override;

    // The lists' item factory.
    static NPGUIListBoxAdvItem* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

    // Fills the row for the entry at rank (from 0) of the list of rankType; without an entry the
    // row becomes the invitation row.
    void UpdateDisplay(int32_t rank, const RankData* entry, int32_t rankType);
    // The heart button for the entry, against the wall clock or the given time (seconds).
    void UpdateSendSwing(const RankData& entry);
    void UpdateSendSwing(const RankData& entry, int64_t now);

    // The heart button's frame for an entry: own row by the receive switch, else by the friend's
    // switch and whether the next heart may go at now (seconds, wall clock; next likewise).
    static HeartFrame GetHeartFrame(bool own, bool accepts, int64_t next, int64_t now);
    // The cool-down text of the remaining seconds: "hh:mm:ss" from one hour on, else "mm:ss".
    static std::string FormatCoolDown(int64_t seconds);

    // The frame index the heart button shows (for tests and the guide).
    uint32_t GetHeartFrameShown() const { return mHeartFrame; }
    NPGUIButton* GetSendButton() const { return mBtnSend; }
    NPGUIPictureCondition* GetBottomList() const { return mBottomList; }
    NPGUIPanel* GetInvitePanel() const { return mPanInvite; }
    NPGUIRemotePicture* GetAvatar() const { return mAvatar; }

private:
    // Rows are cloned from the template after they are made, so binding waits for the first use.
    void BindChildren();
    void ShowHeartFrame(uint32_t k);

    bool mBound = false;
    uint32_t mHeartFrame = kHeartSend;
    NPGUIPictureCondition* mPicSendNormal = nullptr;
    NPGUIPictureCondition* mPicSendDown = nullptr;
    NPGUIPictureCondition* mBottomList = nullptr;
    NPGUIPictureCondition* mPicRank = nullptr;
    NPGUIButton* mBtnSend = nullptr;
    NPGUIRemotePicture* mAvatar = nullptr;
    NPGUILabelCondition* mLabName = nullptr;
    NPGUILabel* mLabScoreOther = nullptr;
    NPGUILabel* mLabScoreSelf = nullptr;
    NPGUILabel* mLabCDTime = nullptr;
    NPGUILabel* mRankingLabel = nullptr;
    NPGUILabel* mRankingTop = nullptr;
    NPGUILabelCondition* mLBCNoScore = nullptr;
    NPGUIPanel* mPanInvite = nullptr;
    NPGUIPanel* mPanNormal = nullptr;
    NPGUIPictureCondition* mCharacterPicture = nullptr;
    NPGUILabel* mLabLevel = nullptr;
};

} // namespace HalvornGame
