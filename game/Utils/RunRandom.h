#pragma once

namespace HalvornGame {

// Reseeds the C random generator where the run asks for a sequence seeded by the current time:
// with the --seed value when one was given, so that a seeded run repeats draw for draw; with the
// clock's current second otherwise.
void ReseedRandomByTime();

} // namespace HalvornGame
