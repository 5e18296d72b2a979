#pragma once

#include <string>

#include "GameStrDef.h"
#include "NuboVisualComponent.h"
#include "Vec2D.h"

class NP2DSActorRef;

namespace HalvornGame {

class RemoteFrameRef;
struct RankData;

// A friend's marker on the course: the sign actor "SuprassFriend2" with the friend's picture, name
// and best distance in it. When the runner reaches it the sign plays once and stays put on the
// screen while it does.
class FriendHeadVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr const char* kSignActor = "SuprassFriend2";
    static constexpr const char* kDefaultIcon = GameStrDef::UI_DEFAULT_HEAD_PATH;
    // The marker's sub-layer of the camera layer.
    static constexpr int32_t kSubLayer = 2;

    FriendHeadVisualComp();
    ~FriendHeadVisualComp() override;

    // 10/12 of its own sign: the overtaking animation played out.
    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    // Keys "ResPath" and "ResFile": the sign's actor file.
    void OnCreate(Json::Value* description) override;
    void OnFinalize() override;
    void OnRemove(bool destroy) override;
    // While the sign plays, the entity follows the view so that the sign stays put on screen.
    void OnUpdate(float dt) override;

    // Fills the sign with the friend: distance of the run's game mode, name and picture (the
    // default head when the picture has not arrived).
    void SetRankData(const RankData& rank);
    // The overtaking animation, once per marker.
    void PlayRunUpEffect();
    // Back to the sign's first frame, not playing.
    void Reset();

    bool IsPlayingRunUp() const { return mRunUpPlaying; }
    NP2DSActorRef* GetSign() const { return mSign; }
    RemoteFrameRef* GetFrame() const { return mFrame; }

private:
    NP2DSActorRef* mSign = nullptr;   // a child of the node
    RemoteFrameRef* mFrame = nullptr; // a child of the node, after the sign
    bool mRunUpPlaying = false;
    bool mRunUpPlayed = false;
    Zudad::Vec2D<float> mScreenOffset;
};

} // namespace HalvornGame
