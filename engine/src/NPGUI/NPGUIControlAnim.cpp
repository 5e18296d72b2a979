// The control's animations: the six key-frame animations played on its move controller, the
// per-frame step and placement of its fire animations, and the layout forms of both.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "NPBinHelper.h"
#include "NPConfig.h"
#include "NPGUIActorRef.h"
#include "NPGUIControl.h"
#include "NPGUIDesktopHook.h"
#include "NPGUIEventHandler.h"
#include "NPGUIKey.h"
#include "NPXmlHelper.h"

namespace {

/// The layout key of each key-frame animation, in AnimKind order.
const std::string& AnimDataKey(NPGUIControl::AnimKind kind) {
    static const std::string* const kKeys[NPGUIControl::kAnimKindCount] = {
        &NPGUIKey::ShowAnimData, &NPGUIKey::HideAnimData, &NPGUIKey::DeadAnimData,
        &NPGUIKey::DownAnimData, &NPGUIKey::RiseAnimData, &NPGUIKey::UserAnimData,
    };
    return *kKeys[kind];
}

/// Has the desktop delete the control after the current update. Without a desktop nothing could
/// delete it safely (an animation ends inside the control's own update), so it stays.
void PostDelete(NPGUIControl* control) {
    if (const NPGUIDesktopHook* hook = NPGUIDesktopHook::Get()) {
        hook->postGUIMsg(control, NPGUIDesktopHook::kMsgDelete);
    }
}

std::unique_ptr<NPGUIEventHandler> Bind(NPGUIControl* control,
                                        void (NPGUIControl::*method)(NPGUIEventArgs&)) {
    if (method == nullptr) {
        return nullptr;
    }
    return std::make_unique<NPGUIEventHandlerMem<NPGUIControl>>(control, method);
}

/// Points a handler that control made before at method, in place; false when handler is none or
/// another's. A handler left with no method calls nothing, as no handler would: the run's pages
/// alternate their show and hide animations all run long, and a new handler each time would cost
/// an allocation. A handler running now may be rebound: its call has already been made.
bool Rebind(NPGUIEventHandler* handler, NPGUIControl* control,
            void (NPGUIControl::*method)(NPGUIEventArgs&)) {
    auto* bound = dynamic_cast<NPGUIEventHandlerMem<NPGUIControl>*>(handler);
    if (bound == nullptr || bound->GetObject() != control) {
        return false;
    }
    bound->Bind(control, method);
    return true;
}

} // namespace

// ---- Key-frame animations ------------------------------------------------------------------

bool NPGUIControl::PlayKeyAnim(AnimKind kind, AnimHandler onPlay, AnimHandler onStop) {
    const NPGUIActorKeyData& data = mAnimData[kind];
    if (!data.HasKeys()) {
        return false;
    }
    // What Clear would do, keeping this control's own handlers (the running one among them) and
    // rebinding them: a looping show starts itself again from its own stop handler, pass after
    // pass, and pages alternate show and hide. SetActorKeyVec replaces every key list and flag
    // Clear would reset.
    mMoveCtrl->Reset();
    if (mMoveCtrl->GetLoopHandler() != nullptr) {
        mMoveCtrl->SetLoopHandler(nullptr);
    }
    mMoveCtrl->SetActorKeyVec(data);
    if (!Rebind(mMoveCtrl->GetPlayHandler(), this, onPlay)) {
        mMoveCtrl->SetPlayHandler(Bind(this, onPlay));
    }
    if (!Rebind(mMoveCtrl->GetStopHandler(), this, onStop)) {
        mMoveCtrl->SetStopHandler(Bind(this, onStop));
    }
    mMoveCtrl->SetPlay(true);
    return true;
}

void NPGUIControl::PrepareKeyAnims() {
    if (!mMoveCtrl) {
        return;
    }
    bool any = false;
    for (const NPGUIActorKeyData& data : mAnimData) {
        if (data.HasKeys()) {
            any = true;
            mMoveCtrl->ReserveKeys(data);
        }
    }
    if (!any) {
        return;
    }
    // Handlers with no method call nothing, as no handler would; PlayKeyAnim rebinds them.
    if (mMoveCtrl->GetPlayHandler() == nullptr) {
        mMoveCtrl->SetPlayHandler(std::make_unique<NPGUIEventHandlerMem<NPGUIControl>>(this, nullptr));
    }
    if (mMoveCtrl->GetStopHandler() == nullptr) {
        mMoveCtrl->SetStopHandler(std::make_unique<NPGUIEventHandlerMem<NPGUIControl>>(this, nullptr));
    }
}

