#include "MountsUpdateParam.h"

#include "GameStrDef.h"

namespace HalvornGame {

MountsUpdateParam::MountsUpdateParam() : RoleUpdateParam(GameStrDef::BINFILENAME_MOUNTS_UPGRADE_PARAMS) {}

MountsUpdateParam::~MountsUpdateParam() = default;

} // namespace HalvornGame
