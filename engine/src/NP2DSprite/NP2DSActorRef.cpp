/*
 * Plays a layered key animation. Update turns seconds into a millisecond clock and the clock into
 * a frame time, then CalTempFrameRef brings one owned key per layer to that time. Lead layers hand
 * their world values to the node, Collect gathers what the keys crossed in this step fire, and
 * PlaySound plays the gathered names at once. SubRender draws those same keys under the node's
 * final matrix and moves the sparks on by the step Update stored. The per-layer lists share one
 * index, so Synch has to follow a change of actor.
 */
#include "NP2DSActorRef.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "HostNumbers.h"
#include "NP2DSActor.h"
#include "NP2DSActorFile.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSFrame.h"
#include "NP2DSFrameRef.h"
#include "NP2DSLayer.h"
#include "NPAudioManager.h"
#include "NPConfig.h"
#include "NPMathWrap.h"
#include "NPParticleSFX.h"
#include "NPSFXManagerNew.h"

NP_IMPLEMENT_RTTI(NP2DSActorRef, NP2DSTransRef)

namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;

// A frame length of 0 would divide by zero; the shortest frame is one millisecond.
uint16_t ValidDuration(uint16_t milliseconds) {
    return milliseconds == 0 ? 1 : milliseconds;
}

// Whole milliseconds of a step, fractions dropped; a negative or non-finite step counts as none.
uint32_t StepMilliseconds(float seconds) {
    // A step of 0.0167 s counts as 16 ms; the remaining 0.7 ms is not carried into the next step.
    return host::SaturatedInteger<uint32_t>(seconds * 1000.0f);
}

// The lead layer whose values the node carries would otherwise be placed and tinted twice: once
// by the node and once by its own key. While one of these lives, the key applies neither its world
// level nor its colour; the values come back when it ends.
class LeadCarried {
public:
    explicit LeadCarried(NP2DSFrameRef* key) : mKey(key) {
        if (mKey == nullptr) {
            return;
        }
        // The values are saved before the key is neutralised, since the destructor has no other
        // source to restore them from.
        mFlips = mKey->GetWorldFlips();
        mAngle = mKey->GetWorldAngle();
        mScale = mKey->GetWorldScale();
        mTrans = mKey->GetWorldTrans();
        mColor = mKey->GetBColor();
        Put(0, 0.0f, NPVector3(1.0f, 1.0f, 1.0f), NPVector3(0.0f, 0.0f, 0.0f), NPColor::White);
    }
    ~LeadCarried() {
        if (mKey != nullptr) {
            Put(mFlips, mAngle, mScale, mTrans, mColor);
        }
    }
    // A copy would write the saved values back a second time when it ended.
    LeadCarried(const LeadCarried&) = delete;
    LeadCarried& operator=(const LeadCarried&) = delete;

private:
    void Put(uint8_t flips, float angle, const NPVector3& scale, const NPVector3& trans,
             const NPColor& color) {
        // Only a real change marks the world level dirty.
        if (mKey->GetWorldFlips() != flips) {
            mKey->SetWorldFlips(flips);
        }
        if (mKey->GetWorldAngle() != angle) {
            mKey->SetWorldAngle(angle);
        }
        if (!(mKey->GetWorldScale() == scale)) {
            mKey->SetWorldScale(scale);
        }
        if (!(mKey->GetWorldTrans() == trans)) {
            mKey->SetWorldTrans(trans);
        }
        mKey->SetBColor(color);
    }

    // Not owned. Null when no lead layer is carried, and then both constructor and destructor
    // leave everything alone.
    NP2DSFrameRef* mKey;
    uint8_t mFlips = 0;
    float mAngle = 0.0f;
    NPVector3 mScale;
    NPVector3 mTrans;
    NPColor mColor;
};

} // namespace

// With both ids at none there is no actor to set up, so no Synch is needed here. The configured
// frame length is read once, so a later change of the setting does not reach an existing player.
NP2DSActorRef::NP2DSActorRef(NP2DSAssetFile* file)
    : NP2DSTransRef(file), mActorFileID(kNone), mActorID(kNone),
      mFrameDuration(ValidDuration(NPConfig::mActionTime)) {}