void NPGUIControl::StopKeyAnim() {
    if (!mMoveCtrl) {
        return;
    }
    mMoveCtrl->ClearKeys();
    if (!Rebind(mMoveCtrl->GetPlayHandler(), this, nullptr)) {
        mMoveCtrl->SetPlayHandler(nullptr);
    }
    if (!Rebind(mMoveCtrl->GetStopHandler(), this, nullptr)) {
        mMoveCtrl->SetStopHandler(nullptr);
    }
}

void NPGUIControl::SetShowAnimPlay() {
    if (!PlayKeyAnim(kShowAnim, &NPGUIControl::OnPlayShowAnim, &NPGUIControl::OnStopShowAnim)) {
        Show(true);
    }
}

void NPGUIControl::SetHideAnimPlay() {
    if (!PlayKeyAnim(kHideAnim, nullptr, &NPGUIControl::OnStopHideAnim)) {
        Hide(true);
    }
}

void NPGUIControl::SetDeadAnimPlay() {
    if (!PlayKeyAnim(kDeadAnim, nullptr, &NPGUIControl::OnStopDeadAnim)) {
        PostDelete(this);
    }
}

void NPGUIControl::SetDownAnimPlay() {
    PlayKeyAnim(kDownAnim, nullptr, nullptr);
}

void NPGUIControl::SetRiseAnimPlay() {
    PlayKeyAnim(kRiseAnim, nullptr, nullptr);
}

void NPGUIControl::SetUserAnimPlay() {
    PlayKeyAnim(kUserAnim, nullptr, nullptr);
}

void NPGUIControl::OnPlayShowAnim(NPGUIEventArgs& args) {
    (void)args;
    Show(true);
}

void NPGUIControl::OnStopShowAnim(NPGUIEventArgs& args) {
    (void)args;
    NPGUIAnimationEventArgs stopArgs(this, nullptr, NPGUIEventType::Show);
    HandleEvent(NPGUIEventType::AnimStop, stopArgs);
}

void NPGUIControl::OnStopHideAnim(NPGUIEventArgs& args) {
    (void)args;
    Hide(true);
    NPGUIAnimationEventArgs stopArgs(this, nullptr, NPGUIEventType::Hide);
    HandleEvent(NPGUIEventType::AnimStop, stopArgs);
}

void NPGUIControl::OnStopDeadAnim(NPGUIEventArgs& args) {
    (void)args;
    // Not SetDeadAnimPlay: with key frames that would play the dead animation again, for ever.
    PostDelete(this);
}

// ---- Per frame -----------------------------------------------------------------------------

void NPGUIControl::UpdateAnims(float seconds) {
    mMoveCtrl->Update(seconds);
    // Handlers may change the list; walk by index and drop an animation no longer in its place.
    for (size_t i = 0; i < mFireAnims.size(); ++i) {
        NPGUIActorRef* anim = mFireAnims[i];
        if (!anim->mPlaying) {
            continue;
        }
        anim->Update(seconds);
        NPGUIAnimationEventArgs args(this, anim, anim->GetFireEvent());
        if (anim->WasPlayOver()) {
            OnAnimStop(args);
            if (i >= mFireAnims.size() || mFireAnims[i] != anim) {
                continue;
            }
        }
        if (!anim->mEvents.empty()) {
            OnAnimFire(args);
        }
    }
}

