#pragma once

#include <string>

#include "ComboGUIDesign.h"
#include "GameGUIComponent.h"
#include "GameGUIWinInterface.h"
#include "Reward.h"

class NPGUIControl;

namespace HalvornGame {

// Owner of the treasure box page: after an online run with a combo reward it shows the box on the
// results' show request; in reward mode it shows the rewards of the activity (10/259), invitation
// (10/260) and weekly-rank (10/406) replies.
class ComboGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 22;
    // The weekly-rank page's reward for the box.
    static constexpr int32_t kEventWeekRankReward = 406;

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
    // Only after an online login and with a combo reward kept; otherwise the page stays hidden.
    void OnReqShow(Zudad::Event* event) override;

    bool IsActive() const { return mActive; }

private:
    void ShowReward(const Reward* reward);

    bool mActive = false;
};

// The treasure box page ("Layout/TreasureBox_new_3.npLayout"). Settle mode shows the run's combo
// count on a closed box and, once opened, the combo reward; reward mode shows a closed treasure
// box that opens on the reward's picture, name and amount. The close button hides the page and
// posts 10/407.
class ComboGUIImpl : public ::ComboGUIDesign {
public:
    NP_DECLARE_RTTI

    ~ComboGUIImpl() override;

    // The box closed.
    static constexpr int32_t kEventBoxClosed = 407;
    // The opening sound, and gold arriving.
    static constexpr int32_t kEventOpenSound = 330;
    static constexpr int32_t kEventGoldChanged = 313;
    // Frames of the reward picture past the four combo kinds.
    static constexpr int32_t kFrameGold = 4;
    static constexpr int32_t kFrameWings = 5;
    static constexpr int32_t kFrameMount = 6;

    void HandleEvent(uint32_t type, NPGUIEventArgs& args) override;

    // Reward mode (true) or settle mode.
    void SetActiveWnd(bool active) { mActive = active; }
    // The reward the next showing presents.
    void SetActiveReward(const Reward& reward) { mReward = reward; }

    bool IsActiveWnd() const { return mActive; }
    bool IsBoxOpened() const { return mBoxOpened; }
    const Reward& GetReward() const { return mReward; }

    // The two parts of the box: its closed face and its content.
    void OpenComboBox();
    void OpenRewardBox();

private:
    void OnShown();
    void InitSettleBox();
    void InitRewardBox();
    void OnOpenClicked();
    void Close();
    NPGUIControl* Child(const char* name);
    void SetChildVisible(const char* name, bool visible);
    void SetChildText(const char* name, const std::string& text);
    void SetRewardFrame(int32_t frame);

    Reward mReward;
    bool mActive = false;
    bool mBoxOpened = false;
};

} // namespace HalvornGame
