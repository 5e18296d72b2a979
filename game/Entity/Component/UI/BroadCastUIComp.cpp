/*
 * Steps the player through the waiting login notices, one page at a time. A show request and the
 * closing of a notice both end in ShowNextNotice, which either fills the page or, with nothing
 * left, ends the queue and posts the done event. The notice model is the only state: its count
 * decides which way each step goes. Destroying the component also takes down the marquee strip.
 */
#include "BroadCastUIComp.h"

#include "BroadCastGUIImpl.h"
#include "EntityEvent.h"
#include "MainMenuGUIComp.h"
#include "MarqueeGUIComp.h"
#include "NetworkOpManager.h"
#include "NoticeModel.h"
#include "RunEventPost.h"

namespace HalvornGame {

const Zudad::RTTI BroadCastUIComp::TYPE("BroadCastUIComp", &GameGUIComponent::TYPE);

BroadCastUIComp::BroadCastUIComp() : GameGUIComponent(kPanelType) {}

BroadCastUIComp::~BroadCastUIComp() = default;

const Zudad::RTTI* BroadCastUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* BroadCastUIComp::Clone() const {
    return new BroadCastUIComp();
}

void BroadCastUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
}

void BroadCastUIComp::OnFinalize() {
    GameGUIComponent::OnFinalize();
    // Kept once here; while it is null, ShowNextNotice goes straight to the done event.
    mNoticeModel = NoticeModel::self;
}

void BroadCastUIComp::OnDestroy() {
    GameGUIComponent::OnDestroy();
    if (PanelCenter::self == nullptr) {
        return;
    }
    NPGUIWindow* strip = PanelCenter::self->GetPanel(kMarqueePanelType, true);
    if (strip == nullptr) {
        return;
    }
    strip->Hide(false);
    // The strip's owner must not reach the window once it is on its way out.
    if (auto* page = NPDynamicCast<GameGUIWinInterface>(strip)) {
        // A page owned by a component of another type fails this cast and is not told; the panel
        // is deleted either way.
        if (auto* owner = dynamic_cast<MarqueeGUIComp*>(page->GetOwner())) {
            owner->ReleasePage();
        }
    }
    PanelCenter::self->DelPanel(kMarqueePanelType);
}

void BroadCastUIComp::OnReqShow(Zudad::Event* event) {
    GameGUIComponent::OnReqShow(event);
    ShowNextNotice();
}

void BroadCastUIComp::ShowNextNotice() {
    if (mNoticeModel != nullptr && mNoticeModel->GetLoginNoticeCount() > 0) {
        auto* page = NPDynamicCast<BroadCastGUIImpl>(mPage);
        if (page != nullptr) {
            page->SetMode(BroadCastGUIImpl::kModeLogin);
            page->BringToFront();
            page->ShowNotice(&mNoticeModel->GetLastLoginNotice());
        }
        // As long as the model counts a notice, the done event is held back.
        return;
    }
    MainMenuGUIComp::HideQueueUI();
    PostToGUIManager(EVENT_CATEGORY_ENTITY, kEventNoticesDone);
}

void BroadCastUIComp::OnCloseNotice() {
    if (mNoticeModel != nullptr && mNoticeModel->GetLoginNoticeCount() > 0) {
        // This refers into the model, so the report has to read it before the removal below.
        const NoticeData& shown = mNoticeModel->GetLastLoginNotice();
        if (NetworkOpManager::self != nullptr) {
            NetworkOpManager::self->SetNoticeDisplayed(shown.id, static_cast<uint32_t>(shown.type));
        }
        mNoticeModel->RemoveOverdueLoginNotice();
    }
    ShowNextNotice();
}

} // namespace HalvornGame
