/*
 * Owns the debug start page and asks for a run by posting a menu event to the GUI manager. On a
 * full show under auto run it arms a delayed press that goes through the page, as a click would,
 * so the page's choices reach the profile first.
 */
#include "FuncDebugGUIComp.h"

#include "AutoRun.h"
#include "EntityEvent.h"
#include "FuncDebugGUIImpl.h"
#include "RunEventPost.h"

namespace HalvornGame {

const Zudad::RTTI FuncDebugGUIComp::TYPE("FuncDebugGUIComp", &GameGUIComponent::TYPE);

FuncDebugGUIComp::FuncDebugGUIComp() : GameGUIComponent(kPanelType) {}

FuncDebugGUIComp::~FuncDebugGUIComp() = default;

const Zudad::RTTI* FuncDebugGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* FuncDebugGUIComp::Clone() const {
    return new FuncDebugGUIComp();
}

void FuncDebugGUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
}

void FuncDebugGUIComp::OnReqShow(Zudad::Event* event) {
    GameGUIComponent::OnReqShow(event);
    if (AutoRunPress::IsFullShow(event)) {
        mAutoPress.Arm(AutoRun::kFirstPageDelay, [this] { PressStart(); });
    }
}

void FuncDebugGUIComp::StartGame() {
    PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_TRY_START_RUN);
}

void FuncDebugGUIComp::PressStart() {
    if (auto* page = NPDynamicCast<FuncDebugGUIImpl>(mPage)) {
        page->PressStartGame();
        return;
    }
    // Without a page of the expected class the run is still asked for, but with whatever the
    // profile already holds.
    StartGame();
}

} // namespace HalvornGame