void NPGUIControl::RenderAnim() {
    if (mFireAnims.empty()) {
        return;
    }
    const NPVector2& p = GetRenderRealPTAbs();
    // Without adapting the adapter scale is never computed and stays (0, 0), which would shrink
    // every animation to nothing: an axis without a usable factor is drawn unscaled.
    const auto factor = [](float f) { return f > 0.0f && std::isfinite(f) ? f : 1.0f; };
    NPVector2 s(factor(NPConfig::mAdapterScale.x), factor(NPConfig::mAdapterScale.y));
    // A control that does not scale its size per axis keeps its shape: both axes the smaller.
    if (!mAcceptSZLS) {
        s.x = s.y = std::min(s.x, s.y);
    }
    const bool scaled = s.x != 1.0f || s.y != 1.0f;
    for (NPGUIActorRef* anim : mFireAnims) {
        if (!anim->mPlaying) {
            continue;
        }
        anim->SetFilter(scaled ? 1 : 0);
        anim->SetWorldTrans(NPVector3(p.x, p.y, 0.0f));
        anim->SetWorldScale(NPVector3(s.x, s.y, 1.0f));
        anim->Render();
    }
}

// ---- Layout forms --------------------------------------------------------------------------

void NPGUIControl::LoadXmlAnimData(TiXmlNode* element) {
    for (int k = 0; k < kAnimKindCount; ++k) {
        NPXmlHelper::ImportValue(element, AnimDataKey(static_cast<AnimKind>(k)).c_str(), mAnimData[k]);
    }
    PrepareKeyAnims();
}

void NPGUIControl::SaveXmlAnimData(TiXmlNode* element) const {
    for (int k = 0; k < kAnimKindCount; ++k) {
        NPXmlHelper::ExportValue(element, AnimDataKey(static_cast<AnimKind>(k)).c_str(), mAnimData[k]);
    }
}

bool NPGUIControl::LoadBinAnimData(NPStream* stream) {
    bool ok = true;
    for (NPGUIActorKeyData& data : mAnimData) {
        ok = NPBinHelper::ImportValue(stream, data) && ok;
    }
    PrepareKeyAnims();
    return ok;
}

bool NPGUIControl::SaveBinAnimData(NPStream* stream) const {
    bool ok = true;
    for (const NPGUIActorKeyData& data : mAnimData) {
        ok = NPBinHelper::ExportValue(stream, data) && ok;
    }
    return ok;
}

void NPGUIControl::LoadXmlFireAnimList(TiXmlNode* element) {
    TiXmlElement* list = NPXmlHelper::ImportValue(element, NPGUIKey::FireAnimList.c_str());
    if (list == nullptr) {
        return;
    }
    for (TiXmlElement* item = list->FirstChildElement(); item != nullptr; item = item->NextSiblingElement()) {
        auto* anim = new NPGUIActorRef();
        anim->LoadXml(item);
        AddFireAnim(anim);
    }
}

void NPGUIControl::SaveXmlFireAnimList(TiXmlNode* element) const {
    if (mFireAnims.empty()) {
        return;
    }
    TiXmlElement* list = NPXmlHelper::ExportValue(element, NPGUIKey::FireAnimList.c_str());
    for (const NPGUIActorRef* anim : mFireAnims) {
        anim->SaveXml(NPXmlHelper::ExportValue(list, NPGUIKey::FireAnim.c_str()));
    }
}

bool NPGUIControl::LoadBinFireAnimList(NPStream* stream) {
    uint32_t count = 0;
    if (!NPBinHelper::ImportValue(stream, count)) {
        return false;
    }
    // Every animation takes bytes of the stream, so a forged count ends with the stream.
    for (uint32_t i = 0; i < count; ++i) {
        auto anim = std::make_unique<NPGUIActorRef>();
        if (!anim->LoadBin(stream)) {
            return false;
        }
        AddFireAnim(anim.release());
    }
    return true;
}

bool NPGUIControl::SaveBinFireAnimList(NPStream* stream) const {
    bool ok = NPBinHelper::ExportValue(stream, static_cast<uint32_t>(mFireAnims.size()));
    for (const NPGUIActorRef* anim : mFireAnims) {
        ok = anim->SaveBin(stream) && ok;
    }
    return ok;
}

void NPGUIControl::CloningAnimProperty(const NPGUIControl& source) {
    if (&source == this) {
        return;
    }
    std::copy(std::begin(source.mAnimData), std::end(source.mAnimData), std::begin(mAnimData));
    DelFireAnimList();
    for (const NPGUIActorRef* anim : source.mFireAnims) {
        AddFireAnim(anim->CloneRef());
    }
}
