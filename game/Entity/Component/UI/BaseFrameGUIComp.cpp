/*
 * Connects the menu's events to the top bar page and to the other windows of the desktop. OnEvent
 * picks an action by event id, usually a refresh on the BaseFrameGUIImpl that Bar finds, while
 * OnUpdate drives the heart countdown. The exclude list filled by RegisterExcludeGUIImpl is what
 * HideOtherWindows consults, so a page must be registered before the first hide it is to survive.
 */
#include "BaseFrameGUIComp.h"

#include <algorithm>

#include "BaseFrameGUIImpl.h"
#include "EntityEvent.h"
#include "Event.h"
#include "MainMenuGUIComp.h"
#include "NPGUIEvent.h"
#include "NPGUIWindow.h"
#include "NPVector2.h"
#include "PlayerData.h"
#include "ProfileManager.h"
#include "RunEventPost.h"

namespace HalvornGame {

const Zudad::RTTI BaseFrameGUIComp::TYPE("BaseFrameGUIComp", &GameGUIComponent::TYPE);

BaseFrameGUIComp::BaseFrameGUIComp() : GameGUIComponent(kPanelType) {}

BaseFrameGUIComp::~BaseFrameGUIComp() = default;

const Zudad::RTTI* BaseFrameGUIComp::GetRTTI() const {
    return &TYPE;
}

// The exclude list is not carried over: a clone starts with none.
Zudad::Component* BaseFrameGUIComp::Clone() const {
    return new BaseFrameGUIComp();
}

// Cast anew at each call; null while there is no page or when the page is of another class.
BaseFrameGUIImpl* BaseFrameGUIComp::Bar() const {
    return NPDynamicCast<BaseFrameGUIImpl>(mPage);
}

bool BaseFrameGUIComp::IsBarVisible() const {
    return mPage != nullptr && mPage->GetVisible();
}

void BaseFrameGUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    if (event == nullptr) {
        return;
    }
    BaseFrameGUIImpl* bar = Bar();
    // The id alone decides what the payload is cast to, so a sender must pass what the case
    // expects: a PanelType for kEventRegisterExclude, a MenuDirectShowData for the page push and
    // pop.
    switch (event->mId) {
        case kEventHideOtherWindows:
            HideOtherWindows();
            break;
        case kEventRegisterExclude: {
            const auto* type = static_cast<const PanelType*>(event->mData);
            if (type != nullptr) {
                RegisterExcludeGUIImpl(*type);
            }
            break;
        }
        case kEventRunAccepted:
            GetHeartPosition();
            break;
        case kEventPagePushed:
            SetTopInfoVisible(event, false);
            break;
        case kEventPagePopped:
            SetTopInfoVisible(event, true);
            break;
        case kEventPurchaseReply:
            if (bar != nullptr && IsBarVisible()) {
                bar->RefreshCoinInfo();
                bar->RefreshCrystalInfo();
            }
            break;
        case kEventSwingChanged:
            if (bar != nullptr && IsBarVisible()) {
                bar->UpdateFreeSwingNum();
            }
            break;
        case kEventCoinChanged:
            if (bar != nullptr && IsBarVisible()) {
                bar->RefreshCoinInfo();
            }
            break;
        case kEventCrystalChanged:
            if (bar != nullptr && IsBarVisible()) {
                bar->RefreshCrystalInfo();
            }
            break;
        // From here on the bar is updated even while hidden, unlike the coin, crystal and swing
        // counts above.
        case kEventPvpPointChanged:
            if (bar != nullptr) {
                bar->UpdatePVPPoint();
            }
            break;
        case kEventShowPointMall:
        case kEventHidePointMall:
            if (bar != nullptr) {
                bar->ShowPointMall(event->mId == kEventShowPointMall);
            }
            break;
        case kEventBackgroundChanged:
            if (bar != nullptr) {
                bar->ShowBGPAnim();
            }
            break;
        default:
            break;
    }
}

void BaseFrameGUIComp::OnUpdate(float dt) {
    GameGUIComponent::OnUpdate(dt);
    if (ProfileManager::self != nullptr) {
        // Runs with or without a bar, and first, so that the countdown below reads the player data
        // after this step.
        ProfileManager::self->GetPlayerData().UpdateAutoSwing();
    }
    if (BaseFrameGUIImpl* bar = Bar()) {
        bar->UpdateFreeSwingCountdown();
    }
}

void BaseFrameGUIComp::OnReqShow(Zudad::Event* event) {
    GameGUIComponent::OnReqShow(event);
    // The menu binds its pages before it shows the bar; the entries follow what it bound.
    if (BaseFrameGUIImpl* bar = Bar()) {
        bar->RefreshButtonsEnabled();
    }
}

void BaseFrameGUIComp::RegisterExcludeGUIImpl(PanelType type) {
    if (PanelCenter::self == nullptr) {
        return;
    }
    NPGUIWindow* window = PanelCenter::self->GetPanel(type, false);
    // A second registration of the same window adds nothing.
    if (window != nullptr && !WasExcludeGUIImpl(window)) {
        m_ExcludeGUIImplVec.push_back(window);
    }
}

bool BaseFrameGUIComp::WasExcludeGUIImpl(const NPGUIWindow* window) const {
    return window != nullptr && std::find(m_ExcludeGUIImplVec.begin(), m_ExcludeGUIImplVec.end(), window) !=
                                    m_ExcludeGUIImplVec.end();
}

void BaseFrameGUIComp::GetHeartPosition() {
    BaseFrameGUIImpl* bar = Bar();
    if (bar == nullptr) {
        return;
    }
    NPVector2 point = bar->GetHeartPosition();
    // The payload is the address of a local: a receiver must copy the point, not keep the pointer.
    PostToEntityManager(EVENT_CATEGORY_ENTITY, kEventHeartPosition, &point);
}

void BaseFrameGUIComp::SetTopInfoVisible(Zudad::Event* event, bool visible) {
    const auto* data = event != nullptr ? static_cast<const MenuDirectShowData*>(event->mData) : nullptr;
    BaseFrameGUIImpl* bar = Bar();
    // Ignored unless the bar is visible and the payload names the options page, so other pages
    // leave the upper panel alone.
    if (bar == nullptr || !IsBarVisible() || data == nullptr || data->page != MENU_DIRECT_OPTION) {
        return;
    }
    bar->SetTopInfoVisible(visible);
}

void BaseFrameGUIComp::HideOtherWindows() {
    if (mPage == nullptr || mPage->GetParent() == nullptr) {
        return;
    }
    // A hide handler may add or remove windows of the desktop: walk a copy of its list.
    const NPGUIControl::ChildList windows = mPage->GetParent()->GetChildren();
    for (NPGUIControl* child : windows) {
        auto* window = NPDynamicCast<NPGUIWindow>(child);
        if (window == nullptr || window == mPage || WasExcludeGUIImpl(window) || !window->GetVisible()) {
            continue;
        }
        // The flag goes first, so the hide handler already finds the window invisible. Windows
        // hidden before were skipped above, so their handlers do not run again.
        window->SetVisible(false);
        NPGUIEventArgs args(window);
        window->OnHide(args);
    }
}

} // namespace HalvornGame
