#include "MarqueeGUIComp.h"

#include "EntityEvent.h"
#include "Event.h"
#include "HallGUIComp.h"
#include "MarqueeGUIImpl.h"
#include "NetworkOpManager.h"
#include "NoticeModel.h"
#include "PanelCenter.h"
#include "RunEventPost.h"

namespace HalvornGame {

const Zudad::RTTI MarqueeGUIComp::TYPE("MarqueeGUIComp", &GameGUIComponent::TYPE);

MarqueeGUIComp::MarqueeGUIComp() : GameGUIComponent(kPanelType), mNoticeModel(NoticeModel::self) {}

MarqueeGUIComp::~MarqueeGUIComp() = default;

const Zudad::RTTI* MarqueeGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* MarqueeGUIComp::Clone() const {
    return new MarqueeGUIComp();
}

void MarqueeGUIComp::OnFinalize() {
    GameGUIComponent::OnFinalize();
    PanelType type = mPanelType;
    PostToEntityManager(EVENT_CATEGORY_ENTITY, kEventRegisterExclude, &type);
}

void MarqueeGUIComp::FollowHall(bool hallShown) {
    auto* strip =
        PanelCenter::self != nullptr ? NPDynamicCast<MarqueeGUIImpl>(PanelCenter::self->GetPanel(kPanelType, false))
                                     : nullptr;
    if (strip == nullptr || !strip->IsRunning()) {
        return;
    }
    if (hallShown != strip->GetVisible()) {
        if (hallShown) {
            // The hall coming back is raised over the pages: the strip goes over it again.
            strip->Show(false);
            strip->BringToFront();
        } else {
            strip->Hide(false);
        }
    }
}

void MarqueeGUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY || event->mId != kEventShowMarquee) {
        return;
    }
    if (!mShowing) {
        // Raised first: with no notice to show, ShowNextMarquee clears it again, so that
        // notices received later are shown at the next request.
        mShowing = true;
        ShowNextMarquee();
    }
}

void MarqueeGUIComp::ShowNextMarquee() {
    auto* strip = NPDynamicCast<MarqueeGUIImpl>(mPage);
    if (mNoticeModel != nullptr && mNoticeModel->GetMaqueeNoticeCount() > 0) {
        if (strip != nullptr) {
            strip->BringToFront();
            strip->ShowNotice(&mNoticeModel->GetLastMaqueeNotice());
            // A request that comes while a page covers the hall (a notice finished late, the
            // next notice after a pass) must not put the strip over that page: it waits hidden
            // until the hall is back.
            NPGUIWindow* hall = PanelCenter::self != nullptr
                                    ? PanelCenter::self->GetPanel(HallGUIComp::kPanelType, false)
                                    : nullptr;
            if (hall != nullptr && !hall->GetVisible()) {
                strip->Hide(false);
            }
        }
        return;
    }
    if (strip != nullptr) {
        strip->Stop();
    }
    mShowing = false;
}

void MarqueeGUIComp::OnCloseMarquee() {
    if (mNoticeModel != nullptr && mNoticeModel->GetMaqueeNoticeCount() > 0) {
        const NoticeData& shown = mNoticeModel->GetLastMaqueeNotice();
        if (NetworkOpManager::self != nullptr) {
            NetworkOpManager::self->SetNoticeDisplayed(shown.id, static_cast<uint32_t>(shown.type));
        }
        mNoticeModel->RemoveOverdueMaqueeNotice();
    }
    ShowNextMarquee();
}

void MarqueeGUIComp::ReleasePage() {
    if (mPage != nullptr) {
        mPage->Detach();
        mPage = nullptr;
    }
}

} // namespace HalvornGame
