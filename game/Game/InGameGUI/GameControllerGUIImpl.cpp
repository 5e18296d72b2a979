#include "GameControllerGUIImpl.h"

#include <cmath>
#include <string>

#include "EntityEvent.h"
#include "GameControllerGUIComp.h"
#include "NPGUILabel.h"
#include "RunEventPost.h"
#include "RunPageBuilder.h"

namespace HalvornGame {

namespace {

constexpr int32_t kEventResumeSound = 93;

} // namespace

NP_IMPLEMENT_RTTI(GameControllerGUIImpl, GameGUIWinInterface)

NPGUIWindow* GameControllerGUIImpl::CreateInstance() {
    return BuildRunPage<GameControllerGUIImpl>(kLayoutFile);
}

void GameControllerGUIImpl::BindControls() {
    mCountLabel = NPDynamicCast<NPGUILabel>(RecChildByName("CountDown"));
    mButtons = RecChildByName("PauseButtons");
    if (mCountLabel != nullptr) {
        mCountLabel->SetVisible(false);
    }
}

GameControllerGUIComp* GameControllerGUIImpl::Owner() const {
    return dynamic_cast<GameControllerGUIComp*>(mOwner);
}

void GameControllerGUIImpl::ShowButtons(bool shown) {
    if (mButtons != nullptr) {
        mButtons->SetVisible(shown);
    }
}

void GameControllerGUIImpl::OnEventShow(NPGUIEventArgs& args) {
    GameGUIWinInterface::OnEventShow(args);
    if (args.sender == this) {
        mCountLeft = 0.0f;
        ShowButtons(true);
        if (mCountLabel != nullptr) {
            mCountLabel->SetVisible(false);
        }
    }
}

void GameControllerGUIImpl::ReqResume() {
    if (IsCountingDown()) {
        return;
    }
    PostToAudioManager(EVENT_CATEGORY_ENTITY, kEventResumeSound);
    mCountLeft = kCountStepSeconds * static_cast<float>(kCountSteps);
    ShowButtons(false);
    if (mCountLabel != nullptr) {
        mCountLabel->SetTextA(std::to_string(kCountSteps));
        mCountLabel->SetVisible(true);
    }
}

void GameControllerGUIImpl::ReqRetry() {
    Hide(false);
    if (GameControllerGUIComp* owner = Owner()) {
        owner->RetryGame();
    }
}

void GameControllerGUIImpl::ReqQuit() {
    Hide(false);
    if (GameControllerGUIComp* owner = Owner()) {
        owner->QuitGame();
    }
}

void GameControllerGUIImpl::UpdateSelf(float seconds) {
    GameGUIWinInterface::UpdateSelf(seconds);
    if (!IsCountingDown()) {
        return;
    }
    mCountLeft -= seconds;
    if (mCountLeft > 0.0f) {
        if (mCountLabel != nullptr) {
            mCountLabel->SetTextA(
                std::to_string(static_cast<int>(std::ceil(mCountLeft / kCountStepSeconds))));
        }
        return;
    }
    mCountLeft = 0.0f;
    if (mCountLabel != nullptr) {
        mCountLabel->SetVisible(false);
    }
    Hide(false);
    if (GameControllerGUIComp* owner = Owner()) {
        owner->ResumeGame();
    }
}

void GameControllerGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    GameGUIWinInterface::OnEventButtonClick(args);
    if (args.sender == nullptr || IsCountingDown()) {
        return;
    }
    const std::string& name = args.sender->GetName();
    if (name == "ResumeButton") {
        ReqResume();
    } else if (name == "RetryButton") {
        ReqRetry();
    } else if (name == "QuitButton") {
        ReqQuit();
    }
}

} // namespace HalvornGame
