#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NPCommonParticle.h"
#include "NPRTTI.h"
#include "NPVector2.h"
#include "NPXmlNode.h"

class NPParticleEventObserver;
class NPParticleMOD;
class NPParticleSFX;
class NPParticleSubSFX;

/// A particle emitter of one effect: a fixed pool of particle records, spawned at a rate and in
/// bursts over timed cycles, run through the source's modules at birth and every frame, moved,
/// aged, and optionally followed by a child effect each. Concrete sources add the drawing.
///
/// Every random value is drawn from the process-wide C generator (`rand`), which the program
/// seeds once at start-up (`srand`, from `--seed` when given); the particle code never seeds it.
class NPParticleCommonSRC {
public:
    static const NPRTTI sRTTI;

    /// Largest pool a source accepts: "MaxAmount" comes from files, and the batcher cannot draw
    /// more quads than this in one frame anyway.
    static constexpr uint32_t kMaxAmountLimit = 8192;

    NPParticleCommonSRC();
    NPParticleCommonSRC(const NPParticleCommonSRC&) = delete;
    NPParticleCommonSRC& operator=(const NPParticleCommonSRC&) = delete;
    /// Deletes the pool with its child-effect copies, the child-effect prototype when this source
    /// owns it (its effect was loaded from a file), and the modules.
    virtual ~NPParticleCommonSRC();

    virtual const NPRTTI* GetRTTI() const { return &sRTTI; }

    /// (Re)starts the first cycle: discards live particles, builds the pool when there is none,
    /// resets the modules. Nothing when MaxAmount is 0.
    virtual void Active();
    /// Immediate: every particle vanishes and the source is inactive. Soft: stops spawning; the
    /// source becomes inactive when its last particle has died.
    virtual void Finish(bool immediate);
    /// Builds the pool and child effects and leaves the source idle.
    virtual void Prefetch();
    /// Draws the child effects of the live particles (concrete sources add their own quads).
    virtual void Render();
    /// One frame, with the effect's frame time times TimeScale.
    virtual void Update();

    /// Appends (position -1 or not below the module count) or inserts before `position`; the
    /// source owns the module. Restarts an active source. Returns the module.
    virtual NPParticleMOD* Attach(std::unique_ptr<NPParticleMOD> module, int32_t position);
    /// Takes the module out (the caller owns it again); null when it is not attached. Restarts an
    /// active source.
    virtual std::unique_ptr<NPParticleMOD> Detach(NPParticleMOD* module);
    /// Observers are not owned; each is held at most once.
    virtual void AppendObserver(NPParticleEventObserver* observer);
    virtual void RemoveObserver(NPParticleEventObserver* observer);

    /// Reads the settings, modules ("MOD" children; unknown type hashes are skipped) and the
    /// child effect from `element`. False when the child-effect file does not load.
    virtual bool LoadFromXML(TiXmlNode* element);
    /// Writes the settings that differ from their defaults (SpawnRate and MaxAmount always) and
    /// every module.
    virtual bool SaveIntoXML(TiXmlNode* element) const;
    /// Nothing when n equals MaxAmount; else drops the pool, stores n (at most kMaxAmountLimit)
    /// and restarts an active source.
    virtual void SetMaxAmount(uint32_t n);
    /// Copies the settings of `source` (not the name), shares its child-effect prototype and
    /// attaches a clone of each of its modules.
    virtual void Clone(const NPParticleCommonSRC* source);

    // ---- run-time state read by modules, effects and tests ----
    NPParticleSFX* GetEffect() const { return mEffect; }
    /// Set by the effect's Attach/Detach.
    void SetEffect(NPParticleSFX* effect) { mEffect = effect; }
    /// The current frame's time step: the effect's frame time times TimeScale (0 on the first
    /// update after Active).
    float GetDeltaTime() const { return mDeltaTime; }
    bool IsActive() const { return mActive; }
    bool IsFinishing() const { return mFinishing; }
    bool IsEnded() const { return mEnded; }
    uint32_t GetCycle() const { return mCycle; }
    float GetElapsed() const { return mElapsed; }
    float GetSpawnAccumulator() const { return mAccumulator; }
    /// True when the source belongs to an NPParticleSubSFX.
    bool InSubEffect() const;

    uint32_t GetLiveCount() const { return mLiveCount; }
    /// The i-th live particle in index-array order (i below GetLiveCount()).
    NPCommonParticle* GetLiveParticle(uint32_t i) const { return mRecords[mIndices[i]]; }
    /// Pool size once built (0 before the first Active/Prefetch).
    uint32_t GetPoolSize() const { return static_cast<uint32_t>(mRecords.size()); }

    uint32_t GetModuleCount() const { return static_cast<uint32_t>(mModules.size()); }
    NPParticleMOD* GetModule(uint32_t i) const { return i < mModules.size() ? mModules[i].get() : nullptr; }
    const NPParticleSubSFX* GetChildPrototype() const { return mChildProto; }