NP2DSActorRef::NP2DSActorRef(uint32_t actorFileID, uint32_t actorID, NP2DSAssetFile* file)
    : NP2DSTransRef(file), mActorFileID(actorFileID), mActorID(actorID),
      mFrameDuration(ValidDuration(NPConfig::mActionTime)) {
    // Called from a constructor, this runs this class's Synch even when a derived class overrides
    // it.
    Synch();
}

NP2DSActorRef::~NP2DSActorRef() = default;

void NP2DSActorRef::SetFrameDuration(uint16_t milliseconds) {
    mFrameDuration = ValidDuration(milliseconds);
}

NP2DSActor* NP2DSActorRef::GetActor() const {
    // The actor is looked up on each call instead of being kept as a pointer, so callers must
    // expect null at any time, also after the registry has been shut down.
    if (mActorFileID == kNone || mActorID == kNone || NP2DSActorFileMgr::sInstance == nullptr) {
        return nullptr;
    }
    NP2DSActorFile* file = NP2DSActorFileMgr::sInstance->GetFile(mActorFileID);
    return file != nullptr ? file->GetActor(mActorID) : nullptr;
}

NP2DSFrameRef* NP2DSActorRef::GetFrameRef(uint32_t layer) const {
    return layer < mCurKeys.size() ? mCurKeys[layer].get() : nullptr;
}

NPParticleSFX* NP2DSActorRef::GetSpark(uint32_t index) const {
    return index < mSparks.size() ? mSparks[index].get() : nullptr;
}

void NP2DSActorRef::SetActor(uint32_t actorFileID, uint32_t actorID) {
    // Returning early keeps the sparks and the placement of a running animation when the same
    // actor is set again.
    if (actorFileID == mActorFileID && actorID == mActorID) {
        return;
    }
    mActorFileID = actorFileID;
    mActorID = actorID;
    // Synch looks the actor up through the two ids, so they must be stored first. The frame time
    // is unchanged, so the new keys are taken at the old position.
    Synch();
    mSparks.clear();
    // A lead layer of the former actor may have left its placement and tint on the node; without
    // this reset the new actor would inherit them.
    SetLocalScale(NPVector3(1.0f, 1.0f, 1.0f));
    SetLocalAngle(0.0f);
    SetLocalTrans(NPVector3(0.0f, 0.0f, 0.0f));
    mBColor = NPColor::White;
}

void NP2DSActorRef::Reset() {
    // With the clock back at 0 the next playing update opens its window there, so keys at time 0
    // fire again. The current keys are not recopied here and show their old state until they are
    // next brought to the frame time.
    mFrameTime = 0;
    mPrevClock = 0;
    mClock = 0;
    for (auto& spark : mSparks) {
        spark->Finish(true);
    }
}

bool NP2DSActorRef::WasPlayOver() const {
    const NP2DSActor* actor = GetActor();
    // Update leaves the frame time past the total when a non-looping actor ends, which makes this
    // true. A node stopped by its caller exactly at the total counts as well.
    return actor != nullptr && !mPlaying && mFrameTime >= actor->GetTimeTotal();
}

void NP2DSActorRef::Clone(const NPObjectRef* source) {
    NP2DSTransRef::Clone(source);
    const NP2DSActorRef* other = NPDynamicCast<NP2DSActorRef>(source);
    // A source of another class has given its transform part by now; there is no actor to take
    // from it.
    if (other == nullptr || other == this) {
        return;
    }
    mActorFileID = other->mActorFileID;
    mActorID = other->mActorID;
    mFrameDuration = other->mFrameDuration;
    // The copied keys are taken at this node's own frame time, not at the source's.
    Synch();
}

