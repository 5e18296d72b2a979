#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "NuboVisualComponent.h"
#include "SurroundEffectDefs.h"

class NP2DSActorRef;

namespace HalvornGame {

/// A screen-local effect: the actor playing it and where it sits relative to the view origin.
struct ScreenLocalEffectInfo {
    NP2DSActorRef* actor = nullptr; // a child of the effect root; not owned
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

/// The short effects that belong to no scene object: jump burst and dust, running dust, the
/// screen-clear flash and the fever's speed lines (10/154), the sparkle of a collected star
/// (10/155) and the flash of a star turned to gold (10/200). Every actor is made once at creation
/// as a hidden child of an empty actor node and counts as idle while hidden; the pooled ones are
/// played and idled without any bookkeeping that allocates, so a burst of stars costs none.
class SurroundEffectVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr int32_t kEventSurroundEffect = 154;
    static constexpr int32_t kEventStarCollected = 155;
    static constexpr int32_t kEventStarChanged = 200;
    /// A new sparkle window opens once this much time has passed since the last one opened.
    static constexpr float kSparkleWindow = 0.36f;
    /// At most this many sparkles start within one window.
    static constexpr int32_t kSparklesPerWindow = 8;
    static constexpr int32_t kGetStarPoolSize = 15;
    static constexpr int32_t kAurelPoolSize = 20;
    /// The pooled effects' animations in "Game_Effect.npAction", by SurroundPoolEffectType.
    static const char* const SPE_RESSTR_ARR[SURROUND_POOL_COUNT];

    SurroundEffectVisualComp();
    ~SurroundEffectVisualComp() override;

    /// 10/12 idles the actor that played out; 10/91 stops everything; 10/154, 10/155 and 10/200
    /// play effects.
    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    /// The visual base's keys; then the effect actors and the two pools. The high-quality actors
    /// exist only when the visual effects are on at creation.
    void OnCreate(Json::Value* description) override;
    /// The effects are placed in world pixels and carry the global scale themselves, so the
    /// root stays unscaled.
    void OnFinalize() override;
    /// Starts the running dust while the runner runs on the ground and keeps the screen-local
    /// effects fixed on the screen.
    void OnUpdate(float dt) override;

    /// Appends count hidden actors to a pool (high quality only).
    void PrepareSPEList(int32_t count, SurroundPoolEffectType pool);
    /// The first hidden actor of a pool; null without high quality, without a pool or when all
    /// are busy.
    NP2DSActorRef* ReqIdleSPERef(SurroundPoolEffectType pool) const;
    void ReqPlayEffect(const SurroundEffectReqData& req);
    /// The sparkle of a collected star, at most kSparklesPerWindow per window.
    void ReqPlayGetCoin(const StarEventData& star);
    /// The gold flash of a star that turned to gold.
    void ReqPlayGoldChange(const SurroundEffectReqData& req);
    /// Stops the five high-quality effects.
    void ResetEffectRefList();
    /// Stops every pooled actor.
    void ResetAllSPEList();

    /// The actor of an effect type in one quality; null when none was made.
    NP2DSActorRef* GetEffectRef(int32_t type, bool highQuality) const;
    /// A pool's actors; empty when it has none.
    const std::vector<NP2DSActorRef*>& GetPool(SurroundPoolEffectType pool) const;
    const ScreenLocalEffectInfo* GetScreenLocalInfo(SurroundEffectType type) const;
    int32_t GetSparkleCount() const { return mSparkleCount; }

private:
    static bool IsHighQuality();
    // A hidden child actor of the root showing the named animation, scaled by the global scale.
    NP2DSActorRef* AddEffectActor(uint32_t fileID, const char* name);
    // Plays an idle actor of the pool once at (x, y); false when none is idle.
    bool PlayPooled(SurroundPoolEffectType pool, float x, float y);
    // Hides the pool actors that have played out: they count as idle again.
    void IdlePlayedOutPools();
    // Whether a 10/12 payload is one of the effect actors (types 0 to 4, both qualities).
    bool IsOwnActor(const void* node) const;

    // Children of the root node, which owns them.
    NP2DSActorRef* mEffectRefs[SURROUND_EFFECT_COUNT] = {};
    NP2DSActorRef* mEffectRefsLow[SURROUND_EFFECT_COUNT] = {};
    std::map<SurroundEffectType, ScreenLocalEffectInfo> mScreenLocal;
    std::map<SurroundPoolEffectType, std::vector<NP2DSActorRef*>> mPools;
    // Only the first is read: it times the sparkle window.
    float mElapsed[3] = {0.0f, 0.0f, 0.0f};
    int32_t mSparkleCount = 0;
};

} // namespace HalvornGame
