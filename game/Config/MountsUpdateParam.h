#pragma once

#include <cstdint>

#include "RoleUpdateParam.h"

namespace PkgCS {
struct HorseAttribute;
}

namespace HalvornGame {

// The special values of each mount and level ("MountsUpgradeParams.bin"): the role parameters'
// 12-byte records and cache form, keyed by mount type. A mount's two values are whole numbers;
// the record keeps their bits, which FirstValue and SecondValue read back.
class MountsUpdateParam : public RoleUpdateParam {
public:
    // Loads the table.
    MountsUpdateParam();
    ~MountsUpdateParam() override;

    using RoleUpdateParam::InitUpgradeParamsByNetAttribute;
    // The server's record: mount type (value2) and level (value3) cut to 16 bits, the two values
    // (value4, value5); a mount and level already present keep their record.
    void InitUpgradeParamsByNetAttribute(const PkgCS::HorseAttribute& attribute);

    static uint32_t FirstValue(const UpgradeParams& record);
    static uint32_t SecondValue(const UpgradeParams& record);
};

} // namespace HalvornGame
