#include "GameGUIWinInterface.h"

#include "GameStrDef.h"
#include "NPConfig.h"
#include "NPGUIControl.h"
#include "NPGUIDesktop.h"
#include "NPGUIEvent.h"
#include "NPGUITouchProc.h"
#include "PlayAudioMgr.h"
#include "r3aLog.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(GameGUIWinInterface, NPGUIWindow)

namespace {

// Layouts are drawn for the design screen; on a screen of another shape the design area fills it
// one way only. A page's root and its backdrops and masks (the root's children at its corner)
// that cover the whole design area stretch to the whole screen, the other controls keeping their
// places, so that no strip of the screen is left undrawn.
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

void FitPageRootToScreen(NPGUIWindow* page) {
    if (page == nullptr || !CoversDesignArea(*page)) {
        return;
    }
    StretchToScreen(*page);
    for (NPGUIControl* child : page->GetChildren()) {
        if (child != nullptr && CoversDesignArea(*child)) {
            StretchToScreen(*child);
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
