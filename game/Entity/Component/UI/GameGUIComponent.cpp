/*
 * Ties a component to one page for as long as the component lives. Finalising fetches the page by
 * its type, attaches this component as its owner and hides it; events then show, hide or turn it,
 * and destruction detaches it and removes it from PanelCenter. The requests go to virtual
 * handlers, so a derived component can replace one and keep the rest. The page pointer stays null
 * when the lookup or the cast fails.
 */
#include "GameGUIComponent.h"

#include "Event.h"
#include "GameGUIWinInterface.h"
#include "NPGUIWindow.h"
#include "ResManager.h"
#include "RotateGUIInterface.h"

namespace HalvornGame {

const Zudad::RTTI GameGUIComponent::TYPE("GameGUIComponent", &Zudad::GUIComponent::TYPE);

void GameGUIComponent::OnEvent(Zudad::Event* event) {
    Zudad::GUIComponent::OnEvent(event);
    if (event == nullptr) {
        return;
    }
    switch (event->mId) {
        case kEventReqShow:
            OnReqShow(event);
            break;
        case kEventReqHide:
            OnReqHide(event);
            break;
        case kEventReqRotateQuit:
            OnReqRotateQuit(event);
            break;
        default:
            break;
    }
}

const Zudad::RTTI* GameGUIComponent::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* GameGUIComponent::Clone() const {
    return new GameGUIComponent();
}

void GameGUIComponent::OnFinalize() {
    Zudad::GUIComponent::OnFinalize();
    NPGUIWindow* window =
        PanelCenter::self != nullptr ? PanelCenter::self->GetPanel(mPanelType, true) : nullptr;
    mPage = NPDynamicCast<GameGUIWinInterface>(window);
    if (mPage == nullptr) {
        return;
    }
    mPage->Attach(this);
    mPage->Hide(false);
}

void GameGUIComponent::OnDestroy() {
    Zudad::GUIComponent::OnDestroy();
    if (mPage != nullptr) {
        // The owner is detached before the page hides, so whatever the hide sets off runs on a
        // page already cut loose from this component.
        mPage->Detach();
        mPage->Hide(false);
        mPage = nullptr;
    }
    if (PanelCenter::self != nullptr) {
        PanelCenter::self->DelPanel(mPanelType);
    }
}

void GameGUIComponent::OnReqShow(Zudad::Event* /*event*/) {
    if (mPage == nullptr || mPage->GetVisible()) {
        return;
    }
    mPage->BringToFront();
    mPage->Show(true);
}

void GameGUIComponent::OnReqHide(Zudad::Event* /*event*/) {
    ReleaseMenuFiles();
    if (mPage != nullptr && mPage->GetVisible()) {
        mPage->Hide(true);
    }
}

void GameGUIComponent::ReleaseMenuFiles() {
    if (ResManager::self != nullptr) {
        // GetRTTI is virtual, so a derived component that overrides it releases the textures under
        // its own class name, not the base's.
        ResManager::self->ReqReleaseMenuFiles(GetRTTI()->GetName());
    }
}

void GameGUIComponent::ShowPageAnimated() {
    if (mPage != nullptr) {
        mPage->BringToFront();
        mPage->SetShowAnimPlay();
    }
}

void GameGUIComponent::OnReqRotateQuit(Zudad::Event* /*event*/) {
    // The cast doubles as the test for a rotating page: another kind of page gives null and the
    // request ends here.
    auto* rotating = NPDynamicCast<RotateGUIInterface>(mPage);
    if (rotating != nullptr && rotating->GetVisible()) {
        rotating->ReqPanelQuit();
    }
}

} // namespace HalvornGame
