/*
 * Runs one particle source: its timing, spawning, ageing and motion, and the loading and saving of
 * its settings. Active builds the pool on demand and starts a cycle; Update then ages and moves
 * the live particles before it spawns new ones, so a new particle first moves on a later frame.
 * Modules fill in a particle at birth and change it or its acceleration on ticks. The front
 * mLiveCount entries of mIndices name the live records, which spawning, killing, updating and
 * rendering all rely on. With a child prototype, records carry child effects that follow their
 * particles.
 */
#include "NPParticleCommonSRC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "NPMathWrap.h"
#include "NPParticleEventObserver.h"
#include "NPParticleMOD.h"
#include "NPParticleSFX.h"
#include "NPParticleSubSFX.h"
#include "NPQuaternion.h"
#include "NPStringUtil.h"
#include "NPVector3.h"
#include "NPXmlHelper.h"
#include "r3aLog.h"

const NPRTTI NPParticleCommonSRC::sRTTI("NPParticleCommonSRC", nullptr);

namespace {

// A source with a child effect holds one copy of it per record, each with its own pools: the
// product of the two pool sizes is what a file can make us allocate.
constexpr uint64_t kMaxChildRecords = 262144;

// Adds up in 64 bits so that large pools cannot wrap the sum before LoadFromXML compares it with
// the limit.
uint64_t TotalPoolSize(const NPParticleSFX& effect) {
    uint64_t total = 0;
    for (uint32_t i = 0; i < effect.GetSourceCount(); ++i) {
        total += effect.GetSource(i)->GetMaxAmount();
    }
    return total;
}

} // namespace

NPParticleCommonSRC::NPParticleCommonSRC() = default;

// The records' child effects go first, then the prototype they were made from, and that one only
// if this source loaded it itself.
NPParticleCommonSRC::~NPParticleCommonSRC() {
    DeleteParticles();
    if (mOwnsChildProto) {
        delete mChildProto;
    }
}

float NPParticleCommonSRC::RandomUnit() {
    return static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
}

// The factors are listed from the lowest byte of an ARGB value upwards: blue, green, red, alpha.
// Fractions are cut off, so an alpha of 255 with a factor of 0.5 gives 127.5 and is stored as 127.
uint32_t NPParticleCommonSRC::MultiplyColor(uint32_t argb, float r, float g, float b, float a) {
    const float factors[4] = {b, g, r, a};
    uint32_t out = 0;
    for (uint32_t c = 0; c < 4; ++c) {
        const float channel = static_cast<float>((argb >> (c * 8)) & 0xFFu) * 0.003921569f;
        float packed = channel * factors[c] * 255.0f;
        // Products outside 0..1 (factors above one) would spill into the next channel; NaN is 0.
        packed = packed > 0.0f ? std::min(packed, 255.0f) : 0.0f;
        out |= static_cast<uint32_t>(packed) << (c * 8);
    }
    return out;
}

// Rotation 0 faces -y. Velocity (1, 0) gives 90 degrees, and (-1, 0) gives -90 because the arc
// cosine alone cannot tell left from right. A particle at rest keeps the rotation it has.
void NPParticleCommonSRC::ComputeParticleDirUp(NPCommonParticle* particle) {
    const NPVector2& v = particle->velocity;
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (!(length > 0.0f)) {
        return;
    }
    float degrees = NPMathWrap::ACos(-v.y / length) * (180.0f / NPMathWrap::PI);
    if (v.x < 0.0f) {
        degrees = -degrees;
    }
    particle->rotation = degrees;
}

bool NPParticleCommonSRC::InSubEffect() const {
    return mEffect != nullptr && NPDynamicCast<NPParticleSubSFX>(mEffect) != nullptr;
}

// Live particles and the pool are dropped first, since the records hold instances made from the
// old prototype; the next Active builds them again. The new prototype counts as not owned, so a
// caller that hands over ownership must set mOwnsChildProto after this call. Passing the current
// prototype changes nothing, ownership included.
void NPParticleCommonSRC::SetChildPrototype(NPParticleSubSFX* proto) {
    if (proto == mChildProto) {
        return;
    }
    Finish(true);
    DeleteParticles();
    if (mOwnsChildProto) {
        delete mChildProto;
    }
    mChildProto = proto;
    mOwnsChildProto = false;
}

