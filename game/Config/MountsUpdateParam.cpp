/*
 * Passes the server's mount records to the storage inherited from RoleUpdateParam and reads a
 * record's two values back as whole numbers. The values sit in the record as raw bits, so both
 * accessors go through MountsParamBits instead of converting.
 */
#include "MountsUpdateParam.h"

#include <cstring>

#include "GameStrDef.h"
#include "PkgCS.h"

namespace HalvornGame {

namespace {

// A numeric cast would lose the value: a stored 1 has the bits 0x00000001, which as a float is
// about 1.4e-45 and would be cast to 0.
uint32_t MountsParamBits(float value) {
    uint32_t bits = 0;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

} // namespace

MountsUpdateParam::MountsUpdateParam() : RoleUpdateParam(GameStrDef::BINFILENAME_MOUNTS_UPGRADE_PARAMS) {}

MountsUpdateParam::~MountsUpdateParam() = default;

void MountsUpdateParam::InitUpgradeParamsByNetAttribute(const PkgCS::HorseAttribute& attribute) {
    InitUpgradeParamsByNetAttribute(attribute.value2, attribute.value3, attribute.value4, attribute.value5);
}

uint32_t MountsUpdateParam::FirstValue(const UpgradeParams& record) {
    return MountsParamBits(record.value1);
}

uint32_t MountsUpdateParam::SecondValue(const UpgradeParams& record) {
    return MountsParamBits(record.value2);
}

} // namespace HalvornGame
