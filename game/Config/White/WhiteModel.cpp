/*
 * Loads the white list table named by GameStrDef::WHITE_INFO during construction.
 */
#include "WhiteModel.h"

#include "GameStrDef.h"

namespace HalvornGame {

WhiteModel::WhiteModel() {
    Init(GameStrDef::WHITE_INFO);
}

} // namespace HalvornGame