// ---- life cycle ----

void NPParticleCommonSRC::Active() {
    // A source without room for particles stays inactive.
    if (mMaxAmount == 0) {
        return;
    }
    Finish(true);
    // An existing pool is reused, so a restart or a repeated cycle allocates nothing here.
    if (mRecords.empty()) {
        DeleteParticles();
        CreateParticles();
        InvalidGraphics();
    }
    mCycle = 1;
    mElapsed = 0.0f;
    mAccumulator = 0.0f;
    mFirstUpdate = true;
    mBurstPending = true;
    // Modules that keep state between births start afresh with the cycle.
    for (const std::unique_ptr<NPParticleMOD>& module : mModules) {
        module->Reset();
    }
    mFinishing = false;
    mEnded = false;
    mActive = true;
}

// An immediate finish drops the live particles at once. Otherwise just the flag is set: Update
// stops spawning, lets the living ones run out and then turns the source inactive.
void NPParticleCommonSRC::Finish(bool immediate) {
    if (immediate) {
        mLiveCount = 0;
        mActive = false;
    } else {
        mFinishing = true;
    }
}

// Starting and stopping once leaves the pool and its child effects built, so a later Active need
// not create them.
void NPParticleCommonSRC::Prefetch() {
    Active();
    Finish(true);
    for (NPCommonParticle* record : mRecords) {
        if (record->childFx != nullptr) {
            record->childFx->Prefetch();
        }
    }
}

// Draws the child effects of live particles; records without one are passed over.
void NPParticleCommonSRC::Render() {
    for (uint32_t i = 0; i < mLiveCount; ++i) {
        NPCommonParticle* particle = mRecords[mIndices[i]];
        if (particle->childFx != nullptr) {
            particle->childFx->Render();
        }
    }
}

void NPParticleCommonSRC::Update() {
    if (!mActive) {
        return;
    }
    const float frameTime = mEffect != nullptr ? mEffect->GetFrameTime() : 0.0f;
    // The first update after Active counts no time, so a frame that began before the start neither
    // uses up the delay nor adds to the spawn time.
    mDeltaTime = mFirstUpdate ? 0.0f : frameTime * mTimeScale;
    mFirstUpdate = false;
    mElapsed += mDeltaTime;

    const float delay = mCycle == 1 ? mInitDelayTime : mLoopDelayTime;
    if (mElapsed < delay) {
        return;
    }
    PrepUpdate();
    UpdateParticle(mDeltaTime);

    // Elapsed time includes the delay: with a delay of 1 and a duration of 3 the cycle ends at 4.
    // A duration of 0 or less sets no end. Particles still alive hold the source in this branch,
    // without spawning, until the last is gone.
    if (mDuration > 0.0f && mElapsed >= delay + mDuration) {
        if (mLiveCount > 0) {
            mEnded = true;
            return;
        }
        // Active sets mCycle back to 1, so the count is kept here and put back afterwards.
        const uint32_t cycle = mCycle;
        if (!mFinishing && (mRepeatTimes == 0 || cycle < mRepeatTimes)) {
            Active();
            // RepeatTimes 0 repeats without end, and 2 merely marks a later cycle so that
            // LoopDelayTime applies. With RepeatTimes 3 the cycles run 1, 2, 3 and then stop, as 3
            // < 3 fails.
            mCycle = mRepeatTimes == 0 ? 2 : cycle + 1;
            // The next cycle waits its LoopDelayTime like every later one, so its burst is not
            // spawned on the frame the previous cycle ended.
            return;
        }
        mActive = false;
        return;
    }

    if (!mFinishing && !mEnded) {
        SpawnParticles(mDeltaTime);
    } else if (mLiveCount == 0) {
        mActive = false;
    }
}

// ---- pool ----

void NPParticleCommonSRC::AllocateRecords(uint32_t count, std::vector<NPCommonParticle*>& out) {
    // One array backs the pool and out receives pointers into it, so they are valid only until
    // FreeRecords.
    mCommonPool.reset(new NPCommonParticle[count]);
    out.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        out[i] = &mCommonPool[i];
    }
}

void NPParticleCommonSRC::FreeRecords() {
    mCommonPool.reset();
}

