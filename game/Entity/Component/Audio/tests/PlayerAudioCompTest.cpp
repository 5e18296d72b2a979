/*
 * Checks PlayerAudioComp::SoundOf row by row against the expected sound and the sound to stop
 * first. The function is static and takes the runner's state as arguments, so no entity, manager
 * or sound device is set up.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "PlayerAudioComp.h"
#include "SceneCollision.h"

namespace PlayerAudioCompTestCases {

using HalvornGame::PlayerAudioComp;

namespace {

TEST(PlayerAudioCompTest, EachRunnerEventHasItsSound) {
    const int32_t airJump = 0;
    const int32_t groundJump = 1;
    const int32_t screenClear = 3;
    // Kind 2 lies between the known kinds and has no sound.
    const int32_t other = 2;
    HalvornGame::SceneCollisonData stratagem;
    stratagem.type = HalvornGame::ET_STRATAGEM;
    HalvornGame::SceneCollisonData box;
    box.type = HalvornGame::ET_BOX;
    // A row reads as input, then result: {154, &airJump, true, false, 165, 0} is an air jump by an
    // invincible female runner, giving sound 165 and nothing to stop.
    const struct {
        int32_t id;
        const void* data;
        bool invincible;
        bool male;
        int32_t sound;
        int32_t stop;
    } cases[] = {
        {107, nullptr, false, true, 107, 0},
        {112, &stratagem, false, true, 116, 0},
        {112, &box, false, true, 0, 0},
        {112, nullptr, false, true, 0, 0},
        {154, &airJump, false, true, 162, 0},
        {154, &airJump, true, true, 166, 0},
        {154, &airJump, false, false, 161, 0},
        {154, &airJump, true, false, 165, 0},
        {154, &groundJump, false, false, 160, 0},
        {154, &groundJump, true, true, 164, 0},
        {154, &screenClear, false, true, 83, 171},
        {154, &other, false, true, 0, 0},
        {154, nullptr, false, true, 0, 0},
        {159, nullptr, false, true, 159, 0},
        {159, nullptr, true, true, 163, 0},
        {167, nullptr, false, true, 167, 0},
        {169, nullptr, false, true, 169, 0},
        {170, nullptr, false, true, 170, 0},
        {171, nullptr, false, true, 171, 0},
        {168, nullptr, false, true, 0, 0},
        {12, nullptr, false, true, 0, 0},
    };
    for (const auto& c : cases) {
        // Starts at -1, a value no row expects, so a SoundOf that left it unwritten would fail.
        int32_t stop = -1;
        EXPECT_EQ(PlayerAudioComp::SoundOf(c.id, c.data, c.invincible, c.male, &stop), c.sound) << "event " << c.id;
        EXPECT_EQ(stop, c.stop) << "event " << c.id;
    }
}

} // namespace

} // namespace PlayerAudioCompTestCases
