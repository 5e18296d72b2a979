#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "NPGUIActorKeyCtrlBase.h"
#include "NPGUIActorKeyData.h"
#include "NPGUIEventHandler.h"

namespace npgui_test {

/// A frame time that the controllers' clock reads as exactly ms whole milliseconds: the half
/// millisecond keeps float rounding of the product from dropping one.
inline float Ms(uint32_t ms) {
    return (static_cast<float>(ms) + 0.5f) / 1000.0f;
}

/// Key data animating alpha over the given frames.
inline NPGUIActorKeyData AlphaKeys(std::initializer_list<uint32_t> frames,
                                   std::initializer_list<float> alphas, bool soft = false,
                                   bool loop = false) {
    NPGUIActorKeyData d;
    d.mSoft = soft;
    d.mLoop = loop;
    d.mFrames = frames;
    d.mAlpha = alphas;
    return d;
}

/// A handler that counts its calls and logs a name.
class CountingHandler : public NPGUIEventHandler {
public:
    CountingHandler(std::vector<std::string>* log, std::string name) : mLog(log), mName(std::move(name)) {}
    void operator()(NPGUIEventArgs& args) override {
        (void)args;
        mLog->push_back(mName);
    }

private:
    std::vector<std::string>* mLog;
    std::string mName;
};

/// Installs counting play, stop and loop handlers on a controller.
inline void Listen(NPGUIActorKeyCtrlBase& ctrl, std::vector<std::string>* log) {
    ctrl.SetPlayHandler(std::make_unique<CountingHandler>(log, "play"));
    ctrl.SetStopHandler(std::make_unique<CountingHandler>(log, "stop"));
    ctrl.SetLoopHandler(std::make_unique<CountingHandler>(log, "loop"));
}

} // namespace npgui_test
