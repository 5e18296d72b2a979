#pragma once

namespace HalvornGame {

// Stands in for the hall's tutorial start page until it exists: decides whether the run the main
// menu's stand-in starts is the tutorial run, and starts it the way that page does. A fresh
// player (the local options' tutorial-done flag clear) gets the tutorial first; starting it sets
// the flag, so the runs after it are normal ones. The setting HALVORN_TUTORIAL changes that:
// "1" starts every launch with the tutorial, "0" never offers it.
// TODO(TutorialStartUIComp): the tutorial start page takes this over.
class TutorialOffer {
public:
    static constexpr const char* kEnvironmentSwitch = "HALVORN_TUTORIAL";

    enum class Mode {
        Fresh,  // while the tutorial is not done
        Always, // the first run of every launch
        Never,
    };

    // The mode a setting's text asks for; anything but "0" and "1" (or no setting) is Fresh.
    static Mode ModeFromText(const char* text);
    // Whether the next run is the tutorial run.
    static bool Wanted(Mode mode, bool tutorialDone, bool offeredThisLaunch);

    // Begins the next run's record, the tutorial run's when it is wanted (the done flag is then
    // set and saved). Returns whether it is the tutorial.
    bool BeginRun();

private:
    bool mOffered = false;
};

} // namespace HalvornGame
