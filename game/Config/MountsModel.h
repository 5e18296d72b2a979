#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "MountsUpdateParam.h"
#include "RunDefines.h"
#include "SerializableObject.h"

namespace HalvornGame {

class MountsAIPart;
class MountsVisualPart;
class PlayerAIComp;
class PlayerVisualComp;

// A mount's description ("MountsDesc.bin", 204-byte records): id at byte 0, the name from byte 1
// up to its NUL, the maximum level in the last byte; the bytes between are not read.
struct MountsDesc {
    static constexpr size_t kRecordSize = 204;
    static constexpr size_t kNameWidth = 202;
    static constexpr size_t kIntroOffset = 64;
    uint8_t mountId = 0;
    std::string name;
    // Shares the name's field, from its 64th byte on.
    std::string introduction;
    uint8_t maxLevel = 0;
};

// What a mount of one level adds to the runner ("MountsUpgradeInfo.bin", 37-byte packed records,
// shared by every mount). The additions stand in the order of the role level record they add to.
struct MountsUpgradeInfo {
    static constexpr size_t kRecordSize = 37;
    uint8_t level = 0;
    float magnetAddition = 0.0f;
    float ladderAddition = 0.0f;
    float thirdAddition = 0.0f;
    float invincibleAddition = 0.0f;
    float sprintAddition = 0.0f;
    float scoreAddition = 0.0f;
    float coinAddition = 0.0f;
    float eighthAddition = 0.0f;
    uint32_t lastValue = 0; // carried, never added
};

// The mount tables: descriptions, level records and, in its MountsUpdateParam, the special values
// of each mount and level. Tables are read at construction; when a key occurs twice the first
// record stays. It also makes the parts a mount gives the runner.
class MountsModel : public SerializableObject {
public:
    static constexpr const char* BINFILENAME_MOUNTS_DESC = "MountsDesc.bin";

    MountsModel();
    ~MountsModel() override;

    void Init();
    void Finalize();
    void FinalizeDesc();
    void FinalizeUpgradeInfo();

    // Ids and levels are kept in a byte: a wider value names no record.
    const MountsDesc* GetMountsDesc(int32_t mountId) const;
    const MountsUpgradeInfo* GetMountsUpgradeInfo(uint32_t level) const;
    // 0 for mount 0 or a mount without description.
    uint32_t MaxLevel(int32_t mountType) const;
    // The server's maximum level of a described mount; false, nothing set, for any other id.
    bool SetMaxLevel(uint8_t mountId, uint8_t maxLevel);
    // Null for mount 0; for a mount without description the record of level 0 (normally none).
    const MountsUpgradeInfo* GetLVMaxUpgradeInfo(int32_t mountType) const;
    const UpgradeParams* GetUpgradeParamInfo(int32_t mountType, uint16_t level) const;
    MountsUpdateParam* GetMountsUpdateParam() const { return mUpdateParam.get(); }
    // The level-1 record, kept at hand (null without one).
    const MountsUpgradeInfo* GetMountsLVInfo() const { return mMountsLVInfo; }

    // Adds a level's record; a level already present keeps its first record.
    void InsertUpgradeInfo(const MountsUpgradeInfo& info);
    void RefreshMountsLVInfo();

    // The runner's parts for a mount, owned by the caller; none for mount 0.
    static std::unique_ptr<MountsAIPart> CreateMountsAIPart(MountsType mount, uint8_t level,
                                                            PlayerAIComp* owner);
    static std::unique_ptr<MountsVisualPart> CreateMountsVisualPart(MountsType mount, uint8_t level,
                                                                    PlayerVisualComp* owner);

    // The level records only: u32 count; per level ascending {u8 key, u8 level, the eight additions
    // as f32, the last value as u32}. A damaged copy is refused whole and changes nothing.
    bool DoSerialization(NPBinaryStream* stream, bool read) override;

    // Record decoders (little-endian; the name up to its first NUL within its field; a name and an
    // introduction that name a key give its text in the player's language).
    static MountsDesc DecodeDesc(const uint8_t* bytes);
    static MountsUpgradeInfo DecodeUpgradeInfo(const uint8_t* bytes);

private:
    void InitDesc();
    void InitUpgradeInfo();

    std::map<uint8_t, MountsDesc> mDesc;
    std::map<uint8_t, MountsUpgradeInfo> mUpgradeInfo;
    const MountsUpgradeInfo* mMountsLVInfo = nullptr; // into mUpgradeInfo
    std::unique_ptr<MountsUpdateParam> mUpdateParam;
};

} // namespace HalvornGame
