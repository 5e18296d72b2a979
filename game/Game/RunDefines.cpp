/*
 * Maps role and mount numbers to the name strings used for their templates and files; each
 * function is a pure lookup that answers values outside its range with a fallback instead of
 * failing.
 */
#include "RunDefines.h"

#include "GameStrDef.h"

namespace HalvornGame {

const char* RolePlayerTemplate(int32_t role) {
    switch (role) {
        case ROLE_GLIDER:
            return "GliderPlayer";
        case ROLE_FLAMES:
            return "FlamesPlayer";
        case ROLE_ENGINEER:
            return "EngineerPlayer";
        case ROLE_ADJUDICATOR:
            return "AdjudicatorPlayer";
        case ROLE_TRAINER:
            return "TrainerPlayer";
        case ROLE_BOTHACTER:
            return "BothActerPlayer";
        // Roles 1, 3 and 6 have no case of their own and end here along with unknown values.
        default:
            return "DefaultPlayer";
    }
}

const char* RoleResName(int32_t role) {
    // Roles were numbered in release order, their character files in drawing order.
    static const char* const kNames[] = {
        GameStrDef::PLAYER_RESNAME2, GameStrDef::PLAYER_RESNAME3, GameStrDef::PLAYER_RESNAME1,
        GameStrDef::PLAYER_RESNAME4, GameStrDef::PLAYER_RESNAME5, GameStrDef::PLAYER_RESNAME6,
        GameStrDef::PLAYER_RESNAME8, GameStrDef::PLAYER_RESNAME9, GameStrDef::PLAYER_RESNAME7,
    };
    // The range test guards the index: role 7 reads slot 6, PLAYER_RESNAME8.
    return role >= 1 && role <= 9 ? kNames[role - 1] : GameStrDef::PLAYER_RESNAME1;
}

const char* MountResName(int32_t mount) {
    // Slots follow the mount number less one, not the digit in the name: mount 6 gives
    // MOUNT_RESNAME7 and mount 8 gives MOUNT_RESNAME6.
    static const char* const kNames[] = {
        GameStrDef::MOUNT_RESNAME2, GameStrDef::MOUNT_RESNAME1, GameStrDef::MOUNT_RESNAME3,
        GameStrDef::MOUNT_RESNAME4, GameStrDef::MOUNT_RESNAME5, GameStrDef::MOUNT_RESNAME7,
        GameStrDef::MOUNT_RESNAME8, GameStrDef::MOUNT_RESNAME6,
    };
    return mount >= 1 && mount <= 8 ? kNames[mount - 1] : "";
}

} // namespace HalvornGame
