#include "GameGUIWinInterface.h"

#include <algorithm>

#include "GameStrDef.h"
#include "NPConfig.h"
#include "NPGUIControl.h"
#include "NPGUIDesktop.h"
#include "NPGUIEvent.h"
#include "NPGUIUnit.h"
#include "NPGUITouchProc.h"
#include "PlayAudioMgr.h"
#include "r3aLog.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(GameGUIWinInterface, NPGUIWindow)

namespace {

// Layouts are drawn for the design screen; on a screen of another shape the design area fits it
// one way only and is centred on it. A page's root and its backdrops and masks (the root's children
// at its corner) that cover the whole design area stretch to the whole screen, so that no strip of
// the screen is left undrawn; the root's other children, and pages smaller than the design area,
// move by the margin beside the design area, so that the page sits in the middle of the screen.
bool CoversDesignArea(const NPGUIControl& control) {
    const NPVector2 design = NPConfig::mOriDesktop;
    return !control.GetAcceptSZLS() && design.x > 0.0f && design.y > 0.0f &&
           control.GetRenderPT() == NPGUIUnitVec2::Zero &&
           control.GetRenderSZ() == NPGUIUnitVec2(design.x / design.y, 0.0f, 1.0f, 0.0f);
}

void StretchToScreen(NPGUIControl& control) {
    control.SetAcceptSZLS(true);
    control.SetRenderSZ(NPGUIUnitVec2::PositiveOne);
}

// The margin left and above the centred design area, in pixels; (0, 0) on the design's shape.
NPVector2 DesignAreaMargin() {
    const NPVector2 design = NPConfig::mOriDesktop;
    if (design.x <= 0.0f || design.y <= 0.0f) {
        return NPVector2::Zero;
    }
    const NPVector2 screen = NPGUIUnitVec2::GetReference(true);
    const float reference = NPGUIUnitVec2::GetReference(false).y;
    const float w = design.x / design.y * reference;
    const float h = reference;
    return NPVector2(std::max(0.0f, NPGUIUnit::Round((screen.x - w) * 0.5f)),
                     std::max(0.0f, NPGUIUnit::Round((screen.y - h) * 0.5f)));
}

void MoveBy(NPGUIControl& control, const NPVector2& margin) {
    control.SetViewOffset(-margin);
}

// A bar across the top of the design area (a top bar's backdrop): at its corner, as wide as the
// design area and less high.
bool SpansDesignTop(const NPGUIControl& control) {
    const NPVector2 design = NPConfig::mOriDesktop;
    const NPGUIUnitVec2& size = control.GetRenderSZ();
    return !control.GetAcceptSZLS() && !control.GetAcceptPTLS() && design.x > 0.0f && design.y > 0.0f &&
           control.GetRenderPT() == NPGUIUnitVec2::Zero && size.x == NPGUIUnit(design.x / design.y, 0.0f) &&
           size.y.scale < 1.0f;
}

// A bar across the top reaches the screen's sides and its top edge, its height grown by the margin
// above the design area, so that no strip of the page below shows beside or above it; what it
// holds moves into the centred design area.
void StretchBarToScreen(NPGUIControl& bar, const NPVector2& margin) {
    const float height = bar.GetRenderSZ().y.ToReal(NPGUIUnitVec2::GetReference(false).y);
    bar.SetAcceptSZLS(true);
    bar.SetRenderSZ(NPGUIUnitVec2(1.0f, 0.0f, 0.0f, height + margin.y));
    for (NPGUIControl* child : bar.GetChildren()) {
        if (child != nullptr && !child->GetAcceptPTLS()) {
            MoveBy(*child, margin);
        }
    }
}

// A control covering the design area stretches; of its children, those covering it too are fitted
// the same way, bars across its top reach the screen's edges, and the others move into the centred
// design area.
void FitToScreen(NPGUIControl& control, const NPVector2& margin) {
    StretchToScreen(control);
    for (NPGUIControl* child : control.GetChildren()) {
        if (child == nullptr) {
            continue;
        }
        if (CoversDesignArea(*child)) {
            FitToScreen(*child, margin);
        } else if (SpansDesignTop(*child)) {
            StretchBarToScreen(*child, margin);
        } else if (!child->GetAcceptPTLS()) {
            MoveBy(*child, margin);
        }
    }
}

// Whether a child of a page smaller than the design area covers the design area all the same,
// placed back by its parent's position (a backdrop that dims the screen round a dialog), at least
// as large as the design area.
bool CoversDesignAreaFrom(const NPGUIControl& child, const NPGUIUnitVec2& parentPosition) {
    const NPVector2 design = NPConfig::mOriDesktop;
    const NPGUIUnitVec2& at = child.GetRenderPT();
    return !child.GetAcceptSZLS() && !child.GetAcceptPTLS() && design.x > 0.0f && design.y > 0.0f &&
           at.x.scale == -parentPosition.x.scale && at.x.offset == -parentPosition.x.offset &&
           at.y.scale == -parentPosition.y.scale && at.y.offset == -parentPosition.y.offset &&
           child.GetRenderSZ().x.offset == 0.0f && child.GetRenderSZ().y.offset == 0.0f &&
           child.GetRenderSZ().x.scale >= design.x / design.y && child.GetRenderSZ().y.scale >= 1.0f;
}

void FitPageRootToScreen(NPGUIWindow* page) {
    if (page == nullptr) {
        return;
    }
    const NPVector2 margin = DesignAreaMargin();
    if (CoversDesignArea(*page)) {
        FitToScreen(*page, margin);
        return;
    }
    if (page->GetAcceptPTLS()) {
        return;
    }
    MoveBy(*page, margin);
    for (NPGUIControl* child : page->GetChildren()) {
        if (child != nullptr && CoversDesignAreaFrom(*child, page->GetRenderPT())) {
            // Back to the screen's corner, over the whole screen; what it holds stays on the page.
            child->SetViewOffset(margin);
            FitToScreen(*child, margin);
        }
    }
}

} // namespace

