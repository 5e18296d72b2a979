#include "ProfileGUIImpl.h"

#include <string>

#include "GameData.h"
#include "NPGUILabel.h"
#include "ProfileGUIComp.h"
#include "ProfileManager.h"
#include "RunPageBuilder.h"

namespace HalvornGame {

namespace {

void SetNumber(NPGUILabel* label, uint32_t value, const char* unit = "") {
    if (label != nullptr) {
        label->SetTextA(std::to_string(value) + unit);
    }
}

} // namespace

NP_IMPLEMENT_RTTI(ProfileGUIImpl, ::ProfileGUIDesign)

ProfileGUIImpl::~ProfileGUIImpl() {
    ClearOwner();
}

void ProfileGUIImpl::BindControls() {
    mDistance = NPDynamicCast<NPGUILabel>(RecChildByName("ResultDistance"));
    mScore = NPDynamicCast<NPGUILabel>(RecChildByName("ResultScore"));
    mFinalScore = NPDynamicCast<NPGUILabel>(RecChildByName("ResultFinalScore"));
    mCoins = NPDynamicCast<NPGUILabel>(RecChildByName("ResultCoins"));
}

ProfileGUIComp* ProfileGUIImpl::Owner() const {
    return dynamic_cast<ProfileGUIComp*>(mOwner);
}

void ProfileGUIImpl::RefreshResult() {
    if (ProfileManager::self == nullptr) {
        return;
    }
    const GameData& data = ProfileManager::self->GetGameData();
    SetNumber(mDistance, data.distance, " m");
    SetNumber(mScore, data.curScore);
    SetNumber(mFinalScore, data.finalScore);
    SetNumber(mCoins, data.coinBonusTotal);
}

void ProfileGUIImpl::ReqPlayAgain() {
    Hide(false);
    if (ProfileGUIComp* owner = Owner()) {
        owner->PlayAgain();
    }
}

void ProfileGUIImpl::ReqContinue() {
    Hide(false);
    if (ProfileGUIComp* owner = Owner()) {
        owner->Continue();
    }
}

void ProfileGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    ProfileGUIDesign::OnEventButtonClick(args);
    if (args.sender == nullptr) {
        return;
    }
    const std::string& name = args.sender->GetName();
    if (name == "AgainButton") {
        ReqPlayAgain();
    } else if (name == "ContinueButton") {
        ReqContinue();
    }
}

} // namespace HalvornGame

NPGUIWindow* ProfileGUIDesign::CreateInstance() {
    return HalvornGame::BuildRunPage<HalvornGame::ProfileGUIImpl>(kLayoutFile);
}

NPGUIWindow* ProfileGUIDesign::Create() {
    return new HalvornGame::ProfileGUIImpl();
}
