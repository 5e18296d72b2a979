#pragma once

namespace HalvornGame {

// The setting HALVORN_AUTO_RUN: "1" makes the main menu start runs by itself, as a player pressing
// the start buttons would, so that whole-program tests and benchmarks reach a run without clicks.
// The main menu's first page is pressed kFirstPageDelay after the world shows it (the page shows
// under the loading view, which takes two more frames to go: the press comes 1.5 s after the world
// is on screen, so that a scripted run's frames do not move when the menu changes), the
// preparation page kPreparationDelay after it is shown. Unset or anything else: nothing is pressed.
class AutoRun {
public:
    static constexpr const char* kSetting = "HALVORN_AUTO_RUN";
    static constexpr float kFirstPageDelay = 1.532f;
    static constexpr float kPreparationDelay = 0.5f;

    static bool Wanted();
};

} // namespace HalvornGame