void NPParticleCommonSRC::CreateParticles() {
    const uint32_t count = std::min(mMaxAmount, kMaxAmountLimit);
    AllocateRecords(count, mRecords);
    mIndices.resize(count);
    // mIndices stays a permutation of the record numbers: entries before mLiveCount are live, the
    // rest are free. Spawning and killing move that border or swap entries and never move a
    // record.
    for (uint32_t i = 0; i < count; ++i) {
        mIndices[i] = i;
    }
    mLiveCount = 0;
    if (mChildProto != nullptr) {
        // Child effects are made here, one attempt per record, and are reused by later particles
        // in the same record. Users of childFx test for null.
        for (NPCommonParticle* record : mRecords) {
            record->childFx = NPDynamicCast<NPParticleSubSFX>(mChildProto->CreateInstance());
        }
    }
}

void NPParticleCommonSRC::DeleteParticles() {
    // The child effects have to go while the records that point to them still exist; FreeRecords
    // comes last.
    for (NPCommonParticle* record : mRecords) {
        delete record->childFx;
        record->childFx = nullptr;
    }
    mRecords.clear();
    mIndices.clear();
    mLiveCount = 0;
    FreeRecords();
}

// Swaps the dead entry with the last live one instead of shifting the rest. With 5 live, killing 1
// swaps entries 1 and 4 and leaves 4 live, so slot 1 now holds another particle and the order is
// not kept.
void NPParticleCommonSRC::Kill(uint32_t i) {
    if (i >= mLiveCount) {
        return;
    }
    const uint32_t last = mLiveCount - 1;
    std::swap(mIndices[i], mIndices[last]);
    mLiveCount = last;
}

// A changed size throws the pool away, and a running source starts over from its first cycle.
// Setting 0 on a running source leaves it stopped, because Active then returns at once.
void NPParticleCommonSRC::SetMaxAmount(uint32_t n) {
    n = std::min(n, kMaxAmountLimit);
    if (n == mMaxAmount) {
        return;
    }
    const bool wasActive = mActive;
    Finish(true);
    DeleteParticles();
    mMaxAmount = n;
    if (wasActive) {
        Active();
    }
}

// ---- spawning, moving, ageing ----

