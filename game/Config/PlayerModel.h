#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "RoleUpdateParam.h"
#include "SerializableObject.h"

namespace HalvornGame {

// A role's description ("PlayerDesc.bin", 204-byte records).
struct PlayerDesc {
    static constexpr size_t kRecordSize = 204;
    static constexpr size_t kIntroOffset = 64;
    uint8_t roleType = 0;
    std::string name;
    // Shares the name's field, from its 64th byte on.
    std::string introduction;
    uint8_t maxLevel = 0;
    // Set by the server's role (mount) information, not by the table.
    uint8_t flag = 0;
};

// The level-dependent looks of a character resource ("PlayerLevelShape.bin", 193-byte records).
struct PlayerLevelShape {
    static constexpr size_t kRecordSize = 193;
    static constexpr int32_t kShapeCount = 5;
    std::string resName;
    // Layer numbers separated by ';', for levels 1-5, 6-10, ... 21-25.
    std::string shapes[kShapeCount];
};

// The values of one role level, shared by all roles ("PlayerUpgradeInfo.bin", 37-byte records).
struct PlayerUpgradeInfo {
    static constexpr size_t kRecordSize = 37;
    uint8_t level = 0;
    float magnetTime = 0.0f; // also the gold-change time
    float cloudLadderTime = 0.0f;
    float thirdValue = 0.0f;
    float invincibleTime = 0.0f;
    float flyTime = 0.0f;
    float scoreAddition = 0.0f;
    float goldAddition = 0.0f;
    float eighthValue = 0.0f;
    uint8_t tail[4] = {};
};

// The texts of a role's level parameters ("PlayerLVParamsStr.bin", 66-byte records).
struct UpgradeParamsStr {
    static constexpr size_t kRecordSize = 66;
    uint8_t roleType = 0;
    std::string text1;
    std::string text2;
};

// The role tables: descriptions, level looks, level values, parameter texts and the skill
// values. Tables are read at construction; when a key occurs twice the first record stays.
class PlayerModel : public SerializableObject {
public:
    static constexpr const char* BINFILENAME_PLAYER_DESC = "PlayerDesc.bin";
    static constexpr const char* BINFILENAME_PLAYER_LEVEL_SHAPE = "PlayerLevelShape.bin";
    static constexpr const char* BINFILENAME_PLAYER_PARAMS_STR = "PlayerLVParamsStr.bin";

    PlayerModel();
    ~PlayerModel() override;

    void Init();
    void Finalize();

    const PlayerDesc* GetPlayerDesc(int32_t roleType) const;
    // The flag byte of a described role; false, nothing set, for a type without description.
    bool SetDescFlag(uint8_t roleType, uint8_t flag);
    uint32_t MaxLevel(int32_t roleType) const;
    const PlayerUpgradeInfo* GetLVMaxUpgradeInfo(int32_t roleType) const;
    const PlayerUpgradeInfo* GetPlayerUpgradeInfo(uint32_t level) const;
    // The shape text 1..5 of the named resource; empty for an unknown name or another index.
    std::string GetLevelShapeInfo(const std::string& resName, int32_t index) const;
    const UpgradeParamsStr* GetParamStr(int32_t roleType) const;
    const UpgradeParams* GetUpgradeParamInfo(uint32_t role, uint32_t level) const;
    RoleUpdateParam* GetRoleUpdateParam() const { return mRoleUpdateParam.get(); }
    // The level-1 values, kept at hand (null without them).
    const PlayerUpgradeInfo* GetRoleLVInfo() const { return mRoleLVInfo; }

    // The level values only: u32 count; per level ascending {u8 level, the 37-byte record}.
    bool DoSerialization(NPBinaryStream* stream, bool read) override;
    void RefreshRoleLVInfo();
    // Empties the level values (the level-1 record with them).
    void FinalizeUpgradeInfo();
    // Adds a level's values; a level already present keeps its first record.
    void InsertUpgradeInfo(const PlayerUpgradeInfo& info);

    // Record decoders (raw little-endian, texts up to their first NUL within the field; a
    // description's name and introduction that name a key give its text in the player's language).
    static PlayerDesc DecodeDesc(const uint8_t* bytes);
    static PlayerLevelShape DecodeLevelShape(const uint8_t* bytes);
    static PlayerUpgradeInfo DecodeUpgradeInfo(const uint8_t* bytes);
    static UpgradeParamsStr DecodeParamsStr(const uint8_t* bytes);
    static void EncodeUpgradeInfo(const PlayerUpgradeInfo& info, uint8_t* bytes);
    // The level-record cache of roles and mounts alike; a refused read leaves infos as it was.
    static bool SerializeUpgradeInfo(NPBinaryStream* stream, bool read,
                                     std::map<uint8_t, PlayerUpgradeInfo>& infos);
    // Hands every record of a table to take; a missing or refused table hands none.
    static void LoadTable(const char* name, size_t recordSize,
                          const std::function<void(const uint8_t*)>& take);
    // The flag byte of the description of type in a table of roles or mounts alike.
    static bool SetDescFlagIn(std::map<uint8_t, PlayerDesc>& descs, uint8_t type, uint8_t flag);

private:
    void InitDesc();
    void InitLevelShape();
    void InitUpgradeInfo();
    void InitParamsStr();

    std::map<uint8_t, PlayerUpgradeInfo> mUpgradeInfo;
    std::map<uint8_t, PlayerDesc> mDesc;
    std::map<std::string, PlayerLevelShape> mLevelShape;
    std::map<uint8_t, UpgradeParamsStr> mParamsStr;
    std::unique_ptr<RoleUpdateParam> mRoleUpdateParam;
    const PlayerUpgradeInfo* mRoleLVInfo = nullptr; // into mUpgradeInfo
};

} // namespace HalvornGame
