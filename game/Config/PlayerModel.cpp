/*
 * Loads the role tables into maps at construction and answers lookups by role, level or resource
 * name. LoadTable walks a file's fixed-size records and hands each to a lambda, which decodes it
 * and emplaces it under its key. The level values can also be emptied, inserted one by one, or
 * written to and replaced from a binary stream after loading. mRoleLVInfo points into their map,
 * so code that clears, replaces or adds to that map has to keep the pointer in step.
 */
#include "PlayerModel.h"

#include <cstring>
#include <functional>

#include "GameStrDef.h"
#include "NPBinaryStream.h"
#include "SormBinLoader.h"
#include "SormTableFormat.h"
#include "StrUtils.h"

namespace HalvornGame {

namespace {

// Copies the bits with memcpy because reading the bytes through a float pointer would break the
// aliasing rules and could be misaligned: the record's floats start at odd offsets such as 1 and
// 5.
float GetFloat(const uint8_t* bytes) {
    const uint32_t bits = static_cast<uint32_t>(SormTable::GetLE32(bytes));
    float value = 0.0f;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

void PutFloat(uint8_t* bytes, float value) {
    uint32_t bits = 0;
    memcpy(&bits, &value, sizeof(bits));
    SormTable::PutLE32(bytes, bits);
}

std::string Text(const uint8_t* bytes, size_t width) {
    return SormBinLoader::FieldText(reinterpret_cast<const char*>(bytes), width);
}

} // namespace

// The lambdas passed here run before the call returns, and their decoders copy the fields out, so
// no map keeps a pointer into the loader's data.
void PlayerModel::LoadTable(const char* name, size_t recordSize,
                            const std::function<void(const uint8_t*)>& take) {
    SormBinLoader* loader = SormBinLoader::GetInstance();
    if (loader == nullptr) {
        return;
    }
    const int32_t count = loader->LoadFile(name, true, recordSize);
    for (int32_t i = 0; i < count; ++i) {
        take(static_cast<const uint8_t*>(loader->GetUnitByIndex(i)));
    }
}

PlayerModel::PlayerModel() {
    Init();
}

PlayerModel::~PlayerModel() {
    Finalize();
}

// The maps are filled with emplace, so a second call without Finalize keeps the records already
// there, while mRoleUpdateParam is built anew.
void PlayerModel::Init() {
    InitDesc();
    InitLevelShape();
    InitUpgradeInfo();
    InitParamsStr();
    mRoleUpdateParam = std::make_unique<RoleUpdateParam>();
}

void PlayerModel::Finalize() {
    mUpgradeInfo.clear();
    mRoleLVInfo = nullptr;
    mDesc.clear();
    mLevelShape.clear();
    mParamsStr.clear();
    mRoleUpdateParam.reset();
}

// Byte 0 is the role, bytes 1 to 202 are the text field and byte 203 is the maximum level. The
// introduction starts at byte 65 and has the remaining 138 bytes of the field; flag is not in the
// record and stays 0.
PlayerDesc PlayerModel::DecodeDesc(const uint8_t* bytes) {
    PlayerDesc desc;
    desc.roleType = bytes[0];
    // The table names its texts by key, shown in the player's language.
    desc.name = StrUtils::TableText(Text(bytes + 1, 202));
    desc.introduction =
        StrUtils::TableText(Text(bytes + 1 + PlayerDesc::kIntroOffset, 202 - PlayerDesc::kIntroOffset));
    desc.maxLevel = bytes[203];
    return desc;
}

PlayerLevelShape PlayerModel::DecodeLevelShape(const uint8_t* bytes) {
    PlayerLevelShape shape;
    shape.resName = Text(bytes + 1, 32);
    for (int32_t i = 0; i < PlayerLevelShape::kShapeCount; ++i) {
        // Byte 0 is not read and the name takes bytes 1 to 32. The last shape, i = 4, starts at 33
        // + 128 = 161 and ends at byte 192, the end of the record.
        shape.shapes[i] = Text(bytes + 33 + 32 * i, 32);
    }
    return shape;
}

PlayerUpgradeInfo PlayerModel::DecodeUpgradeInfo(const uint8_t* bytes) {
    PlayerUpgradeInfo info;
    info.level = bytes[0];
    // The list follows the order of the floats in the record, the last one at byte 1 + 4 * 7 = 29.
    // EncodeUpgradeInfo repeats this order, and changing only one of the two would mix up the
    // values on a round trip.
    float* values[] = {&info.magnetTime, &info.cloudLadderTime, &info.thirdValue,   &info.invincibleTime,
                       &info.flyTime,    &info.scoreAddition,   &info.goldAddition, &info.eighthValue};
    for (size_t i = 0; i < 8; ++i) {
        *values[i] = GetFloat(bytes + 1 + 4 * i);
    }
    memcpy(info.tail, bytes + 33, sizeof(info.tail));
    return info;
}

void PlayerModel::EncodeUpgradeInfo(const PlayerUpgradeInfo& info, uint8_t* bytes) {
    bytes[0] = info.level;
    const float values[] = {info.magnetTime, info.cloudLadderTime, info.thirdValue,   info.invincibleTime,
                            info.flyTime,    info.scoreAddition,   info.goldAddition, info.eighthValue};
    for (size_t i = 0; i < 8; ++i) {
        PutFloat(bytes + 1 + 4 * i, values[i]);
    }
    memcpy(bytes + 33, info.tail, sizeof(info.tail));
}

// Byte 1 is not read; the texts fill bytes 2 to 33 and 34 to 65.
UpgradeParamsStr PlayerModel::DecodeParamsStr(const uint8_t* bytes) {
    UpgradeParamsStr str;
    str.roleType = bytes[0];
    str.text1 = Text(bytes + 2, 32);
    str.text2 = Text(bytes + 34, 32);
    return str;
}

void PlayerModel::InitDesc() {
    LoadTable(BINFILENAME_PLAYER_DESC, PlayerDesc::kRecordSize, [this](const uint8_t* bytes) {
        PlayerDesc desc = DecodeDesc(bytes);
        mDesc.emplace(desc.roleType, std::move(desc));
    });
}

void PlayerModel::InitLevelShape() {
    LoadTable(BINFILENAME_PLAYER_LEVEL_SHAPE, PlayerLevelShape::kRecordSize, [this](const uint8_t* bytes) {
        PlayerLevelShape shape = DecodeLevelShape(bytes);
        // The map's pair builds its key before its value, so resName is copied before the move
        // takes it out of shape.
        mLevelShape.emplace(shape.resName, std::move(shape));
    });
}

void PlayerModel::InitUpgradeInfo() {
    LoadTable(GameStrDef::ROLE_UPGRADE_INFO, PlayerUpgradeInfo::kRecordSize,
              [this](const uint8_t* bytes) { InsertUpgradeInfo(DecodeUpgradeInfo(bytes)); });
    RefreshRoleLVInfo();
}

void PlayerModel::InitParamsStr() {
    LoadTable(BINFILENAME_PLAYER_PARAMS_STR, UpgradeParamsStr::kRecordSize, [this](const uint8_t* bytes) {
        UpgradeParamsStr str = DecodeParamsStr(bytes);
        mParamsStr.emplace(str.roleType, std::move(str));
    });
}

const PlayerDesc* PlayerModel::GetPlayerDesc(int32_t roleType) const {
    // The range is checked before the cast to the 8-bit key: 257 would otherwise wrap to 1 and
    // return another role's description.
    if (roleType < 0 || roleType > 255) {
        return nullptr;
    }
    auto it = mDesc.find(static_cast<uint8_t>(roleType));
    return it != mDesc.end() ? &it->second : nullptr;
}

bool PlayerModel::SetDescFlagIn(std::map<uint8_t, PlayerDesc>& descs, uint8_t type, uint8_t flag) {
    auto it = descs.find(type);
    if (it == descs.end()) {
        return false;
    }
    it->second.flag = flag;
    return true;
}

bool PlayerModel::SetDescFlag(uint8_t roleType, uint8_t flag) {
    return SetDescFlagIn(mDesc, roleType, flag);
}

uint32_t PlayerModel::MaxLevel(int32_t roleType) const {
    if (roleType == 0) {
        return 0;
    }
    const PlayerDesc* desc = GetPlayerDesc(roleType);
    return desc != nullptr ? desc->maxLevel : 0;
}

const PlayerUpgradeInfo* PlayerModel::GetLVMaxUpgradeInfo(int32_t roleType) const {
    if (roleType == 0) {
        return nullptr;
    }
    // A role without a description gives level 0 here, which yields null unless the table holds a
    // record for level 0.
    return GetPlayerUpgradeInfo(MaxLevel(roleType));
}

const PlayerUpgradeInfo* PlayerModel::GetPlayerUpgradeInfo(uint32_t level) const {
    if (level > 255) {
        return nullptr;
    }
    auto it = mUpgradeInfo.find(static_cast<uint8_t>(level));
    return it != mUpgradeInfo.end() ? &it->second : nullptr;
}

std::string PlayerModel::GetLevelShapeInfo(const std::string& resName, int32_t index) const {
    auto it = mLevelShape.find(resName);
    if (it == mLevelShape.end() || index < 1 || index > PlayerLevelShape::kShapeCount) {
        return {};
    }
    // The index counts from 1 while the array counts from 0, so index 2 reads shapes[1], the looks
    // for levels 6-10.
    return it->second.shapes[index - 1];
}

const UpgradeParamsStr* PlayerModel::GetParamStr(int32_t roleType) const {
    if (roleType < 0 || roleType > 255) {
        return nullptr;
    }
    auto it = mParamsStr.find(static_cast<uint8_t>(roleType));
    return it != mParamsStr.end() ? &it->second : nullptr;
}

const UpgradeParams* PlayerModel::GetUpgradeParamInfo(uint32_t role, uint32_t level) const {
    return mRoleUpdateParam != nullptr ? mRoleUpdateParam->GetUpgradeParamInfo(role, level) : nullptr;
}

// The map keeps its nodes in place, so the pointer survives later inserts but not a clear or a
// replacement of the map.
void PlayerModel::RefreshRoleLVInfo() {
    mRoleLVInfo = GetPlayerUpgradeInfo(1);
}

void PlayerModel::FinalizeUpgradeInfo() {
    mUpgradeInfo.clear();
    mRoleLVInfo = nullptr;
}

// Leaves mRoleLVInfo alone: after level 1 is inserted into an emptied map, GetRoleLVInfo stays
// null until RefreshRoleLVInfo runs.
void PlayerModel::InsertUpgradeInfo(const PlayerUpgradeInfo& info) {
    mUpgradeInfo.emplace(info.level, info);
}

bool PlayerModel::DoSerialization(NPBinaryStream* stream, bool read) {
    if (!SerializeUpgradeInfo(stream, read, mUpgradeInfo)) {
        return false;
    }
    // A successful read has replaced the map's nodes, so the old level-1 pointer must be looked up
    // again. After a failed read the map is unchanged and the pointer still holds.
    RefreshRoleLVInfo();
    return true;
}

bool PlayerModel::SerializeUpgradeInfo(NPBinaryStream* stream, bool read,
                                       std::map<uint8_t, PlayerUpgradeInfo>& infos) {
    // An entry is 1 + 37 = 38 bytes; the level is written both as the map key and inside the
    // record, and reading takes the key from the first.
    constexpr uint32_t kEntrySize = 1 + PlayerUpgradeInfo::kRecordSize;
    if (!read) {
        const uint32_t count = static_cast<uint32_t>(infos.size());
        bool ok = stream->Write(&count, 4) == 4;
        for (const auto& [level, info] : infos) {
            uint8_t entry[kEntrySize];
            entry[0] = level;
            EncodeUpgradeInfo(info, entry + 1);
            ok = ok && stream->Write(entry, kEntrySize) == kEntrySize;
        }
        return ok;
    }
    // A cached file is outside input: the count is held against the bytes left.
    uint32_t count = 0;
    if (stream->Remaining() < 4) {
        return false;
    }
    stream->Read(&count, 4);
    // Dividing avoids the 32-bit overflow that count * 38 could have: with 100 bytes left, at most
    // 100 / 38 = 2 entries are accepted. The loop's reads rely on this check, as their results are
    // not tested.
    if (count > stream->Remaining() / kEntrySize) {
        return false;
    }
    std::map<uint8_t, PlayerUpgradeInfo> parsed;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t entry[kEntrySize] = {};
        stream->Read(entry, kEntrySize);
        parsed.emplace(entry[0], DecodeUpgradeInfo(entry + 1));
    }
    infos = std::move(parsed);
    return true;
}

} // namespace HalvornGame