void NPParticleCommonSRC::SpawnParticles(float dt) {
    mAccumulator += dt;
    float interval = 0.0f;
    // A negative rate is treated like 0: only bursts spawn.
    if (mSpawnRate > 0.0f) {
        // At a rate of 20 the interval is 0.05. If 0.12 is owed, two particles spawn and 0.02 is
        // carried to the next frame.
        interval = 1.0f / mSpawnRate;
    } else {
        mAccumulator = 0.0f;
    }

    uint32_t extra = 0;
    // Active arms the burst, so it comes once per cycle. The draw is cut to a whole number: 2 to 5
    // with a draw of 0.5 gives 3.5, so 3 particles. Those that find no room in the pool are not
    // made up later.
    if (mBurstPending) {
        const float least = static_cast<float>(mMinExtraBurst);
        const float most = static_cast<float>(mMaxExtraBurst);
        const float drawn = least + (most - least) * RandomUnit();
        extra = drawn > 0.0f ? static_cast<uint32_t>(drawn) : 0u;
        mBurstPending = false;
    }

    const bool world = mXFormMode == 1;
    const bool sub = InSubEffect();
    float birthScale = 1.0f;
    if (world && mEffect != nullptr) {
        // In world mode the effect's transform is applied once, at birth, so its scale has to be
        // put into the particle now. The x scale stands for both axes.
        birthScale = mScale * mEffect->GetFinalScale().x;
    }
    const NPMatrix4x4* emission = mEffect != nullptr ? &mEffect->GetEmissionTransform() : nullptr;
    const uint32_t poolSize = static_cast<uint32_t>(mRecords.size());

    while (mLiveCount < poolSize) {
        // A particle is either due by rate or, failing that, one of the burst.
        if (!(mAccumulator > interval)) {
            if (extra == 0) {
                break;
            }
            --extra;
        }
        // The entry at mLiveCount is the first free one; raising the count makes it live.
        NPCommonParticle* particle = mRecords[mIndices[mLiveCount]];
        ++mLiveCount;
        ClearRecord(particle);
        // Set before the modules run, so that they can replace or multiply these values.
        particle->baseColor = 0xFFFFFFFFu;
        particle->baseSize = NPVector2(1.0f, 1.0f);
        particle->scale = birthScale;
        for (const std::unique_ptr<NPParticleMOD>& module : mModules) {
            module->Born(particle, this);
        }
        // A burst particle is taken when no rate particle is due, so this test fails for it and it
        // uses up no spawn time.
        if (mAccumulator > interval) {
            mAccumulator -= interval;
        }
        // Moves the newborn from effect space into world space, after which movement of the effect
        // no longer carries it along. Velocity and acceleration leave out the translation: with a
        // pure shift of (100, 50), position (10, 0) becomes (110, 50) while the velocity is
        // unchanged.
        if (world && emission != nullptr) {
            const float* m = emission->m;
            const NPVector2 p = particle->position;
            particle->position = NPVector2(m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]);
            const NPVector2 v = particle->velocity;
            particle->velocity = NPVector2(m[0] * v.x + m[4] * v.y, m[1] * v.x + m[5] * v.y);
            const NPVector2 a = particle->acceleration;
            particle->acceleration = NPVector2(m[0] * a.x + m[4] * a.y, m[1] * a.x + m[5] * a.y);
        }
        // Has to follow the transform above, so that the heading comes from the final velocity.
        // Otherwise the effect's angle is added here, since transforming the position does not
        // turn the particle.
        if (mAutoUpDir) {
            ComputeParticleDirUp(particle);
        } else if (world && sub) {
            particle->rotation += mEffect->GetEffectAngle();
        }
        // The child gets its place before it starts, so it does not begin where the record's
        // previous particle ended.
        if (mChildProto != nullptr && particle->childFx != nullptr) {
            UpdateChildFX(particle);
            particle->childFx->Active();
        }
    }

    // While the pool is full the time owed keeps adding up; carrying it over would release a
    // flood of particles the moment some die. Keep at most one particle's worth.
    if (mLiveCount >= poolSize && mAccumulator > interval) {
        mAccumulator = interval;
    }
}

// Tells UpdateParticle whether the record can be freed. With mWaitChildFX a running child is asked
// once to finish gently, and the record stays, held at age 1, until the child is inactive. Without
// it the child is stopped at once and the record goes.
bool NPParticleCommonSRC::Dead(NPCommonParticle* particle) {
    if (particle->age < 1.0f) {
        return false;
    }
    particle->age = 1.0f;
    NPParticleSubSFX* child = particle->childFx;
    if (child == nullptr || !child->IsActive()) {
        return true;
    }
    if (!child->IsFinishing()) {
        child->Finish(!mWaitChildFX);
    }
    return !mWaitChildFX;
}

void NPParticleCommonSRC::UpdateParticle(float dt) {
    uint32_t i = 0;
    while (i < mLiveCount) {
        NPCommonParticle* particle = mRecords[mIndices[i]];
        // ageRate is the share of life per second: 0.5 means two seconds, and 0 means the particle
        // does not age by itself.
        particle->age += dt * particle->ageRate;
        if (Dead(particle)) {
            Kill(i);
            // Kill has put another particle into slot i, so i must not move on or that one would
            // miss this frame.
            continue;
        }
        // A record that is merely waiting for its child no longer moves or ticks, but PostUpdate
        // still drives the child.
        if (particle->age < 1.0f) {
            particle->prevPosition = particle->position;
            // Colour, size and acceleration start from their base values on each tick, so what
            // modules do to them does not pile up over frames.
            particle->color = particle->baseColor;
            particle->size = particle->baseSize;
            NPVector2 accel = particle->acceleration;
            for (const std::unique_ptr<NPParticleMOD>& module : mModules) {
                module->Tick(particle, this, accel);
            }
            // Velocity is updated before position: from rest, an acceleration of 10 over 0.1 s
            // gives a velocity of 1 and a step of 0.1 in the same frame.
            particle->velocity += accel * dt;
            particle->position += particle->velocity * dt;
            if (mAutoUpDir && particle->spin == 0.0f) {
                ComputeParticleDirUp(particle);
            }
        }
        PostUpdate(particle, dt);
        ++i;
    }
}

