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
    if (event != nullptr && event->mCategory == EVENT_CATEGORY_ENTITY && event->mId == EVENT_INTRO_COMIC_SHOW) {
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

void StartPlayComicGUIImpl::HandleEvent(uint32_t type, NPGUIEventArgs& args) {
    StartPlayComicGUIDesgin::HandleEvent(type, args);
    switch (type) {
        case NPGUIEventType::Show:
            if (args.sender == this) {
                OnShown();
            }
            break;
        case NPGUIEventType::AnimStop: {
            // Only the end of the comic's own show animation ends the comic.
            const auto& anim = static_cast<const NPGUIAnimationEventArgs&>(args);
            if (mPlaying && args.sender != nullptr && args.sender == GetComic() && anim.anim == nullptr &&
                anim.eventType == NPGUIEventType::Show) {
                PlayEnd();
            }
            break;
        }
        case NPGUIEventType::MouseDown:
            if (mPlaying && mVisibleTime >= kSkipAfter) {
                PlayEnd();
            }
            break;
        default:
            break;
    }
}

void StartPlayComicGUIImpl::UpdateSelf(float seconds) {
    StartPlayComicGUIDesgin::UpdateSelf(seconds);
    NPGUIControl* comic = GetComic();
    if (mPlaying && comic != nullptr && comic->GetVisible()) {
        mVisibleTime += seconds;
    }
}

void StartPlayComicGUIImpl::OnShown() {
    mVisibleTime = 0.0f;
    mPlaying = true;
    if (NPGUIControl* comic = GetComic()) {
        comic->Hide(false);
        comic->SetShowAnimPlay();
    }
}

void StartPlayComicGUIImpl::PlayEnd() {
    if (!mPlaying) {
        return;
    }
    mPlaying = false;
    if (NPGUIControl* comic = GetComic()) {
        comic->Hide(false);
    }
    Hide(false);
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
