/*
 * Runs the intro comic from the request to show it to the report that it has ended. The show event
 * makes the component show its page, which then counts how long the comic has been in view and
 * waits for its animation to stop or for a late enough click. Both ways out meet in PlayEnd, which
 * has the owner post the end event. The playing flag, set on show and cleared there, keeps one
 * showing from reporting twice.
 */
#include "StartPlayComicGUIComp.h"

#include "EntityEvent.h"
#include "Event.h"
#include "NPGUIEvent.h"
#include "SceneObjectParts.h"
#include "r3aLog.h"

namespace HalvornGame {

const Zudad::RTTI StartPlayComicGUIComp::TYPE{"StartPlayComicGUIComp", &GameGUIComponent::TYPE};

StartPlayComicGUIComp::StartPlayComicGUIComp() : GameGUIComponent(kPanelType) {}

StartPlayComicGUIComp::~StartPlayComicGUIComp() = default;

const Zudad::RTTI* StartPlayComicGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* StartPlayComicGUIComp::Clone() const {
    return new StartPlayComicGUIComp();
}

void StartPlayComicGUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    if (event != nullptr && event->mCategory == EVENT_CATEGORY_ENTITY &&
        event->mId == EVENT_INTRO_COMIC_SHOW) {
        if (GetPage() == nullptr) {
            // The run waits for the comic's end before its runner comes: without a page it would
            // never come.
            r3aLog("StartPlayComicGUIComp: no comic page from %s; the intro ends at once",
                   StartPlayComicGUIImpl::kLayoutFile);
            ReqPlayEnd();
            return;
        }
        OnReqShow(event);
    }
}

void StartPlayComicGUIComp::ReqPlayEnd() {
    SceneObjectParts::PostToEntityManager(EVENT_INTRO_COMIC_ENDED, nullptr);
}

NP_IMPLEMENT_RTTI(StartPlayComicGUIImpl, ::StartPlayComicGUIDesgin)

StartPlayComicGUIImpl::~StartPlayComicGUIImpl() {
    ClearOwner();
}

NPGUIControl* StartPlayComicGUIImpl::GetComic() {
    return RecChildByName(kComicName);
}

void StartPlayComicGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    StartPlayComicGUIDesgin::OnLoadChildren(args);
    if (NPGUIControl* comic = GetComic()) {
        comic->Hide(false);
    }
}

void StartPlayComicGUIImpl::OnShow(NPGUIEventArgs& args) {
    StartPlayComicGUIDesgin::OnShow(args);
    mVisibleTime = 0.0f;
    mPlaying = true;
    if (NPGUIControl* comic = GetComic()) {
        // From its first key again, also when the last showing was cut short.
        comic->Hide(false);
        comic->SetShowAnimPlay();
    }
}

void StartPlayComicGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    StartPlayComicGUIDesgin::OnEventMouseClick(args);
    if (mPlaying && mVisibleTime >= kSkipAfter) {
        PlayEnd();
    }
}

void StartPlayComicGUIImpl::OnEventAnimStop(NPGUIEventArgs& args) {
    StartPlayComicGUIDesgin::OnEventAnimStop(args);
    // The null test matters: an absent sender would otherwise equal a comic the layout lacks and
    // end the page.
    if (mPlaying && args.sender != nullptr && args.sender == GetComic()) {
        PlayEnd();
    }
}

void StartPlayComicGUIImpl::UpdateSelf(float seconds) {
    StartPlayComicGUIDesgin::UpdateSelf(seconds);
    NPGUIControl* comic = GetComic();
    // Only time with the comic in view counts towards kSkipAfter: after two updates of 0.2 seconds
    // a click is still ignored, after a third it ends the comic.
    if (mPlaying && comic != nullptr && comic->GetVisible()) {
        mVisibleTime += seconds;
    }
}

void StartPlayComicGUIImpl::PlayEnd() {
    if (!mPlaying) {
        return;
    }
    // Cleared before the hiding below, so an animation stop raised by it could not end the comic a
    // second time.
    mPlaying = false;
    if (NPGUIControl* comic = GetComic()) {
        comic->Hide(false);
    }
    Hide(false);
    // Without an owner of this type the cast gives null, and the page hides but posts no end.
    if (auto* owner = dynamic_cast<StartPlayComicGUIComp*>(mOwner)) {
        owner->ReqPlayEnd();
    }
}

} // namespace HalvornGame

NPGUIWindow* StartPlayComicGUIDesgin::CreateInstance() {
    return LoadPage(kLayoutFile, &Create, "StartPlayComicGUIImpl");
}

NPGUIWindow* StartPlayComicGUIDesgin::Create() {
    return new HalvornGame::StartPlayComicGUIImpl();
}
