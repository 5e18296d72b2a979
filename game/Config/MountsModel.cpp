/*
 * Loads mount descriptions and level records, answers lookups by id and level, and builds the AI
 * and visual parts of a mount. Both tables go through the static decoders into maps keyed by a
 * byte. mMountsLVInfo points into the level map, so clearing that map nulls it, and
 * RefreshMountsLVInfo has to run once the map is filled again. The stream form follows the same
 * order, and it covers neither the descriptions nor the special values.
 */
#include "MountsModel.h"

#include <array>
#include <cstring>

#include "GameConfig.h"
#include "GameStrDef.h"
#include "LeopardAIPart.h"
#include "LionAIPart.h"
#include "MTV308AIPart.h"
#include "MTV308VisualPart.h"
#include "MountsAIPart.h"
#include "MountsVisualPart.h"
#include "NP2DSTextureCache.h"
#include "NPConfig.h"
#include "NPFileNameHelper.h"
#include "PlayerModel.h"
#include "RecordStream.h"
#include "SormBinLoader.h"
#include "SormTableFormat.h"
#include "SteakMountsVisualPart.h"
#include "StrUtils.h"

namespace HalvornGame {

namespace {

// Mount 6's trail: its shape and its texture.
constexpr float kMountsSteakFade = 5.0f;
constexpr uint32_t kMountsSteakPoints = 30;
constexpr float kMountsSteakHalfWidth = 15.0f;
constexpr float kMountsSteakSegment = 10.0f;
constexpr const char* kMountsSteakName = "Steak2";

// The trail's texture id from the cache; -1 (drawn in plain colour) without a cache or a file.
uint32_t MountsSteakTexture() {
    if (NP2DSTextureCache::sInstance == nullptr) {
        return static_cast<uint32_t>(-1);
    }
    // The load mode decides the file name: without binary loading the cache is asked for
    // "Steak2.png".
    const std::string name =
        NPConfig::mBinaryLoad ? NPFileNameHelper::SafeName(kMountsSteakName) + GameStrDef::TEXTURE_FILE_SUFFIX
                              : std::string(kMountsSteakName) + ".png";
    return NP2DSTextureCache::sInstance->GetTextureID(GameStrDef::RES_TEXTURE_MOUNTS, name, true, false);
}

// The record is packed behind a single level byte, so its floats start at odd offsets. Putting the
// bits together first and copying them into the float needs no aligned address. Bytes 00 00 80 3F
// give 0x3F800000, which is 1.0.
float MountsFloatAt(const uint8_t* bytes) {
    const uint32_t bits = static_cast<uint32_t>(SormTable::GetLE32(bytes));
    float value = 0.0f;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

// The eight additions in record order, for readers and writers alike.
template <class Info> auto MountsAdditions(Info& info) {
    // Pointers let one list serve both directions: decoding stores through them and saving reads
    // through them. Their order is the layout of the table and of the cached copy, so moving an
    // entry would mix up the additions in files already written.
    return std::array<decltype(&info.magnetAddition), 8>{
        &info.magnetAddition, &info.ladderAddition, &info.thirdAddition, &info.invincibleAddition,
        &info.sprintAddition, &info.scoreAddition,  &info.coinAddition,  &info.eighthAddition};
}

// Handles 1 + 8 x 4 + 4 = 37 bytes in the direction io was opened for. The record is not const
// because a read stores into it.
void StreamMountsUpgradeInfo(RecordStream& io, MountsUpgradeInfo& info) {
    io.U8(info.level);
    for (float* value : MountsAdditions(info)) {
        io.F32(*value);
    }
    io.U32(info.lastValue);
}

} // namespace

MountsModel::MountsModel() {
    Init();
}

MountsModel::~MountsModel() {
    Finalize();
}

// A second call without Finalize keeps the records already held, since the inserts do not
// overwrite, but it destroys the old MountsUpdateParam. A pointer taken from GetMountsUpdateParam
// is dead after that, as it is after Finalize.
void MountsModel::Init() {
    InitDesc();
    InitUpgradeInfo();
    mUpdateParam = std::make_unique<MountsUpdateParam>();
}

void MountsModel::Finalize() {
    FinalizeDesc();
    FinalizeUpgradeInfo();
    mUpdateParam.reset();
}

void MountsModel::FinalizeDesc() {
    mDesc.clear();
}

void MountsModel::FinalizeUpgradeInfo() {
    mUpgradeInfo.clear();
    // The record it pointed to has just been destroyed with the map's entries.
    mMountsLVInfo = nullptr;
}

MountsDesc MountsModel::DecodeDesc(const uint8_t* bytes) {
    MountsDesc desc;
    desc.mountId = bytes[0];
    // The table names its texts by key, shown in the player's language.
    desc.name = StrUtils::TableText(
        SormBinLoader::FieldText(reinterpret_cast<const char*>(bytes + 1), MountsDesc::kNameWidth));
    // This text starts at byte 65 of the record, 64 into the name's field, and may run for 202 -
    // 64 = 138 bytes, to byte 202. Byte 203, the last, is the maximum level.
    desc.introduction = StrUtils::TableText(
        SormBinLoader::FieldText(reinterpret_cast<const char*>(bytes + 1 + MountsDesc::kIntroOffset),
                                 MountsDesc::kNameWidth - MountsDesc::kIntroOffset));
    desc.maxLevel = bytes[MountsDesc::kRecordSize - 1];
    return desc;
}

MountsUpgradeInfo MountsModel::DecodeUpgradeInfo(const uint8_t* bytes) {
    MountsUpgradeInfo info;
    info.level = bytes[0];
    size_t at = 1;
    for (float* value : MountsAdditions(info)) {
        *value = MountsFloatAt(bytes + at);
        at += 4;
    }
    // The loop has moved at from 1 to 33, so these four bytes end the 37-byte record.
    info.lastValue = static_cast<uint32_t>(SormTable::GetLE32(bytes + at));
    return info;
}

void MountsModel::InitDesc() {
    PlayerModel::LoadTable(BINFILENAME_MOUNTS_DESC, MountsDesc::kRecordSize, [this](const uint8_t* bytes) {
        MountsDesc desc = DecodeDesc(bytes);
        // The key survives the move: the id is a plain byte, which moving only copies.
        mDesc.emplace(desc.mountId, std::move(desc));
    });
}

void MountsModel::InitUpgradeInfo() {
    PlayerModel::LoadTable(GameStrDef::MOUNT_UPGRADE_INFO, MountsUpgradeInfo::kRecordSize,
                           [this](const uint8_t* bytes) { InsertUpgradeInfo(DecodeUpgradeInfo(bytes)); });
    // Has to follow the load, because the level-1 record is not in the map before it.
    RefreshMountsLVInfo();
}

const MountsDesc* MountsModel::GetMountsDesc(int32_t mountId) const {
    // Checked before the cast, which would wrap: 257 would otherwise find mount 1.
    if (mountId < 0 || mountId > 255) {
        return nullptr;
    }
    auto it = mDesc.find(static_cast<uint8_t>(mountId));
    return it != mDesc.end() ? &it->second : nullptr;
}

const MountsUpgradeInfo* MountsModel::GetMountsUpgradeInfo(uint32_t level) const {
    // Same guard as for ids: level 256 would wrap to 0 in the cast.
    if (level > 255) {
        return nullptr;
    }
    auto it = mUpgradeInfo.find(static_cast<uint8_t>(level));
    return it != mUpgradeInfo.end() ? &it->second : nullptr;
}

uint32_t MountsModel::MaxLevel(int32_t mountType) const {
    const MountsDesc* desc = mountType != 0 ? GetMountsDesc(mountType) : nullptr;
    return desc != nullptr ? desc->maxLevel : 0;
}

bool MountsModel::SetMaxLevel(uint8_t mountId, uint8_t maxLevel) {
    auto it = mDesc.find(mountId);
    if (it == mDesc.end()) {
        return false;
    }
    it->second.maxLevel = maxLevel;
    return true;
}

const MountsUpgradeInfo* MountsModel::GetLVMaxUpgradeInfo(int32_t mountType) const {
    if (mountType == 0) {
        return nullptr;
    }
    // A mount whose maximum is 10 gets the level-10 record, or null when the table has no such
    // level.
    return GetMountsUpgradeInfo(MaxLevel(mountType));
}

const UpgradeParams* MountsModel::GetUpgradeParamInfo(int32_t mountType, uint16_t level) const {
    // mUpdateParam is null between Finalize and the next Init. A negative type is turned away
    // before the cast, which would make 4294967295 of -1.
    if (mUpdateParam == nullptr || mountType < 0) {
        return nullptr;
    }
    return mUpdateParam->GetUpgradeParamInfo(static_cast<uint32_t>(mountType), level);
}

void MountsModel::InsertUpgradeInfo(const MountsUpgradeInfo& info) {
    // Inserting moves no other entry of a std::map, so pointers handed out earlier stay valid.
    // When this adds the first level-1 record, GetMountsLVInfo shows it only after
    // RefreshMountsLVInfo.
    mUpgradeInfo.emplace(info.level, info);
}

void MountsModel::RefreshMountsLVInfo() {
    mMountsLVInfo = GetMountsUpgradeInfo(1);
}

std::unique_ptr<MountsAIPart> MountsModel::CreateMountsAIPart(MountsType mount, uint8_t level,
                                                              PlayerAIComp* owner) {
    switch (mount) {
        case MOUNTS_NONE:
            return nullptr;
        case MOUNTS_LION:
            return std::make_unique<LionAIPart>(mount, level, owner);
        case MOUNTS_LEOPARD:
            return std::make_unique<LeopardAIPart>(mount, level, owner);
        case MOUNTS_MTV308:
            return std::make_unique<MTV308AIPart>(mount, level, owner);
        // A mount without a case of its own gets the common part, so a new type needs an entry
        // here only when it behaves differently.
        default:
            return std::make_unique<MountsAIPart>(mount, level, owner);
    }
}

std::unique_ptr<MountsVisualPart> MountsModel::CreateMountsVisualPart(MountsType mount, uint8_t level,
                                                                      PlayerVisualComp* owner) {
    switch (mount) {
        case MOUNTS_NONE:
            return nullptr;
        case MOUNTS_STEAK: {
            auto part = std::make_unique<SteakMountsVisualPart>(mount, level, owner);
            // Without the visual effects the mount has no trail at all, not a hidden one.
            if (GameConfig::self != nullptr && GameConfig::self->IsVisualEffect()) {
                part->InitSteakParams(kMountsSteakFade, kMountsSteakPoints, kMountsSteakHalfWidth,
                                      kMountsSteakSegment, MountsSteakTexture());
                part->InitSteakPosVal(NPVector3(-67.0f, -72.0f, 0.0f), NPVector3(0.0f, -36.0f, 0.0f));
            }
            return part;
        }
        case MOUNTS_MTV308:
            return std::make_unique<MTV308VisualPart>(mount, level, owner);
        default:
            return std::make_unique<MountsVisualPart>(mount, level, owner);
    }
}

bool MountsModel::DoSerialization(NPBinaryStream* stream, bool read) {
    // The level is written twice, as the key and inside the record, which makes 38 bytes a level;
    // ten levels take 4 + 380 bytes.
    constexpr uint32_t kEntryBytes = 1 + MountsUpgradeInfo::kRecordSize;
    RecordStream io(stream, read);
    uint32_t count = static_cast<uint32_t>(mUpgradeInfo.size());
    io.Count(count, kEntryBytes);
    if (!read) {
        for (auto& [level, info] : mUpgradeInfo) {
            // The stream helpers take references they could write to, so they get copies and the
            // map's own key and record stay out of their reach.
            uint8_t key = level;
            MountsUpgradeInfo copy = info;
            io.U8(key);
            StreamMountsUpgradeInfo(io, copy);
        }
        RefreshMountsLVInfo();
        return io.Ok();
    }
    // A cached file is outside input: it replaces the records only when every entry was there.
    std::map<uint8_t, MountsUpgradeInfo> parsed;
    // The count comes from the file, so the loop also ends at the first read that fails.
    for (uint32_t i = 0; i < count && io.Ok(); ++i) {
        uint8_t key = 0;
        MountsUpgradeInfo info;
        io.U8(key);
        StreamMountsUpgradeInfo(io, info);
        // As with the table, the first record of a repeated key stays.
        parsed.emplace(key, info);
    }
    if (!io.Ok()) {
        return false;
    }
    // Nothing can fail from here on. The old entries go together with the pointer into them, and
    // the pointer is taken anew once the parsed map is in place.
    FinalizeUpgradeInfo();
    mUpgradeInfo = std::move(parsed);
    RefreshMountsLVInfo();
    return true;
}

} // namespace HalvornGame
