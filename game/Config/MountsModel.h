#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "MountsUpdateParam.h"
#include "PlayerModel.h"
#include "SerializableObject.h"

namespace HalvornGame {

// A mount's description ("MountsDesc.bin"): the role description's 204-byte layout.
using MountsDesc = PlayerDesc;
// The values of one mount level ("MountsUpgradeInfo.bin"): the role level record's 37-byte layout.
using MountsUpgradeInfo = PlayerUpgradeInfo;

// The mount tables: descriptions, level values and the special values. Tables are read at
// construction; when a key occurs twice the first record stays.
class MountsModel : public SerializableObject {
public:
    static constexpr const char* BINFILENAME_MOUNTS_DESC = "MountsDesc.bin";

    MountsModel();
    ~MountsModel() override;

    const MountsDesc* GetMountsDesc(int32_t mountType) const;
    // The flag byte of a described mount; false, nothing set, for a type without description.
    bool SetDescFlag(uint8_t mountType, uint8_t flag);
    // 0 for mount 0 or a mount without description.
    uint32_t MaxLevel(int32_t mountType) const;
    const MountsUpgradeInfo* GetMountsUpgradeInfo(uint32_t level) const;
    const MountsUpgradeInfo* GetLVMaxUpgradeInfo(int32_t mountType) const;
    const UpgradeParams* GetUpgradeParamInfo(uint32_t mountType, uint32_t level) const;
    MountsUpdateParam* GetMountsUpdateParam() const { return mUpdateParam.get(); }
    // The level-1 values, kept at hand (null without them).
    const MountsUpgradeInfo* GetMountsLVInfo() const { return mMountsLVInfo; }

    void FinalizeUpgradeInfo();
    // Adds a level's values; a level already present keeps its first record.
    void InsertUpgradeInfo(const MountsUpgradeInfo& info);
    void RefreshMountsLVInfo();

    // The level values only, in the role levels' cache form.
    bool DoSerialization(NPBinaryStream* stream, bool read) override;

private:
    std::map<uint8_t, MountsDesc> mDesc;
    std::map<uint8_t, MountsUpgradeInfo> mUpgradeInfo;
    const MountsUpgradeInfo* mMountsLVInfo = nullptr; // into mUpgradeInfo
    std::unique_ptr<MountsUpdateParam> mUpdateParam;
};

} // namespace HalvornGame