void NP2DSActorRef::Synch() {
    const NP2DSActor* actor = GetActor();
    const uint32_t count = actor != nullptr ? actor->GetLayerCount() : 0;
    while (mCurKeys.size() < count) {
        mLayerVisible.push_back(true);
        mLayerNoOutline.push_back(0);
        if (mSpareKeys.empty()) {
            mCurKeys.push_back(std::make_unique<NP2DSFrameRef>(nullptr));
        } else {
            // Reusing a spare node avoids an allocation; its old content does not matter because
            // the forced copy below replaces it.
            mCurKeys.push_back(std::move(mSpareKeys.back()));
            mSpareKeys.pop_back();
        }
    }
    // Surplus entries go from the front, so the flags of the remaining layers move forward.
    while (mCurKeys.size() > count) {
        // Going from 5 layers to 3 removes entries 0 and 1, so the flags of the old layer 2 now
        // apply to layer 0. The nodes are kept as spares for a later, larger actor.
        mSpareKeys.push_back(std::move(mCurKeys.front()));
        mCurKeys.erase(mCurKeys.begin());
        if (!mLayerVisible.empty()) {
            mLayerVisible.erase(mLayerVisible.begin());
        }
        if (!mLayerNoOutline.empty()) {
            mLayerNoOutline.erase(mLayerNoOutline.begin());
        }
    }
    // Callers may have resized the public flag lists; every layer keeps one entry of each.
    mLayerVisible.resize(mCurKeys.size(), true);
    mLayerNoOutline.resize(mCurKeys.size(), 0);
    // The node carries no lead values of the keys copied now until the next playing update.
    mLeadLayer = kNone;
    for (uint32_t i = 0; i < count; ++i) {
        // The copy is forced because a reused node may match the new key in time and frame ids and
        // still differ in its other values.
        CalTempFrameRef(i, true);
    }
}

void NP2DSActorRef::ReserveFor(uint32_t actorFileID, uint32_t actorID) {
    NP2DSActorFile* file = NP2DSActorFileMgr::sInstance != nullptr && actorFileID != kNone
                               ? NP2DSActorFileMgr::sInstance->GetFile(actorFileID)
                               : nullptr;
    const NP2DSActor* actor = file != nullptr && actorID != kNone ? file->GetActor(actorID) : nullptr;
    if (actor == nullptr) {
        return;
    }
    const uint32_t layers = actor->GetLayerCount();
    // One maximum over all layers is enough, because a spare node can end up serving whichever
    // layer Synch gives it to.
    uint32_t images = 0;
    for (uint32_t i = 0; i < layers; ++i) {
        const NP2DSLayer* keys = actor->GetLayerAt(i);
        for (uint32_t k = 0; keys != nullptr && k < keys->GetKeyCount(); ++k) {
            const NP2DSFrame* frame = keys->GetKey(k)->GetFrame();
            images = std::max(images, frame != nullptr ? frame->GetImageRefCount() : 0u);
        }
    }
    mLayerVisible.reserve(layers);
    mLayerNoOutline.reserve(layers);
    mCurKeys.reserve(layers);
    mSpareKeys.reserve(layers);
    // Current and spare nodes count together, since a later Synch keeps the former and draws on
    // the latter. With 2 current and 1 spare, an actor of 5 layers adds 2 more.
    while (mCurKeys.size() + mSpareKeys.size() < layers) {
        mSpareKeys.push_back(std::make_unique<NP2DSFrameRef>(nullptr));
    }
    for (auto* list : {&mCurKeys, &mSpareKeys}) {
        for (const std::unique_ptr<NP2DSFrameRef>& key : *list) {
            key->ReserveImageRefs(images);
        }
    }
}

void NP2DSActorRef::GetCurNextFrameKey(uint32_t layer, NP2DSFrameRef*& current, NP2DSFrameRef*& next) const {
    current = nullptr;
    next = nullptr;
    const NP2DSActor* actor = GetActor();
    if (actor == nullptr || layer >= actor->GetLayerCount()) {
        return;
    }
    const NP2DSLayer* keys = actor->GetLayerAt(layer);
    NP2DSFrameRef* previous = nullptr;
    for (uint32_t k = 0; k < keys->GetKeyCount(); ++k) {
        NP2DSFrameRef* key = keys->GetKey(k);
        // The scan stops at the first later key, so it relies on keys sorted by time. A key
        // exactly at the frame time is already current: with keys at 0, 10 and 20, time 10 gives
        // 10 and 20, and time 25 gives 20 and null.
        if (key->GetTime() > mFrameTime) {
            current = previous;
            next = key;
            return;
        }
        previous = key;
    }
    current = previous;
}

