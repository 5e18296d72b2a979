#pragma once

#include "RoleUpdateParam.h"

namespace HalvornGame {

// The per-mount, per-level special values ("MountsUpgradeParams.bin"): the role parameters' layout
// and cache form, keyed by mount type.
class MountsUpdateParam : public RoleUpdateParam {
public:
    // Loads the table.
    MountsUpdateParam();
    ~MountsUpdateParam() override;
};

} // namespace HalvornGame
