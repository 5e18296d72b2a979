#pragma once

#include <cstdint>
#include <string>

#include "Singleton.h"

namespace HalvornGame {

// The game's run-time configuration and the small settings many subsystems share. So far: the
// frame limiter's interval and carried time, the frame-rate accumulator and the version code.
class GameConfig : public Zudad::Singleton<GameConfig> {
public:
    // The longest carried time the frame limiter keeps, in milliseconds.
    static constexpr int32_t kMaxOffsetLimitTime = 33;

    GameConfig();
    virtual ~GameConfig();

    // Pins the frame interval at 33 ms (menus, pauses, after a run): no frame-rate samples.
    void ReqLimitFrame();
    // Frame interval 16 ms while a run is playing.
    void ResetLimitFrame();
    int32_t GetLimitFrameTime() const { return mLimitFrameTime; }
    bool IsLimitFrame() const { return mLimitFrame; }

    // The frame limiter's carried time, stored capped at 33 ms.
    void SetOffsetLimitTime(int32_t ms);
    int32_t GetOffsetLimitTime() const { return mOffsetLimitTime; }

    // Seconds of limiter time since the last frame-rate sample.
    void AddFpsAccumTime(float seconds) { mFpsAccumTime += seconds; }
    float GetFpsAccumTime() const { return mFpsAccumTime; }
    void ResetFpsAccumTime() { mFpsAccumTime = 0.0f; }

    // The application's four-part version ("0.0.0.1" until the configuration file says otherwise).
    const std::string& GetVersionCode() const { return mVersion; }

private:
    int32_t mLimitFrameTime = 33;
    int32_t mOffsetLimitTime = 0;
    float mFpsAccumTime = 0.0f;
    bool mLimitFrame = true;
    std::string mVersion = "0.0.0.1";
};

} // namespace HalvornGame
