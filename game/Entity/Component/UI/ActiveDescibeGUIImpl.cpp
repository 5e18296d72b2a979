#include "ActiveDescibeGUIImpl.h"

#include <string>

#include "MainMenuGUIComp.h"
#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIProgressBar.h"
#include "ProfileManager.h"
#include "StrUtils.h"

NPGUIWindow* ActiveDescibeGUIDesign::Create() {
    return new HalvornGame::ActiveDescibeGUIImpl();
}

namespace HalvornGame {

NP_IMPLEMENT_RTTI(ActiveDescibeGUIImpl, ::ActiveDescibeGUIDesign)

ActiveDescibeGUIImpl::~ActiveDescibeGUIImpl() {
    ClearOwner();
}

void ActiveDescibeGUIImpl::OnShow(NPGUIEventArgs& args) {
    ActiveDescibeGUIDesign::OnShow(args);
    RefreshActiveInfo();
}

void ActiveDescibeGUIImpl::RefreshActiveInfo() {
    if (ProfileManager::self == nullptr) {
        return;
    }
    const PlayerData& player = ProfileManager::self->GetPlayerData();
    ShowProgress(player.GetActivePoints(), player.GetActiveThreshold(), player.GetActiveRewardState());
}

void ActiveDescibeGUIImpl::ShowProgress(uint32_t points, int32_t threshold, uint32_t rewardState) {
    // The threshold comes from the server; none (or a nonsense negative one) has no progress to
    // show, and must not divide.
    const uint32_t step = threshold > 0 ? static_cast<uint32_t>(threshold) : 0;
    const uint32_t progress = step > 0 ? points % step : 0;
    if (mCurActiveLab != nullptr) {
        // The sentence names the points a box costs: the same step the bar and its fraction count
        // in (the configuration's second activity value is not that step).
        mCurActiveLab->SetTextA(TextFormat::Format(StrUtils::GetLocalizetionString("TEXT_Active_Desc"),
                                                   kDescribeBytes, step, rewardState));
    }
    if (mPBActive != nullptr) {
        mPBActive->SetProgress(step > 0 ? static_cast<float>(progress) / static_cast<float>(step) : 0.0f);
    }
    if (mLabNum != nullptr) {
        mLabNum->SetTextA(std::to_string(progress) + "/" + std::to_string(step));
    }
}

void ActiveDescibeGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    ActiveDescibeGUIDesign::OnEventMouseClick(args);
    if (args.sender != nullptr && args.sender == mCancelBtn) {
        MainMenuGUIComp::HideActiveDescribe();
    }
}

} // namespace HalvornGame
