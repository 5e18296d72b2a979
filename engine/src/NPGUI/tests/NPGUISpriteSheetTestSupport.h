#pragma once

// A small sprite sheet in a test's bundle: one module file (image file 7) over one RGBA texture and
// one frame file (frame file 30) that draws from it, for tests that look at what frames draw.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../../NPFont/tests/NPFontTestFixture.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageFileMgr.h"

namespace spritesheettest {

// Writes "Sprite/NAME.npModule", "Sprite/NAME.npSprite" and the width x height RGBA texture
// "Texture/NAME.png" (which the module must name), starts the image and frame file managers and
// registers both files; returns the frame file's id. StopSheets undoes the registration.
inline uint32_t StartSheet(const testsupport::TempDir& bundle, const std::string& name,
                           const std::string& module, const std::string& frames, int width, int height,
                           const std::vector<uint8_t>& rgba) {
    bundle.Write("Sprite/" + name + ".npModule", module);
    bundle.Write("Sprite/" + name + ".npSprite", frames);
    EXPECT_TRUE(fonttest::WritePng(bundle.Write("Texture/" + name + ".png", ""), width, height, rgba));
    NP2DSImageFileMgr::Init();
    NP2DSFrameFileMgr::Init();
    NP2DSImageFileMgr::sInstance->AddFile(7, "Sprite/", name + ".npModule");
    return NP2DSFrameFileMgr::sInstance->AddFile(30, "Sprite/", name + ".npSprite");
}

inline void StopSheets() {
    NP2DSFrameFileMgr::ShutDown();
    NP2DSImageFileMgr::ShutDown();
}

} // namespace spritesheettest
