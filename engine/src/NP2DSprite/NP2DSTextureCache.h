#pragma once

#include "NPTexturePaletteEx.h"

/// The engine-wide texture table of the 2D sprite library: 1,024 slots. Everything drawn in 2D
/// names its texture by an id in this table. Main thread only.
class NP2DSTextureCache : public NPTexturePaletteEx {
public:
    NP_DECLARE_RTTI

    static constexpr uint32_t kSlotCount = 1024;

    static NP2DSTextureCache* sInstance;
    /// Creates the table when there is none.
    static void Init();
    /// Deletes the table and every texture in it.
    static void ShutDown();

    NP2DSTextureCache();
    ~NP2DSTextureCache() override;
};