void NPParticleCommonSRC::PostUpdate(NPCommonParticle* particle, float dt) {
    // By index: an observer may remove itself while being notified.
    for (size_t i = 0; i < mObservers.size(); ++i) {
        NPParticleEventObserver* observer = mObservers[i];
        if (observer->ShouldNotify(particle, this)) {
            observer->Notify(particle, this);
        }
    }
    // The child must be placed before it updates. A particle without a child, inside a child
    // effect, takes on that effect's colour instead, after the modules have set their own.
    if (mChildProto != nullptr && particle->childFx != nullptr) {
        UpdateChildFX(particle);
        particle->childFx->Update(dt);
    } else if (mEffect != nullptr) {
        const NPParticleSubSFX* sub = NPDynamicCast<NPParticleSubSFX>(mEffect);
        if (sub != nullptr) {
            const float* c = sub->GetColor();
            particle->color = MultiplyColor(particle->color, c[0], c[1], c[2], c[3]);
        }
    }
}

void NPParticleCommonSRC::UpdateChildFX(NPCommonParticle* particle) {
    NPParticleSubSFX* child = particle->childFx;
    if (child == nullptr) {
        return;
    }
    NPTransform& local = child->GetLocalTransform();
    local.SetTranslation(NPVector3(particle->position.x, particle->position.y, 0.0f));
    // A particle that never ages has no time of life to spin over.
    float degrees = particle->rotation;
    if (particle->ageRate != 0.0f) {
        // Age divided by its rate is the time lived in seconds: age 0.25 at rate 0.5 is 0.5 s, so
        // a spin of 90 adds 45 degrees.
        degrees += particle->spin * particle->age / particle->ageRate;
    }
    NPQuaternion rotation;
    rotation.FmAxisAngle(0.0f, 0.0f, 1.0f, degrees * (NPMathWrap::PI / 180.0f));
    local.SetRotation(rotation);
    const float s = particle->scale;
    local.SetScale(NPVector3(s, s, s));
    if (mPassOnColor) {
        const uint32_t c = particle->color;
        child->SetColor(static_cast<float>((c >> 16) & 0xFFu) / 255.0f,
                        static_cast<float>((c >> 8) & 0xFFu) / 255.0f, static_cast<float>(c & 0xFFu) / 255.0f,
                        static_cast<float>((c >> 24) & 0xFFu) / 255.0f);
    } else {
        child->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
    // With mode 0 the particle lives in effect space, so the child follows the effect's current
    // matrix. In world mode the transform was applied at birth, and using it again here would
    // count it twice.
    if (mXFormMode != 0 || mEffect == nullptr) {
        child->SetParentMatrix(NPMatrix4x4::Identity);
    } else {
        child->SetParentMatrix(mEffect->GetFinalMatrix());
    }
}

// ---- modules and observers ----

NPParticleMOD* NPParticleCommonSRC::Attach(std::unique_ptr<NPParticleMOD> module, int32_t position) {
    // Takes ownership and returns the plain pointer for later use with Detach. A negative position
    // or one past the end appends. The place matters, because modules run in list order on the
    // same particle, and a running source restarts.
    if (module == nullptr) {
        return nullptr;
    }
    NPParticleMOD* raw = module.get();
    if (position >= 0 && static_cast<size_t>(position) < mModules.size()) {
        mModules.insert(mModules.begin() + position, std::move(module));
    } else {
        mModules.push_back(std::move(module));
    }
    if (mActive) {
        Active();
    }
    return raw;
}

// Hands ownership back to the caller, or returns null and leaves the source running undisturbed if
// the module is not held here.
std::unique_ptr<NPParticleMOD> NPParticleCommonSRC::Detach(NPParticleMOD* module) {
    auto it =
        std::find_if(mModules.begin(), mModules.end(),
                     [module](const std::unique_ptr<NPParticleMOD>& held) { return held.get() == module; });
    if (it == mModules.end()) {
        return nullptr;
    }
    std::unique_ptr<NPParticleMOD> out = std::move(*it);
    mModules.erase(it);
    if (mActive) {
        Active();
    }
    return out;
}

// Observers are not owned, so one must be removed before it is destroyed. Adding the same one
// twice has no effect.
void NPParticleCommonSRC::AppendObserver(NPParticleEventObserver* observer) {
    if (observer != nullptr &&
        std::find(mObservers.begin(), mObservers.end(), observer) == mObservers.end()) {
        mObservers.push_back(observer);
    }
}

void NPParticleCommonSRC::RemoveObserver(NPParticleEventObserver* observer) {
    auto it = std::find(mObservers.begin(), mObservers.end(), observer);
    if (it != mObservers.end()) {
        mObservers.erase(it);
    }
}

// ---- copies and files ----

void NPParticleCommonSRC::Clone(const NPParticleCommonSRC* source) {
    // Copies settings but neither the name nor the observers. The two setters are used where a
    // change must also drop the pool.
    if (source == nullptr || source == this) {
        return;
    }
    mSpawnRate = source->mSpawnRate;
    SetMaxAmount(source->mMaxAmount);
    mXFormMode = source->mXFormMode;
    mBoundMode = source->mBoundMode;
    mInitDelayTime = source->mInitDelayTime;
    mLoopDelayTime = source->mLoopDelayTime;
    mDuration = source->mDuration;
    mRepeatTimes = source->mRepeatTimes;
    mTimeScale = source->mTimeScale;
    mMinExtraBurst = source->mMinExtraBurst;
    mMaxExtraBurst = source->mMaxExtraBurst;
    mAutoUpDir = source->mAutoUpDir;
    mScale = source->mScale;
    mChildFxFile = source->mChildFxFile;
    // The prototype is shared and not owned by the copy, so it must outlive the copy's use of it.
    SetChildPrototype(source->mChildProto);
    mWaitChildFX = source->mWaitChildFX;
    mPassOnColor = source->mPassOnColor;
    // Appended to the list: modules already held here stay in front.
    for (const std::unique_ptr<NPParticleMOD>& module : source->mModules) {
        Attach(module->Clone(), -1);
    }
}

bool NPParticleCommonSRC::LoadFromXML(TiXmlNode* node) {
    TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr) {
        return false;
    }
    NPXmlHelper::ImportAttri(element, "Name", mName);
    NPXmlHelper::ImportValue(element, "XFormMode", mXFormMode);
    NPXmlHelper::ImportValue(element, "BoundMode", mBoundMode);
    NPXmlHelper::ImportValue(element, "SpawnRate", mSpawnRate);
    // Read into a local first, because the member may change only through SetMaxAmount, which also
    // clamps it and drops a pool of the old size.
    uint32_t maxAmount = mMaxAmount;
    NPXmlHelper::ImportValue(element, "MaxAmount", maxAmount);
    if (maxAmount > kMaxAmountLimit) {
        r3aLog("NPParticleCommonSRC: MaxAmount %u lowered to %u", maxAmount, kMaxAmountLimit);
    }
    SetMaxAmount(maxAmount);
    NPXmlHelper::ImportValue(element, "AutoUpDir", mAutoUpDir);
    NPXmlHelper::ImportValue(element, "Scale", mScale);
    NPXmlHelper::ImportValue(element, "InitDelayTime", mInitDelayTime);
    NPXmlHelper::ImportValue(element, "LoopDelayTime", mLoopDelayTime);
    NPXmlHelper::ImportValue(element, "Duration", mDuration);
    NPXmlHelper::ImportValue(element, "TimeScale", mTimeScale);
    NPXmlHelper::ImportValue(element, "RepeatTimes", mRepeatTimes);
    // Brust is the spelling that SaveIntoXML writes as well; both places must keep the same key.
    NPXmlHelper::ImportValue(element, "MinExtraBrust", mMinExtraBurst);
    NPXmlHelper::ImportValue(element, "MaxExtraBrust", mMaxExtraBurst);

    for (TiXmlElement* item = element->FirstChildElement("MOD"); item != nullptr;
         item = item->NextSiblingElement("MOD")) {
        uint32_t hash = 0;
        if (!NPXmlHelper::ImportAttri(item, "Hash", hash)) {
            continue;
        }
        // An unknown module is skipped and the rest of the source still loads.
        std::unique_ptr<NPParticleMOD> module = NPParticleMOD::CreateByTypeHash(hash);
        if (module == nullptr) {
            r3aLog("NPParticleCommonSRC: skipping module with unknown hash %u", hash);
            continue;
        }
        module->LoadFromXML(item);
        Attach(std::move(module), -1);
    }

    NPXmlHelper::ImportValue(element, "WaitChildFX", mWaitChildFX);
    NPXmlHelper::ImportValue(element, "PassOnColor", mPassOnColor);
    NPXmlHelper::ImportValue(element, "ChildFxFile", mChildFxFile);

    // A source whose effect is itself a child effect loads no further child, which limits the
    // nesting to one level. This relies on mEffect being set before the call.
    if (!mChildFxFile.empty() && !InSubEffect()) {
        const std::string path = NPStringUtil::UnicodeToUTF8(mChildFxFile);
        std::unique_ptr<NPParticleSubSFX> child(new NPParticleSubSFX());
        if (!child->LoadFromXML(path)) {
            r3aLog("NPParticleCommonSRC: child effect %s does not load", path.c_str());
            return false;
        }
        // The limit itself still passes: 1024 records with a child pool of 256 make exactly
        // 262144. On failure the child is freed on return, while the settings and modules read so
        // far remain.
        if (static_cast<uint64_t>(mMaxAmount) * TotalPoolSize(*child) > kMaxChildRecords) {
            r3aLog("NPParticleCommonSRC: child effect %s needs too many particles", path.c_str());
            return false;
        }
        SetChildPrototype(child.release());
        // Has to come after SetChildPrototype, which clears the flag; in the other order the
        // loaded prototype would not be deleted.
        mOwnsChildProto = true;
    }
    return true;
}

