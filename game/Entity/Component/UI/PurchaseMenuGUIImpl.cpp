#include "PurchaseMenuGUIImpl.h"

#include "AutoRun.h"
#include "EntityEvent.h"
#include "GUIUtils.h"
#include "Game.h"
#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "PopupGUI.h"
#include "RunEventPost.h"
#include "StrUtils.h"
#include "WorldLoader.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(PurchaseMenuGUIImpl, ::PurchaseMenuGUIDesign)

PurchaseMenuGUIImpl::~PurchaseMenuGUIImpl() {
    ClearOwner();
}

void PurchaseMenuGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    PurchaseMenuGUIDesign::OnLoadChildren(args);
    SetVisibleNow(mPicHeart, false);
    mPointBuy = std::make_unique<PointBuyUITemplate>(this, false);
}

void PurchaseMenuGUIImpl::OnShow(NPGUIEventArgs& args) {
    PurchaseMenuGUIDesign::OnShow(args);
    mHeartFlying = false;
    SetVisibleNow(mPicHeart, false);
    mAutoPress.Arm(AutoRun::kPreparationDelay, [] { RequestRun(); });
}

void PurchaseMenuGUIImpl::OnHide(NPGUIEventArgs& args) {
    PurchaseMenuGUIDesign::OnHide(args);
    mAutoPress.Disarm();
}

void PurchaseMenuGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    PurchaseMenuGUIDesign::OnEventButtonClick(args);
    if (args.sender == nullptr || (mPointBuy != nullptr && mPointBuy->OnEventButtonClick(args))) {
        return;
    }
    if (args.sender == mBtnStart) {
        mAutoPress.Disarm();
        RequestRun();
    } else if (args.sender == mBtnBack) {
        mAutoPress.Disarm();
        PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_ROTATE_QUIT);
    } else if (args.sender == mBtnPoints) {
        // A player choosing packs is not about to start: the unattended start waits for the next show.
        mAutoPress.Disarm();
        ShowPointPacks();
    }
}

void PurchaseMenuGUIImpl::RequestRun() {
    PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_TRY_START_RUN);
}

NPVector2 PurchaseMenuGUIImpl::HeartTarget() const {
    if (mBtnStart == nullptr || mPicHeart == nullptr) {
        return mHeartFrom;
    }
    const NPVector2 button = GUIUtils::GetAbsRenderRealPT(mBtnStart);
    const NPVector2 buttonSize = mBtnStart->GetRenderRealSZ();
    const NPVector2 heartSize = mPicHeart->GetRenderRealSZ();
    return NPVector2(button.x + (buttonSize.x - heartSize.x) * 0.5f,
                     button.y + (buttonSize.y - heartSize.y) * 0.5f);
}

void PurchaseMenuGUIImpl::PlaceHeart(const NPVector2& screenPoint) {
    if (mPicHeart == nullptr) {
        return;
    }
    const NPVector2 parent = mPicHeart->GetParent() != nullptr
                                 ? GUIUtils::GetAbsRenderRealPT(mPicHeart->GetParent())
                                 : NPVector2(0, 0);
    mPicHeart->SetRenderRealX(screenPoint.x - parent.x);
    mPicHeart->SetRenderRealY(screenPoint.y - parent.y);
}

void PurchaseMenuGUIImpl::StartHeartAct(const NPVector2& from) {
    mHeartFrom = from;
    mHeartTo = HeartTarget();
    mHeartSeconds = 0.0f;
    mHeartFlying = true;
    PlaceHeart(mHeartFrom);
    SetVisibleNow(mPicHeart, true);
    if (mPicHeart != nullptr) {
        mPicHeart->BringToFront();
    }
}

void PurchaseMenuGUIImpl::UpdateHeartAct(float dt) {
    if (!mHeartFlying) {
        return;
    }
    mHeartSeconds += dt;
    const float t = mHeartSeconds >= kHeartFlightSeconds ? 1.0f : mHeartSeconds / kHeartFlightSeconds;
    PlaceHeart(NPVector2(mHeartFrom.x + (mHeartTo.x - mHeartFrom.x) * t,
                         mHeartFrom.y + (mHeartTo.y - mHeartFrom.y) * t));
    if (t < 1.0f) {
        return;
    }
    mHeartFlying = false;
    SetVisibleNow(mPicHeart, false);
    WorldLoader* loader = Game::self != nullptr ? Game::self->GetWorldLoader() : nullptr;
    if (loader != nullptr) {
        loader->Load(LOAD_GAME, true);
    }
}

void PurchaseMenuGUIImpl::SetLuckyCharm(int32_t count, bool animate) {
    if (mLabLuckyCharm == nullptr) {
        return;
    }
    mLabLuckyCharm->SetTextA(StrUtils::GetLocalizetionStringWithArgs("TEXT_Prepare_Lucky_Charm", count));
    if (animate) {
        mLabLuckyCharm->SetShowAnimPlay();
    }
}

void PurchaseMenuGUIImpl::ShowPointPacks() {
    if (mPointBuy != nullptr) {
        mPointBuy->Init();
    }
}

void PurchaseMenuGUIImpl::ReqPurchasePointSuccess(uint32_t /*itemId*/) {
    if (mPointBuy != nullptr && mPointBuy->IsVisible()) {
        mPointBuy->Init();
    }
}

void PurchaseMenuGUIImpl::ReceiveTaskFail() {
    PopupGUI::ShowMessage(StrUtils::GetLocalizetionString("TEXT_Server_Logic_Error"));
}

} // namespace HalvornGame

NPGUIWindow* PurchaseMenuGUIDesign::Create() {
    return new HalvornGame::PurchaseMenuGUIImpl();
}