void NP2DSActorRef::CalTempFrameRef(uint32_t layer, bool force) {
    if (layer >= mCurKeys.size()) {
        return;
    }
    NP2DSFrameRef* current = nullptr;
    NP2DSFrameRef* next = nullptr;
    GetCurNextFrameKey(layer, current, next);
    NP2DSFrameRef& node = *mCurKeys[layer];
    if (current == nullptr) {
        // Before the first key the layer has no frame to show, so whatever the node held from
        // earlier playback is taken away.
        node.SetFrame(NP2DSFrameRef::kNone, NP2DSFrameRef::kNone);
        return;
    }
    // Comparing the frame as well as the time: a layer that showed nothing before its first key
    // must show that key again when a loop comes back to it.
    if (force || current->GetTime() != node.GetTime() || current->GetFrameFileID() != node.GetFrameFileID() ||
        current->GetFrameID() != node.GetFrameID()) {
        node.Clone(current);
    }
    // Without a next key or smoothing, the copied values hold until the key changes.
    if (next == nullptr || !current->GetSmooth()) {
        return;
    }
    const int32_t done = static_cast<int32_t>(mFrameTime) - static_cast<int32_t>(current->GetTime());
    const int32_t span = static_cast<int32_t>(next->GetTime()) - static_cast<int32_t>(current->GetTime());
    // Keeps the division below from meeting a zero span.
    if (span <= 0) {
        return;
    }
    // With keys at 10 and 20 and a frame time of 13, t is 3 / 10 = 0.3. It starts at 0 on the
    // current key and stays below 1, because the next key lies after the frame time.
    const float t = static_cast<float>(done) / static_cast<float>(span);
    node.SetMorph(current, next, t);
    // Both ends of each blend come from the actor's own keys, never from the node's last result,
    // so repeated updates do not accumulate error.
    node.SetLocalScale(NPMathWrap::Lerp(current->GetLocalScale(), next->GetLocalScale(), t));
    node.SetLocalAngle(NPMathWrap::Lerp(current->GetLocalAngle(), next->GetLocalAngle(), t));
    node.SetLocalTrans(NPMathWrap::Lerp(current->GetLocalTrans(), next->GetLocalTrans(), t));
    node.SetWorldScale(NPMathWrap::Lerp(current->GetWorldScale(), next->GetWorldScale(), t));
    node.SetWorldAngle(NPMathWrap::Lerp(current->GetWorldAngle(), next->GetWorldAngle(), t));
    node.SetWorldTrans(NPMathWrap::Lerp(current->GetWorldTrans(), next->GetWorldTrans(), t));
    node.SetBColor(NPMathWrap::Lerp(current->GetBColor(), next->GetBColor(), t));
}

// Putting the key's world level on the node makes the other layers follow the lead, since they are
// drawn under the node's matrix. It replaces the local placement and colour a caller may have set,
// again on each playing update.
void NP2DSActorRef::ApplyLead(const NP2DSFrameRef& key) {
    SetLocalFlips(key.GetWorldFlips());
    SetLocalAngle(key.GetWorldAngle());
    SetLocalScale(key.GetWorldScale());
    SetLocalTrans(key.GetWorldTrans());
    mBColor = key.GetBColor();
}

