#pragma once

namespace HalvornGame {

class WorldLoader;

// Stands in for the logo and login pages until they exist: kUpdateAfterSeconds into the logo world
// it begins the resource update step, and once the logo or login world has been shown for
// kShownSeconds it lets the update show its page and dialogs and moves on as a login done offline
// does, to the main menu behind the loading view, as soon as the update step is over and the
// start-up login of the command line is done. A newcomer who starts the game thus sees it walk
// through its first worlds. Leaving the logo allows the frame-rate text, as the logo page does.
// TODO(LogoGUIComp): the logo and login pages take this over.
class LogoStandIn {
public:
    // How long the logo or login world stays, in seconds of frame time.
    static constexpr float kShownSeconds = 1.5f;
    // When the update step begins, in seconds of the logo world's frame time.
    static constexpr float kUpdateAfterSeconds = 0.2f;

    // Called once per frame that is not paused, before the loader's own update.
    void Update(WorldLoader& loader, float dt);

private:
    float mShown = 0.0f;
    bool mUpdateStarted = false;
    bool mLogoEnded = false;
};

} // namespace HalvornGame
