/*
 * Turns a role, mount or pet type into the path, file and actor name of its figure, then puts that
 * figure on a control. The look-ups report no error of their own: an unknown type gives a Source
 * with an empty actor, which ShowOn takes as nothing to show. A caller can therefore pass a
 * look-up's result straight on and check only the bool that ShowOn returns.
 */
#include "FigureActors.h"

#include <cstring>

#include "ActorAssistant.h"
#include "ConfigCenter.h"
#include "GameStrDef.h"
#include "NP2DSActor.h"
#include "NPGUIActorRef.h"
#include "NPGUIControl.h"
#include "NPGUIEvent.h"
#include "PetModel.h"
#include "PlayerManager.h"

namespace HalvornGame {

namespace {

// Role and mount figures share one naming: the UI prefix on the resource name, for the file with
// the action suffix and for the actor without.
FigureActors::Source FigureFromResName(const char* path, const char* res) {
    if (res == nullptr) {
        return {path, std::string(), std::string()};
    }
    const std::string name = std::string(GameStrDef::RES_UI_PREFIX) + res;
    return {path, name + GameStrDef::RES_ACTION_SUFFIX, name};
}

} // namespace

FigureActors::Source FigureActors::Role(int32_t role) {
    return FigureFromResName(GameStrDef::RES_ACTION_PLAYER_UI_PATH, PlayerManager::GetRoleTypeResName(role));
}

FigureActors::Source FigureActors::Mount(int32_t mount) {
    // Mount 0 skips the name look-up and passes null, which gives the empty actor.
    return FigureFromResName(GameStrDef::RES_ACTION_MOUNTS_UI_PATH,
                             mount != 0 ? PlayerManager::GetMountTypeResName(mount) : nullptr);
}

FigureActors::Source FigureActors::Pet(uint32_t petType) {
    const PetModel* pets = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPetModel() : nullptr;
    const PkgCS::PetConfig* config = pets != nullptr ? pets->GetPetDataByType(petType) : nullptr;
    Source source{GameStrDef::UI_ACTION_PATH, GameStrDef::UI_PET_ACTION, std::string()};
    if (config != nullptr) {
        // The copy stops at the end of the array, so a name that fills it without a terminating
        // zero is still read within bounds.
        source.actor.assign(config->resName, strnlen(config->resName, sizeof(config->resName)));
    }
    return source;
}

bool FigureActors::ShowOn(NPGUIControl* control, const Source& source, const NPVector3& scale) {
    if (control == nullptr) {
        return false;
    }
    // Hiding and emptying come before the checks, so an early return below cannot leave the
    // previous figure on screen.
    control->Hide(false);
    control->DelFireAnimList();
    if (source.actor.empty() || !ActorAssistant::HasActor(source.path, source.file, source.actor)) {
        return false;
    }
    NPGUIActorRef* actor =
        ActorAssistant::CreateGUIActorRef(source.path, source.file, source.actor, NPGUIEventType::Show, true);
    if (actor == nullptr) {
        return false;
    }
    actor->SetLocalScale(scale);
    if (NP2DSActor* anim = actor->GetActor()) {
        anim->SetLoop(true);
    }
    // Attached while the control is still hidden: the figure is a Show animation, so it has to be
    // in place before Show is called.
    ActorAssistant::SetGUICtrlShowAnim(control, actor);
    control->Show(true);
    return true;
}

} // namespace HalvornGame
