#pragma once

// Shared pieces of the scene-file and logic-node tests: the sprite sandbox with the animation and
// scene registries started as well, and a registered frame file (Guid 2001, id 0) and animation
// file (Guid 3001, id 0) that no file on disk backs, so references resolve without drawing.

#include <gtest/gtest.h>

#include "NP2DSActorFileMgr.h"
#include "NP2DSSceneFileMgr.h"
#include "NP2DSSpriteFixture.h"

namespace scenetest {

constexpr uint32_t kFrameGuid = 2001;
constexpr uint32_t kActorGuid = 3001;

class SceneFiles : public spritetest::SpriteFiles {
protected:
    void SetUp() override {
        SpriteFiles::SetUp();
        NP2DSActorFileMgr::Init();
        NP2DSSceneFileMgr::Init();
        mFrameFile = Frames().AddFile(kFrameGuid, "Sprite/", "Missing.npSprite");
        mActorFile = NP2DSActorFileMgr::sInstance->AddFile(kActorGuid, "Sprite/", "Missing.npAction");
    }

    void TearDown() override {
        NP2DSSceneFileMgr::ShutDown();
        NP2DSActorFileMgr::ShutDown();
        SpriteFiles::TearDown();
    }

    static NP2DSSceneFileMgr& Scenes() { return *NP2DSSceneFileMgr::sInstance; }

    uint32_t mFrameFile = 0;
    uint32_t mActorFile = 0;
};

} // namespace scenetest