GameGUIWinInterface::GameGUIWinInterface() = default;

GameGUIWinInterface::~GameGUIWinInterface() {
    ClearOwner();
}

void GameGUIWinInterface::Attach(GameGUIComponent* owner) {
    mOwner = owner;
}

void GameGUIWinInterface::Detach() {
    mOwner = nullptr;
}

void GameGUIWinInterface::SetVisibleDirectly(bool visible) {
    SetVisible(visible);
}

int32_t GameGUIWinInterface::ClickSoundEvent(const NPGUIControl& sender) {
    const std::string& control = sender.GetControl();
    if (control == GameStrDef::NAME_NPGUIBUTTON) {
        return sender.GetUserText() == GameStrDef::BACK_USERDATA ? kBackClickSound : kButtonClickSound;
    }
    if (control == GameStrDef::NAME_NPGUILISTBOXADVITEM || control == GameStrDef::NAME_NPGUIRADIOBOX ||
        control == GameStrDef::NAME_NPGUITOGGLE || control == GameStrDef::NAME_NPGUISWITCH) {
        return kItemClickSound;
    }
    return -1;
}

void GameGUIWinInterface::OnEventMouseDown(NPGUIEventArgs& args) {
    if (args.sender == nullptr || PlayAudioMgr::self == nullptr) {
        return;
    }
    const int32_t sound = ClickSoundEvent(*args.sender);
    if (sound >= 0) {
        PlayAudioMgr::self->PlaySFX(sound, false);
    }
}

void GameGUIWinInterface::SetTouchInput(bool accept) {
    if (NPGUITouchProc::sInstance != nullptr) {
        NPGUITouchProc::sInstance->SetAcceptInput(accept);
    }
}

void GameGUIWinInterface::PlayPanelAnim(NPGUIControl* panel, bool show) {
    if (panel == nullptr) {
        return;
    }
    if (show) {
        panel->SetShowAnimPlay();
    } else {
        panel->SetHideAnimPlay();
    }
    SetTouchInput(false);
}

void GameGUIWinInterface::SetVisibleNow(NPGUIControl* control, bool visible) {
    if (control == nullptr) {
        return;
    }
    if (visible) {
        control->Show(false);
    } else {
        control->Hide(false);
    }
}

NPGUIWindow* GameGUIWinInterface::LoadPage(const char* layout, NPGUIWindow* (*create)(), const char* pageName) {
    NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
    NPGUIWindow* window = desktop != nullptr ? desktop->AddWindowFromFile(layout, create) : nullptr;
    if (window == nullptr) {
        r3aLog("%s: %s could not be loaded", pageName, layout);
    }
    FitPageRootToScreen(window);
    return window;
}

NPGUIWindow* GameGUIWinInterface::LoadOrBarePage(const char* layout, NPGUIWindow* (*create)()) {
    NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
    if (desktop == nullptr || create == nullptr) {
        return nullptr;
    }
    NPGUIWindow* page = desktop->AddWindowFromFile(layout, create);
    FitPageRootToScreen(page);
    if (page == nullptr) {
        page = create();
        if (page != nullptr) {
            if (auto* gamePage = NPDynamicCast<GameGUIWinInterface>(page)) {
                gamePage->mBare = true;
            }
            desktop->AddChild(page);
        }
    }
    return page;
}

} // namespace HalvornGame