    // ---- settings ----
    const std::wstring& GetName() const { return mName; }
    void SetName(const std::wstring& name) { mName = name; }
    float GetSpawnRate() const { return mSpawnRate; }
    void SetSpawnRate(float rate) { mSpawnRate = rate; }
    uint32_t GetMaxAmount() const { return mMaxAmount; }
    uint32_t GetXFormMode() const { return mXFormMode; }
    void SetXFormMode(uint32_t mode) { mXFormMode = mode; }
    uint32_t GetBoundMode() const { return mBoundMode; }
    void SetBoundMode(uint32_t mode) { mBoundMode = mode; }
    bool GetAutoUpDir() const { return mAutoUpDir; }
    void SetAutoUpDir(bool on) { mAutoUpDir = on; }
    float GetScale() const { return mScale; }
    void SetScale(float scale) { mScale = scale; }
    float GetInitDelayTime() const { return mInitDelayTime; }
    void SetInitDelayTime(float t) { mInitDelayTime = t; }
    float GetLoopDelayTime() const { return mLoopDelayTime; }
    void SetLoopDelayTime(float t) { mLoopDelayTime = t; }
    float GetDuration() const { return mDuration; }
    void SetDuration(float t) { mDuration = t; }
    float GetTimeScale() const { return mTimeScale; }
    void SetTimeScale(float s) { mTimeScale = s; }
    uint32_t GetRepeatTimes() const { return mRepeatTimes; }
    void SetRepeatTimes(uint32_t n) { mRepeatTimes = n; }
    uint32_t GetMinExtraBurst() const { return mMinExtraBurst; }
    uint32_t GetMaxExtraBurst() const { return mMaxExtraBurst; }
    void SetExtraBurst(uint32_t least, uint32_t most) {
        mMinExtraBurst = least;
        mMaxExtraBurst = most;
    }
    const std::wstring& GetChildFxFile() const { return mChildFxFile; }
    bool GetWaitChildFX() const { return mWaitChildFX; }
    void SetWaitChildFX(bool on) { mWaitChildFX = on; }
    bool GetPassOnColor() const { return mPassOnColor; }
    void SetPassOnColor(bool on) { mPassOnColor = on; }
    /// Uses `proto` (not owned) as the child effect of every particle; the pool is rebuilt by the
    /// next Active. Null removes the child effect.
    void SetChildPrototype(NPParticleSubSFX* proto);

    /// One draw of the shared generator: rand() as a float times 2^-31, in [0, 1] (exactly 1 for
    /// the largest values because the conversion rounds).
    static float RandomUnit();
    /// Packed colour (alpha 24-31, red 16-23, green 8-15, blue 0-7) times per-channel factors:
    /// byte / 255 x factor x 255, truncated toward zero and kept within 0..255.
    static uint32_t MultiplyColor(uint32_t argb, float r, float g, float b, float a);

    /// Turns the particle to face its direction of motion (0 moving up, +90 moving right).
    static void ComputeParticleDirUp(NPCommonParticle* particle);

protected:
    /// Builds the index array and MaxAmount records, each with a child-effect copy when there is a
    /// prototype.
    virtual void CreateParticles();
    /// Deletes the child-effect copies and both arrays.
    virtual void DeleteParticles();
    virtual void SpawnParticles(float dt);
    virtual void UpdateParticle(float dt);
    /// Swaps live entry i with the last live entry and lowers the live count.
    virtual void Kill(uint32_t i);
    virtual void PrepUpdate() {}
    virtual void PostUpdate(NPCommonParticle* particle, float dt);
    /// Recomputes what drawing derives from the settings; called when the pool is built.
    virtual void InvalidGraphics() = 0;
    /// Places the particle's child effect on the particle and passes on its colour.
    virtual void UpdateChildFX(NPCommonParticle* particle);

    /// Allocates `count` zero-filled records of the concrete record type and returns a pointer
    /// to each (the base allocates NPCommonParticle records).
    virtual void AllocateRecords(uint32_t count, std::vector<NPCommonParticle*>& out);
    virtual void FreeRecords();
    /// Zeroes a record at birth, keeping its child effect.
    virtual void ClearRecord(NPCommonParticle* particle) { particle->Clear(); }

    /// Ends a particle's life: true when it is to be removed now.
    bool Dead(NPCommonParticle* particle);

    NPParticleSFX* mEffect = nullptr; // not owned: the effect owns the source

    // settings
    std::wstring mName;
    float mSpawnRate = 25.0f;
    uint32_t mMaxAmount = 200;
    uint32_t mXFormMode = 0;
    uint32_t mBoundMode = 0;
    bool mAutoUpDir = false;
    float mScale = 1.0f;
    float mInitDelayTime = 0.0f;
    float mLoopDelayTime = 0.0f;
    float mDuration = 0.0f;
    float mTimeScale = 1.0f;
    uint32_t mRepeatTimes = 1;
    uint32_t mMinExtraBurst = 0;
    uint32_t mMaxExtraBurst = 0;
    std::wstring mChildFxFile;
    bool mWaitChildFX = false;
    bool mPassOnColor = false;

    // pool
    std::vector<NPCommonParticle*> mRecords; // point into the concrete source's record array
    std::vector<uint32_t> mIndices;
    uint32_t mLiveCount = 0;

    // cycle state
    float mElapsed = 0.0f;
    float mAccumulator = 0.0f;
    float mDeltaTime = 0.0f;
    uint32_t mCycle = 1;
    bool mActive = false;
    bool mFinishing = false;
    bool mEnded = false;
    bool mFirstUpdate = false;
    bool mBurstPending = false;

    std::vector<NPParticleEventObserver*> mObservers; // not owned
    std::vector<std::unique_ptr<NPParticleMOD>> mModules;
    NPParticleSubSFX* mChildProto = nullptr; // owned only when mOwnsChildProto
    bool mOwnsChildProto = false;

private:
    std::unique_ptr<NPCommonParticle[]> mCommonPool;
};
