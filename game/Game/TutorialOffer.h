#pragma once

namespace HalvornGame {

// Whether the main menu treats the tutorial as done: then the menu is the hall with its pages,
// otherwise only the tutorial start page, which starts or skips the tutorial and so sets the
// local options' tutorial-done flag. The page set of the main menu and the first state the world
// loader opens must agree, so both ask IsTutorialDone.
// The setting HALVORN_TUTORIAL changes the home's answer: "0" counts the tutorial as done; "1"
// opens the first main menu of every launch on the tutorial start page, the later ones follow
// the home's flag.
class TutorialOffer {
public:
    static constexpr const char* kEnvironmentSwitch = "HALVORN_TUTORIAL";

    enum class Mode {
        Fresh,  // the home's flag decides
        Always, // the first main menu of every launch offers it
        Never,
    };

    // The mode a setting's text asks for; anything but "0" and "1" (or no setting) is Fresh.
    static Mode ModeFromText(const char* text);
    // The rule itself: the mode, the home's flag and whether a main menu was built in this launch.
    static bool CountsAsDone(Mode mode, bool homeDone, bool menuBuiltThisLaunch);

    // The game's answer from the setting, the local options and this launch's main menus.
    static bool IsTutorialDone();
    // A main menu world was built (the world loader says so once the first state is chosen).
    static void NoteMenuBuilt();
    // Forgets this launch's main menus, as a new launch would.
    static void ResetLaunch();
};

} // namespace HalvornGame
