#include "MountsModel.h"

#include "GameStrDef.h"

namespace HalvornGame {

MountsModel::MountsModel() {
    PlayerModel::LoadTable(BINFILENAME_MOUNTS_DESC, MountsDesc::kRecordSize, [this](const uint8_t* bytes) {
        MountsDesc desc = PlayerModel::DecodeDesc(bytes);
        mDesc.emplace(desc.roleType, std::move(desc));
    });
    PlayerModel::LoadTable(
        GameStrDef::MOUNT_UPGRADE_INFO, MountsUpgradeInfo::kRecordSize,
        [this](const uint8_t* bytes) { InsertUpgradeInfo(PlayerModel::DecodeUpgradeInfo(bytes)); });
    RefreshMountsLVInfo();
    mUpdateParam = std::make_unique<MountsUpdateParam>();
}

MountsModel::~MountsModel() = default;

const MountsDesc* MountsModel::GetMountsDesc(int32_t mountType) const {
    if (mountType < 0 || mountType > 255) {
        return nullptr;
    }
    auto it = mDesc.find(static_cast<uint8_t>(mountType));
    return it != mDesc.end() ? &it->second : nullptr;
}

bool MountsModel::SetDescFlag(uint8_t mountType, uint8_t flag) {
    return PlayerModel::SetDescFlagIn(mDesc, mountType, flag);
}

uint32_t MountsModel::MaxLevel(int32_t mountType) const {
    const MountsDesc* desc = mountType != 0 ? GetMountsDesc(mountType) : nullptr;
    return desc != nullptr ? desc->maxLevel : 0;
}

const MountsUpgradeInfo* MountsModel::GetMountsUpgradeInfo(uint32_t level) const {
    if (level > 255) {
        return nullptr;
    }
    auto it = mUpgradeInfo.find(static_cast<uint8_t>(level));
    return it != mUpgradeInfo.end() ? &it->second : nullptr;
}

const MountsUpgradeInfo* MountsModel::GetLVMaxUpgradeInfo(int32_t mountType) const {
    return mountType != 0 ? GetMountsUpgradeInfo(MaxLevel(mountType)) : nullptr;
}

const UpgradeParams* MountsModel::GetUpgradeParamInfo(uint32_t mountType, uint32_t level) const {
    return mUpdateParam != nullptr ? mUpdateParam->GetUpgradeParamInfo(mountType, level) : nullptr;
}

void MountsModel::FinalizeUpgradeInfo() {
    mUpgradeInfo.clear();
    mMountsLVInfo = nullptr;
}

void MountsModel::InsertUpgradeInfo(const MountsUpgradeInfo& info) {
    mUpgradeInfo.emplace(info.level, info);
}

void MountsModel::RefreshMountsLVInfo() {
    mMountsLVInfo = GetMountsUpgradeInfo(1);
}

bool MountsModel::DoSerialization(NPBinaryStream* stream, bool read) {
    const bool ok = PlayerModel::SerializeUpgradeInfo(stream, read, mUpgradeInfo);
    RefreshMountsLVInfo();
    return ok;
}

} // namespace HalvornGame