void NP2DSActorRef::Update(float seconds) {
    NP2DSTransRef::Update(seconds);
    NP2DSActor* actor = GetActor();
    if (actor == nullptr) {
        return;
    }
    // Emptied before the playing test, so that a stopped node does not report the events of its
    // last step again.
    mEvents.clear();
    mSounds.clear();
    if (!mPlaying) {
        return;
    }
    mLastStep = seconds;
    mPrevClock = mClock;
    const uint32_t step = StepMilliseconds(seconds);
    // The test is written as a subtraction because the sum itself could wrap; the clock stops at
    // the largest value instead of jumping back to the start.
    mClock = step > std::numeric_limits<uint32_t>::max() - mClock ? std::numeric_limits<uint32_t>::max()
                                                                  : mClock + step;
    // At 33 ms per frame a clock of 250 gives frame time 7. Because the value is derived anew
    // here, one given to SetFrameTime lasts only until the next playing update; SetClock is what
    // moves playback.
    mFrameTime = static_cast<uint16_t>(mClock / mFrameDuration);

    // The actor is shared and its layer count may have changed since the last Synch, so the
    // smaller count bounds both lists.
    const uint32_t count = std::min(GetLayerCount(), actor->GetLayerCount());
    for (uint32_t i = 0; i < count; ++i) {
        CalTempFrameRef(i, false);
        // Hidden lead layers still drive the node; with several, the last one wins.
        if (actor->GetLayerAt(i)->GetLead()) {
            ApplyLead(*mCurKeys[i]);
            mLeadLayer = i;
        }
    }
    // Must run after the clock has advanced and before the loop handling below moves it, because
    // the window of crossed keys lies between the previous clock and this one.
    Collect();
    PlaySound();

    // The comparison is strict, so the frame at the total time itself still gets its full duration
    // before the end is handled.
    if (mFrameTime > actor->GetTimeTotal()) {
        // Read now, so that a change of the shared actor's flag counts from its next end.
        mPlaying = actor->GetLoop();
        if (mPlaying) {
            mFrameTime = actor->GetLoopStart();
            // The clock has to move along with the frame time, which is computed from it. A loop
            // start of 5 at 40 ms per frame gives 200 ms; whatever ran past the end is dropped,
            // and keys at the loop start fire in the next step.
            mClock = static_cast<uint32_t>(actor->GetLoopStart()) * mFrameDuration;
            mPrevClock = mClock;
        }
    }
}

void NP2DSActorRef::Collect() {
    const NP2DSActor* actor = GetActor();
    if (actor == nullptr) {
        return;
    }
    const uint32_t count = std::min(GetLayerCount(), actor->GetLayerCount());
    for (uint32_t i = 0; i < count; ++i) {
        if (!mLayerVisible[i]) {
            continue;
        }
        const NP2DSLayer* layer = actor->GetLayerAt(i);
        for (uint32_t k = 0; k < layer->GetKeyCount(); ++k) {
            const NP2DSFrameRef* key = layer->GetKey(k);
            const uint32_t start = static_cast<uint32_t>(mFrameDuration) * key->GetTime();
            // The window includes its start but not its end, so consecutive steps fire a key once.
            // At 40 ms per frame, a step from 80 to 120 fires the key at time 2 and leaves the one
            // at time 3 to the next step. A step of 0 ms fires nothing.
            if (!(mPrevClock <= start && start < mClock)) {
                continue;
            }
            if (!key->GetEvent().empty()) {
                mEvents.push_back(key->GetEvent());
            }
            if (!key->GetSound().empty()) {
                mSounds.push_back(key->GetSound());
            }
            const NPParticleSFX* spark = key->GetSpark();
            if (spark == nullptr) {
                continue;
            }
            // One playing copy per effect file, however many keys name it.
            NPParticleSFX* playing = nullptr;
            for (const auto& own : mSparks) {
                if (own->GetFileName() == spark->GetFileName()) {
                    playing = own.get();
                    break;
                }
            }
            if (playing == nullptr) {
                std::unique_ptr<NPParticleSFX> copy(spark->CreateInstance());
                // When no copy could be made, only the effect is skipped; the key's event and
                // sound are already listed.
                if (!copy) {
                    continue;
                }
                playing = copy.get();
                mSparks.push_back(std::move(copy));
            }
            // A copy that is still active is not restarted by another key naming it; a finished
            // one stays in the list and is started again here.
            if (!playing->IsActive()) {
                playing->Active();
            }
        }
    }
}

