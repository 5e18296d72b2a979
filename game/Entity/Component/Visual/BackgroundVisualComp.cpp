/*
 * Builds the scrolling backdrop when the base class's OnCreate calls CreateBG, and leaves it in
 * mCycleBG for the base to steer.
 */
#include "BackgroundVisualComp.h"

#include "CycleBG.h"
#include "NP2DSFrameRef.h"

namespace HalvornGame {

const Zudad::RTTI BackgroundVisualComp::TYPE("BackgroundVisualComp", &BaseBGVisualComp::TYPE);

BackgroundVisualComp::BackgroundVisualComp() = default;

BackgroundVisualComp::~BackgroundVisualComp() = default;

const Zudad::RTTI* BackgroundVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* BackgroundVisualComp::Clone() const {
    return new BackgroundVisualComp();
}

void BackgroundVisualComp::CreateBG(const std::string& path, const std::string& file) {
    ReleaseNode();
    // The released node owned the old backdrop, so the pointer is dropped with it.
    mCycleBG = nullptr;
    mNode = new NP2DSFrameRef(nullptr);
    mCycleBG = new CycleBG(path, file);
    mNode->AddChild(mCycleBG);
}

} // namespace HalvornGame
