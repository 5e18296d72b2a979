#pragma once

#include <cstdint>

#include "Singleton.h"
#include "Updater.h"

namespace HalvornGame {

// Clears the shown world when the world loader switches: its entities, its pages, its sprite files
// and the textures no other world keeps.
class World : public Zudad::Updater, public Zudad::Singleton<World> {
public:
    World() = default;
    ~World() override = default;

    // Nothing moves with the world itself; its entities have their own updates.
    void Update(float dt) override;

    // DelTexture, then every entity goes, then every page.
    void Reset();
    // Unloads every actor, frame and image sprite file, then deletes every cached texture that is
    // not resident. Both reload on their next use.
    void DelTexture();

    // How often Reset ran (the loader's frame-sequence checks read it).
    uint32_t GetResetCount() const { return mResetCount; }

private:
    uint32_t mResetCount = 0;
};

} // namespace HalvornGame
