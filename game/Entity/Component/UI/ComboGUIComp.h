#pragma once

#include <string>

#include "ComboGUIDesign.h"
#include "EntityEvent.h"
#include "GameGUIComponent.h"
#include "GameGUIWinInterface.h"
#include "Reward.h"

class NPGUIControl;

namespace HalvornGame {

// Owner of the treasure box page. In settle mode it shows the box on the results' show request
// after an online run with a combo reward; in reward mode ("Active" 1) it shows the rewards of the
// activity (10/259) and invitation (10/260) replies and of the weekly-rank page (10/406).
class ComboGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 22;
    // The weekly-rank page's reward for the box.
    static constexpr int32_t kEventWeekRankReward = EVENT_WEEK_RANK_REWARD;

    ComboGUIComp();
    ~ComboGUIComp() override;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using GameGUIComponent::OnCreate;
    // Key "Active" (decimal, default 0): 1 puts the page in reward mode.
    void OnCreate(Json::Value* description) override;
    // Enters the page's builder, fetches the page, then tells it its mode.
    void OnFinalize() override;
    // Settle mode only, after an online login and with a combo reward kept; a box in reward mode
    // is shown by the rewards, never empty by a plain request.
    void OnReqShow(Zudad::Event* event) override;

    bool IsActive() const { return mActive; }

private:
    // False when there is no page to show it on.
    bool ShowReward(const Reward& reward);

    bool mActive = false;
};

// The treasure box page ("Layout/TreasureBox_new_3.npLayout"). Settle mode shows the run's combo
// count on a closed box and, once opened, the combo reward; reward mode shows a closed treasure
// box that opens on the reward's picture, name and amount. The close button plays the hide
// animation, after which 10/407 is posted.
class ComboGUIImpl : public ::ComboGUIDesign {
public:
    NP_DECLARE_RTTI

    ~ComboGUIImpl() override;

    static constexpr int32_t kEventBoxClosed = EVENT_TREASURE_BOX_CLOSED;
    static constexpr int32_t kEventOpenSound = EVENT_SOUND_TREASURE_BOX_OPEN;
    static constexpr int32_t kEventGoldChanged = EVENT_COINS_GRANTED;
    // Frames of the reward picture past the four combo kinds, then the run items' block
    // (ShopItemIcons); other shop items have no picture.
    static constexpr int32_t kFrameGold = 4;
    static constexpr int32_t kFrameWings = 5;
    static constexpr int32_t kFrameMount = 6;
    static constexpr uint32_t kFrameFirstItem = 7;

    void OnShow(NPGUIEventArgs& args) override;
    void OnEventAnimStop(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;

    // Reward mode (true) or settle mode.
    void SetActiveWnd(bool active) { mActive = active; }
    // The reward the next showing presents.
    void SetActiveReward(const Reward& reward) { mReward = reward; }

    bool IsActiveWnd() const { return mActive; }
    bool IsBoxOpened() const { return mBoxOpened; }
    const Reward& GetReward() const { return mReward; }

    // The content of the opened box: the combo reward, or the reward with its picture and label.
    void OpenComboBox();
    void OpenRewardBox();

    // Ends the box as its close button does (the way back and Escape end it so); false when it is
    // not up or already on its way out.
    bool CloseAsOk();

private:
    void InitSettleBox();
    void InitRewardBox();
    void FillRewardLine();
    void OnOpenClicked();
    void Close();
    NPGUIControl* Child(const char* name);
    void SetChildVisible(const char* name, bool visible);
    void SetChildText(const char* name, const std::string& text);
    // Selects a frame the picture has; any other shows no picture rather than a stray one.
    void SetRewardFrame(int32_t frame);
    void SetPetFrame(uint32_t petType);
    // The frames the layout gave the picture, before any pet frame was added.
    uint32_t LayoutFrameCount();
    // The open button shown or not; the close button stands alone in the middle of the pair's
    // place while it is not.
    void ShowOpenButton(bool shown);

    Reward mReward;
    bool mActive = false;
    bool mBoxOpened = false;
    // Its close is under way: a second one would announce the close twice.
    bool mClosing = false;
    int32_t mLayoutFrames = -1;
    // The close button's point as the layout gave it, once read.
    bool mEnterPointKept = false;
    NPGUIUnitVec2 mEnterPoint;
    // The invitation line's lead-in as the layout gave it; a weekly-rank reward writes over it.
    bool mInviteLeadKept = false;
    std::string mInviteLeadKey;
    std::wstring mInviteLeadText;
};

} // namespace HalvornGame
