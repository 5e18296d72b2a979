#pragma once

namespace HalvornGame {

class WorldLoader;

// Stands in for the logo and login pages until they exist: once the logo or login world has been
// shown for kShownSeconds, it moves on as a login done offline does, to the main menu behind the
// loading view, or once the start-up login of the command line is over when that comes later. A
// newcomer who starts the game thus sees it walk through its first worlds. Leaving the logo allows
// the frame-rate text, as the logo page does.
// TODO(LogoGUIComp): the logo and login pages take this over.
class LogoStandIn {
public:
    // How long the logo or login world stays, in seconds of frame time.
    static constexpr float kShownSeconds = 1.5f;

    // Called once per frame that is not paused, before the loader's own update.
    void Update(WorldLoader& loader, float dt);

private:
    float mShown = 0.0f;
};

} // namespace HalvornGame
