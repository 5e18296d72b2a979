#pragma once

#include <cstdint>
#include <string>

#include "GameObjAIComponent.h"
#include "Vec2D.h"

namespace HalvornGame {

// Fly-star kinds: 15 to 20 the coin stars of star kinds 0 to 5, 21 to 27 the power-ups 0 to 6.
enum FlyStarType : int32_t {
    FST_GOLD = 15,
    FST_BRONZE_HOLLOW = 20,
    FST_INVINCIBLE = 21,
    FST_SHELL = 27,
};

/// The payload of 10/144: a fly star drawn from these kinds and weights (';'-separated) at a
/// point of the world.
struct TFlyStarData {
    Zudad::Vec2D<float> position;
    std::string kinds;
    std::string weights;
};

/// A star or power-up icon that pops out of something broken: it rises on a curve, floats in a
/// slow wave drifting back toward the runner, flies to it under the magnet and is caught by the
/// runner or a ground pet. It moves relative to the camera.
class FlyStarAIComp : public GameObjAIComponent {
public:
    static const Zudad::RTTI TYPE;

    enum State : int32_t {
        STATE_NONE = 0,
        STATE_RISING = 1,
        STATE_FLOATING = 2,
        STATE_PULLED = 3,
        STATE_CAUGHT = 4
    };

    // Category 10 events: caught by the runner or the pet; sounds; what a catch hands out.
    static constexpr int32_t kEventCaughtByPlayer = 112;
    static constexpr int32_t kEventCaughtByPet = 113;
    static constexpr int32_t kEventSoundCaught = 156;
    static constexpr int32_t kEventSoundLaunched = 204;
    static constexpr int32_t kEventGivePowerUp = 209;
    static constexpr int32_t kEventScoreShown = 168;

    FlyStarAIComp();

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnFinalize() override;
    void OnRemove(bool destroy) override;
    void OnUpdate(float dt) override;
    /// Catchable only once it has risen and until it is caught.
    bool IsCollidable() override;

    /// The kind and its look; a kind outside 15..27 is a gold coin star.
    void SetStarType(int32_t kind);
    /// Launches from the entity's position toward a height drawn at random.
    void BeginFly();
    /// Launches as BeginFly with r as the random draw of the target height.
    void BeginFly(double r);
    void CatchFlyStar();
    /// Back to a fresh launch: rising, random rise time and launch speed, shown.
    void Reset();

    int32_t GetStarType() const { return mKind; }
    int32_t GetState() const { return mState; }
    float GetRiseTime() const { return mRiseTime; }
    float GetWaveAmplitude() const { return mWaveAmplitude; }
    float GetVerticalAcceleration() const { return mVerticalAcceleration; }
    float GetHorizontalSpeed() const { return mHorizontalSpeed; }
    const Zudad::Vec2D<float>& GetOffset() const { return mOffset; }

    /// The fly-star kind a drawn section kind k (0..14) gives: k + 15 for coin stars and the seven
    /// power-ups that have an icon, a gold coin star otherwise and for every k >= 6 without
    /// power-ups; -1 (nothing) outside 0..14.
    static int32_t KindFromSection(int32_t k, bool allowPowerUps);

private:
    void ApplyPosition();

    int32_t mState = STATE_NONE;
    float mVerticalAcceleration = -1000.0f;
    float mVerticalSpeed = 0.0f;
    float mHorizontalDeceleration = 5000.0f;
    float mHorizontalSpeed = 0.0f;
    float mLaunchSpeed = 2000.0f;
    float mRiseTime = 0.6f;
    float mWavePeriod = 1.0f;
    float mWaveAmplitude = 100.0f;
    float mWaveBase = 0.0f;
    float mTimer = 0.0f;
    int32_t mKind = FST_GOLD;
    Zudad::Vec2D<float> mOffset{0.0f, 0.0f};
};

} // namespace HalvornGame
