#pragma once

namespace HalvornGame {

// The setting HALVORN_AUTO_RUN: "1" makes the main menu start runs by itself, as a player pressing
// the start buttons would, so that whole-program tests and benchmarks reach a run without clicks.
// The main menu's first page is pressed kFirstPageDelay after the world shows it, the preparation
// page kPreparationDelay after it is shown. Unset or anything else: nothing is pressed.
class AutoRun {
public:
    static constexpr const char* kSetting = "HALVORN_AUTO_RUN";
    static constexpr float kFirstPageDelay = 1.5f;
    static constexpr float kPreparationDelay = 0.5f;

    static bool Wanted();
};

} // namespace HalvornGame
