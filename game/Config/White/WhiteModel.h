#pragma once

#include "BaseVecModelTemplate.h"

namespace HalvornGame {

/// One white-list record, kept as 260 opaque bytes.
struct WhiteInfo {
    uint8_t bytes[260];
};

/// The white list; loads its table when created.
class WhiteModel : public BaseVecModelTemplate<WhiteInfo> {
public:
    WhiteModel();
};

} // namespace HalvornGame