// Rate and amount are written in every case, other settings only when they differ from the value
// tested. A loading source must already hold that value when the key is absent, so these tests and
// the member defaults have to agree.
bool NPParticleCommonSRC::SaveIntoXML(TiXmlNode* node) const {
    TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr) {
        return false;
    }
    NPXmlHelper::ExportValue(element, "SpawnRate", mSpawnRate);
    NPXmlHelper::ExportValue(element, "MaxAmount", mMaxAmount);
    if (!mName.empty()) {
        NPXmlHelper::ExportAttri(element, "Name", mName);
    }
    if (mXFormMode != 0) {
        NPXmlHelper::ExportValue(element, "XFormMode", mXFormMode);
    }
    if (mBoundMode != 0) {
        NPXmlHelper::ExportValue(element, "BoundMode", mBoundMode);
    }
    if (mAutoUpDir) {
        NPXmlHelper::ExportValue(element, "AutoUpDir", mAutoUpDir);
    }
    if (mInitDelayTime != 0.0f) {
        NPXmlHelper::ExportValue(element, "InitDelayTime", mInitDelayTime);
    }
    if (mLoopDelayTime != 0.0f) {
        NPXmlHelper::ExportValue(element, "LoopDelayTime", mLoopDelayTime);
    }
    if (mDuration != 0.0f) {
        NPXmlHelper::ExportValue(element, "Duration", mDuration);
    }
    if (mTimeScale != 1.0f) {
        NPXmlHelper::ExportValue(element, "TimeScale", mTimeScale);
    }
    if (mRepeatTimes != 1) {
        NPXmlHelper::ExportValue(element, "RepeatTimes", mRepeatTimes);
    }
    if (mMaxExtraBurst != 0) {
        NPXmlHelper::ExportValue(element, "MaxExtraBrust", mMaxExtraBurst);
    }
    if (mMinExtraBurst != 0) {
        NPXmlHelper::ExportValue(element, "MinExtraBrust", mMinExtraBurst);
    }
    if (mScale != 1.0f) {
        NPXmlHelper::ExportValue(element, "Scale", mScale);
    }
    if (!mChildFxFile.empty()) {
        NPXmlHelper::ExportValue(element, "ChildFxFile", mChildFxFile);
    }
    if (mWaitChildFX) {
        NPXmlHelper::ExportValue(element, "WaitChildFX", mWaitChildFX);
    }
    if (mPassOnColor) {
        NPXmlHelper::ExportValue(element, "PassOnColor", mPassOnColor);
    }
    // Written in list order, which LoadFromXML restores by appending.
    for (const std::unique_ptr<NPParticleMOD>& module : mModules) {
        module->SaveIntoXML(NPXmlHelper::ExportValue(element, "MOD"));
    }
    return true;
}
