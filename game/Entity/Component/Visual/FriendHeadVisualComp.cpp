/*
 * Shows a friend's marker as a sign actor plus a frame that carries picture, name and score.
 * SetRankData fills the frame, and PlayRunUpEffect starts a one-time animation during which
 * OnUpdate moves the entity along with the camera. The sign's own played-out event ends that
 * movement. Finalizing and removal both go through Reset, which allows the animation to play
 * again.
 */
#include "FriendHeadVisualComp.h"

#include <string>

#include "ActorAssistant.h"
#include "EntityEvent.h"
#include "Event.h"
#include "FriendHeadSpawnAIComp.h"
#include "NP2DSActorRef.h"
#include "NuboVisualManager.h"
#include "RankData.h"
#include "RemoteFrameRef.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"
#include "UserImageMgr.h"

namespace HalvornGame {

const Zudad::RTTI FriendHeadVisualComp::TYPE{"FriendHeadVisualComp", &NuboVisualComponent::TYPE};

namespace {

Zudad::Vec2D<float> ViewOffset() {
    return NuboVisualManager::self != nullptr ? NuboVisualManager::self->GetCameraOffset()
                                              : Zudad::Vec2D<float>();
}

// Built on the first call and kept for the whole program, so the returned reference stays valid
// and later calls make no new string.
const std::string& DefaultIconPath() {
    static const std::string kPath = FriendHeadVisualComp::kDefaultIcon;
    return kPath;
}

} // namespace

FriendHeadVisualComp::FriendHeadVisualComp() = default;

// The sign and the frame go with the node, which the base deletes.
FriendHeadVisualComp::~FriendHeadVisualComp() = default;

const Zudad::RTTI* FriendHeadVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* FriendHeadVisualComp::Clone() const {
    return new FriendHeadVisualComp();
}

void FriendHeadVisualComp::OnCreate(Json::Value* description) {
    const std::string path = SceneObjectRules::ReadText(description, "ResPath");
    const std::string file = SceneObjectRules::ReadText(description, "ResFile");
    mSpriteFileID = SceneObjectParts::ActorFile(path, file);
    // The sub-layer is fixed here and not read from the description.
    mSubLayer = kSubLayer;
    ReleaseNode();
    mNode = new NP2DSTransRef(nullptr);
    mSign = SceneObjectParts::AddChildActor(mNode, mSpriteFileID, kSignActor, true);
    mFrame = new RemoteFrameRef(mSign);
    mNode->AddChild(mFrame);
    // The markers are made before the run; the picture most of them show is read now, not in the
    // frame that first shows one.
    mFrame->SetLocalPicture(DefaultIconPath());
    mRunUpPlaying = false;
    mRunUpPlayed = false;
}

void FriendHeadVisualComp::OnFinalize() {
    NuboVisualComponent::OnFinalize();
    Reset();
}

void FriendHeadVisualComp::OnRemove(bool destroy) {
    NuboVisualComponent::OnRemove(destroy);
    Reset();
}

void FriendHeadVisualComp::OnEvent(Zudad::Event* event) {
    NuboVisualComponent::OnEvent(event);
    // Events of other actors are ignored; only the end of this marker's own sign counts.
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY ||
        event->mId != EVENT_ANIMATION_PLAYED_OUT || event->mData == nullptr || event->mData != mSign) {
        return;
    }
    StopAnim(mSign, true);
    // Ends the following in OnUpdate. mRunUpPlayed stays set, so the animation cannot start again
    // before Reset.
    mRunUpPlaying = false;
}

void FriendHeadVisualComp::OnUpdate(float dt) {
    NuboVisualComponent::OnUpdate(dt);
    // The node is a bare transform node, so the base's watch does not reach the sign.
    if (mSign != nullptr) {
        CheckAnimEvents(mSign);
    }
    if (mRunUpPlaying) {
        // Adding the current view to the stored offset keeps the screen position constant: with an
        // offset of 200, a view at 730 puts the entity at 930.
        const Zudad::Vec2D<float> view = ViewOffset();
        SceneObjectParts::MoveTo(mEntity,
                                 Zudad::Vec2D<float>(mScreenOffset.x + view.x, mScreenOffset.y + view.y));
    }
}

void FriendHeadVisualComp::SetRankData(const RankData& rank) {
    if (mFrame == nullptr) {
        return;
    }
    // The score is the distance in whole metres with an "M" behind it, for example "1250M".
    const uint32_t metres = rank.GetDistance(FriendHeadSpawnAIComp::CurrentGameType());
    mFrame->SetScore(std::to_string(metres) + "M");
    mFrame->SetUserName(rank.nickname);
    const UserImageTexture* picture =
        UserImageMgr::self != nullptr ? UserImageMgr::self->GetTextureByUin(rank.openId) : nullptr;
    // The default head covers two cases: no picture is available, or the frame does not accept the
    // one it was given.
    if (picture == nullptr || !mFrame->SetRemotePicture(picture)) {
        mFrame->SetLocalPicture(DefaultIconPath());
    }
    // Needed for a reused marker, because PlayRunUpEffect turns the texts off and Reset does not
    // turn them back on.
    mFrame->SetDrawTexts(true);
}

void FriendHeadVisualComp::PlayRunUpEffect() {
    if (mRunUpPlayed) {
        return;
    }
    mRunUpPlayed = true;
    if (mFrame != nullptr) {
        mFrame->SetDrawTexts(false);
    }
    PlayAnim(mSign, false);
    const Zudad::Vec2D<float> at = SceneObjectParts::Position(mEntity);
    const Zudad::Vec2D<float> view = ViewOffset();
    // The distance from the view is taken once at the start: an entity at 900 with the view at 700
    // gives 200. Taking it again each frame would let the sign scroll away with the course.
    mScreenOffset = Zudad::Vec2D<float>(at.x - view.x, at.y - view.y);
    mRunUpPlaying = true;
}

void FriendHeadVisualComp::Reset() {
    StopAnim(mSign, true);
    mRunUpPlaying = false;
    mRunUpPlayed = false;
    if (mSign != nullptr) {
        mSign->Reset();
        // Shows the first frame at once: a stopped player does not move its keys by itself.
        for (uint32_t layer = 0; layer < mSign->GetLayerCount(); ++layer) {
            mSign->CalTempFrameRef(layer, true);
        }
    }
}

} // namespace HalvornGame