void NP2DSActorRef::PlaySound() {
    NPAudioManager* audio = NPAudioManager::sInstance;
    NPSFXManagerNew* effects = audio != nullptr ? audio->GetSFXManager() : nullptr;
    if (effects == nullptr) {
        return;
    }
    for (const std::string& name : mSounds) {
        // The name is handed over even while effects are switched off; only playing depends on the
        // switch.
        const int16_t entry = effects->AddSFX(name, 0);
        if (audio->GetSFXSwitch()) {
            effects->Play(entry, false);
        }
    }
}

void NP2DSActorRef::PlaySpark() {
    // Elements 12 to 14 of the final matrix hold its translation.
    const NPVector3 translation(mFinalMatrix[12], mFinalMatrix[13], mFinalMatrix[14]);
    for (auto& spark : mSparks) {
        // The transform keeps its matrix when a value is set unchanged.
        NPTransform& world = spark->GetWorldTransform();
        world.SetRotation(mFinalRotation);
        world.SetScale(mFinalScale);
        world.SetTranslation(translation);
        // Effects advance when drawn, not in Update, and by the step of the latest playing update.
        // They therefore go on moving after the animation itself has stopped.
        spark->Update(mLastStep);
        spark->Render();
    }
}

void NP2DSActorRef::SubRender(const NPMatrix4x4& matrix, const RParam& param) {
    // Computed before the actor test, so the node's final matrix is current even when there is
    // nothing to draw.
    CalFinalM(matrix);
    CalRParam(param);
    if (GetActor() == nullptr) {
        return;
    }
    const uint32_t count = GetLayerCount();
    // When no lead is carried, mLeadLayer is at its maximum, fails the comparison and gives null.
    // The guard lives until the function returns and so covers the outline passes as well as the
    // pictures.
    LeadCarried lead(mLeadLayer < count ? mCurKeys[mLeadLayer].get() : nullptr);
    if (DrawsOwnOutline(param)) {
        const RParam outline = OutlinePassParam();
        const float w = static_cast<float>(mRParam.mOLInfo.mOutlineWidth);
        // The outlines of all layers are drawn before the first picture, so one layer's outline
        // cannot cover another layer's picture.
        for (uint32_t i = 0; i < count; ++i) {
            if (!mLayerVisible[i] || mLayerNoOutline[i] != 0) {
                continue;
            }
            for (uint32_t k = 0; k < kOutlinePassCount; ++k) {
                mCurKeys[i]->SubRender(OutlinePassMatrix(k, w), outline);
            }
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (mLayerVisible[i]) {
            mCurKeys[i]->SubRender(mFinalMatrix, mRParam);
        }
    }
    PlaySpark();
}

bool NP2DSActorRef::WasPointInside(int32_t x, int32_t y) {
    const uint32_t count = GetLayerCount();
    LeadCarried lead(mLeadLayer < count ? mCurKeys[mLeadLayer].get() : nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        // The test uses the node's final matrix as last computed, normally by drawing. Each key's
        // own matrix is rebuilt from it, because the guard above has just changed the lead key.
        // The guard also restores that key on the early return.
        mCurKeys[i]->CalFinalM(mFinalMatrix);
        if (mCurKeys[i]->WasPointInside(x, y)) {
            return true;
        }
    }
    return false;
}

NPRect NP2DSActorRef::GetOrignBounding() {
    // Starts inverted, so that the first key's rectangle replaces it instead of being united with
    // it. Without layers this inverted rectangle is what the caller gets.
    NPRect result(std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(), 0, 0);
    const uint32_t count = GetLayerCount();
    LeadCarried lead(mLeadLayer < count ? mCurKeys[mLeadLayer].get() : nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        const NPRect r = mCurKeys[i]->GetWorldBounding();
        if (result.left < result.right && result.top < result.bottom) {
            // Rectangles (0, 0, 10, 10) and (5, -5, 20, 8) unite to (0, -5, 20, 10).
            result = NPRect(std::min(result.left, r.left), std::min(result.top, r.top),
                            std::max(result.right, r.right), std::max(result.bottom, r.bottom));
        } else {
            result = r;
        }
    }
    return result;
}
