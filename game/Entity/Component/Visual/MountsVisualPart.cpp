/*
 * Keeps a table of mount actors indexed by runner action and plays the one that matches the rider.
 * InitVisualRes fills the table and has to run before anything can show; slots it leaves null are
 * tolerated by the later calls. The owner does the actual creating, playing and stopping, and the
 * visual-effects option decides between the normal and the "_low" actor. The sprint and event
 * hooks do nothing here and exist for special mounts to override.
 */
#include "MountsVisualPart.h"

#include <string>
#include <vector>

#include "ActorAssistant.h"
#include "ConfigAssistant.h"
#include "ConfigCenter.h"
#include "GameConfig.h"
#include "GameStrDef.h"
#include "NP2DSActorRef.h"
#include "PlayerManager.h"
#include "PlayerModel.h"
#include "PlayerVisualComp.h"

namespace HalvornGame {

const NPColor MountsVisualPart::kOutlineColour{46.0f / 255.0f, 57.0f / 255.0f, 124.0f / 255.0f, 1.0f};

MountsVisualPart::MountsVisualPart(MountsType mount, uint16_t level, PlayerVisualComp* owner)
    : mOwner(owner), mMount(mount), mLevel(level), mOutlineColour(kOutlineColour) {}

// The actors are children of the runner's node and go with it.
MountsVisualPart::~MountsVisualPart() = default;

int32_t MountsVisualPart::ShapeLevel(uint16_t level) {
    // Integer division groups the levels in fives: levels 1 to 5 give 1, level 6 gives (6 - 1) / 5
    // + 1 = 2, and level 11 gives 3.
    return level == 0 ? 1 : (level - 1) / 5 + 1;
}

bool MountsVisualPart::HasVisualEffect() {
    return GameConfig::self != nullptr && GameConfig::self->IsVisualEffect();
}

NP2DSActorRef* MountsVisualPart::CreateMountActor(const char* path, const std::string& file,
                                                  const std::string& name) {
    // A mount the content lacks rides invisible rather than keeping empty players around.
    return mOwner != nullptr ? mOwner->CreateChildActor(path, file, name) : nullptr;
}

void MountsVisualPart::InitVisualRes() {
    const std::string resName = PlayerManager::GetMountTypeResName(mMount);
    // A mount without a resource name gets no actors at all, and the table stays null.
    if (resName.empty()) {
        return;
    }
    // Stays empty when the configuration or the player model is not available; the actors are
    // still created and receive the empty list.
    std::vector<int> shape;
    if (ConfigCenter::self != nullptr && ConfigCenter::self->GetPlayerModel() != nullptr) {
        shape = ConfigAssistant::SplitStrToIntVec(
            ConfigCenter::self->GetPlayerModel()->GetLevelShapeInfo(resName, ShapeLevel(mLevel)), ';');
    }
    const std::string file = resName + GameStrDef::RES_ACTION_SUFFIX;
    for (int32_t action = PLAY_ACTION_NORMAL; action < PLAY_ACTION_COUNT; ++action) {
        const std::string name = kPlayActionActorNames[action];
        // The one action with a second actor. For the others the mLowActors slot stays null, which
        // is how the rest of the class knows there is no alternative.
        if (action == PLAY_ACTION_SKATEBOARDRUN) {
            mLowActors[action] =
                CreateMountActor(GameStrDef::RES_ACTION_PLAYER_PATH, file, name + kLowSuffix);
            PlayerVisualComp::SetLVSharp(mLowActors[action], shape);
        }
        mActors[action] = CreateMountActor(GameStrDef::RES_ACTION_PLAYER_PATH, file, name);
        PlayerVisualComp::SetLVSharp(mActors[action], shape);
    }
}

void MountsVisualPart::PlayActionAnim(PlayAction action, bool loop, bool force) {
    (void)force; // the mount follows the rider, which has already decided
    if (mOwner == nullptr || action < PLAY_ACTION_NONE || action >= PLAY_ACTION_COUNT) {
        return;
    }
    // Stops both variants of each other action, so that an option change between two calls cannot
    // leave the unused variant running.
    for (int32_t i = PLAY_ACTION_NONE; i < PLAY_ACTION_COUNT; ++i) {
        if (i != action) {
            mOwner->StopAnim(mActors[i], false);
            mOwner->StopAnim(mLowActors[i], false);
        }
    }
    // The normal actor wins when effects are on or no "_low" one exists. For the slide with
    // effects off, the "_low" actor plays and the normal one becomes the other, stopped below.
    NP2DSActorRef* actor =
        HasVisualEffect() || mLowActors[action] == nullptr ? mActors[action] : mLowActors[action];
    NP2DSActorRef* other = actor == mActors[action] ? mLowActors[action] : mActors[action];
    mOwner->StopAnim(other, false);
    if (actor != nullptr) {
        // Stopping first makes an actor that is already playing start again.
        mOwner->StopAnim(actor, false);
        mOwner->PlayAnim(actor, loop);
    }
}

void MountsVisualPart::PlaySprintEffect(SprintType type) {
    (void)type;
}

void MountsVisualPart::StopSprintEffect(SprintType type) {
    (void)type;
}

void MountsVisualPart::OnEvent(Zudad::Event* event) {
    (void)event;
}

void MountsVisualPart::EnableOutLine(bool on) {
    // Only switching on depends on the option. Switching off goes through regardless, so an
    // outline set earlier can be removed after effects are turned off. The "_low" actors take no
    // outline.
    if (on && !HasVisualEffect()) {
        return;
    }
    for (int32_t i = PLAY_ACTION_NORMAL; i < PLAY_ACTION_COUNT; ++i) {
        if (NP2DSActorRef* actor = mActors[i]) {
            // The current outline info is read and written back, so fields other than the switch
            // and the colour keep their values.
            NP2DSOLInfo outline = actor->GetOLInfo();
            outline.mOutline = on;
            outline.mOutlineColor = mOutlineColour;
            actor->SetOLInfo(outline);
        }
    }
}

void MountsVisualPart::SetBodyColor(const NPColor& colour, uint32_t mode, bool flag) {
    (void)flag;
    for (int32_t i = PLAY_ACTION_NORMAL; i < PLAY_ACTION_COUNT; ++i) {
        // Both variants are tinted, so the colour holds whichever of them plays next.
        for (NP2DSActorRef* actor : {mActors[i], mLowActors[i]}) {
            if (actor != nullptr) {
                actor->SetBColor(colour);
                actor->SetTexEnv(mode);
            }
        }
    }
}

NP2DSActorRef* MountsVisualPart::GetMountActionRef(PlayAction action, bool forceNormal) const {
    if (action < PLAY_ACTION_NONE || action >= PLAY_ACTION_COUNT) {
        return nullptr;
    }
    NP2DSActorRef* low = mLowActors[action];
    // An alternative whose GetActor is null counts as missing and the normal actor is returned.
    // The visual-effects option plays no part in this choice.
    if (!forceNormal && low != nullptr && low->GetActor() != nullptr) {
        return low;
    }
    return mActors[action];
}

void MountsVisualPart::StopAction(PlayAction action) {
    if (mOwner == nullptr || action < PLAY_ACTION_NONE || action >= PLAY_ACTION_COUNT ||
        mActors[action] == nullptr) {
        return;
    }
    NP2DSActorRef* low = mLowActors[action];
    // Stops one actor per call: the "_low" one if it is playing, otherwise the normal one.
    mOwner->StopAnim(low != nullptr && low->mPlaying ? low : mActors[action], false);
}

void MountsVisualPart::InitForNOL() {
    // Does nothing with effects off, and otherwise prepares the normal actors alone.
    if (!HasVisualEffect()) {
        return;
    }
    for (int32_t i = PLAY_ACTION_NORMAL; i < PLAY_ACTION_COUNT; ++i) {
        if (mActors[i] != nullptr) {
            ActorAssistant::InitActorLayerWithNOL(mActors[i]);
        }
    }
}

NP2DSActorRef* MountsVisualPart::GetNormalActor(PlayAction action) const {
    return action >= PLAY_ACTION_NONE && action < PLAY_ACTION_COUNT ? mActors[action] : nullptr;
}

NP2DSActorRef* MountsVisualPart::GetAlternativeActor(PlayAction action) const {
    return action >= PLAY_ACTION_NONE && action < PLAY_ACTION_COUNT ? mLowActors[action] : nullptr;
}

} // namespace HalvornGame
