#pragma once

#include <functional>

namespace Zudad {
class Event;
}

namespace HalvornGame {

// The press of a page's start that HALVORN_AUTO_RUN asks for: one one-shot timer at a time,
// replaced when armed again and stopped when its holder goes, so that a page gone before its
// delay never presses anything.
class AutoRunPress {
public:
    AutoRunPress() = default;
    ~AutoRunPress();
    AutoRunPress(const AutoRunPress&) = delete;
    AutoRunPress& operator=(const AutoRunPress&) = delete;

    // With the setting on, press runs once delay seconds from now; without it nothing happens.
    void Arm(float delay, std::function<void()> press);
    void Disarm();
    bool IsArmed() const { return mTimer != 0; }

    // Whether a show request is a page's full show rather than the re-show (payload -1) after an
    // overlay page closed over it.
    static bool IsFullShow(const Zudad::Event* event);

private:
    void OnTimer(unsigned int timerId);

    unsigned int mTimer = 0;
    std::function<void()> mPress;
};

} // namespace HalvornGame
