#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "GameStrDef.h"
#include "SerializableObject.h"

namespace HalvornGame {

// One role's skill values at one level ("PlayerUpgradeParams.bin", 12-byte records).
struct UpgradeParams {
    static constexpr size_t kRecordSize = 12;
    uint16_t roleType = 0;
    uint16_t level = 0;
    float value1 = 0.0f;
    float value2 = 0.0f;
};

// The per-role, per-level skill values: from the table, replaced by the server's when it sends
// them.
class RoleUpdateParam : public SerializableObject {
public:
    static constexpr const char* BINFILENAME = GameStrDef::BINFILENAME_PLAYER_UPGRADE_PARAMS;

    // Loads the table.
    RoleUpdateParam();
    ~RoleUpdateParam() override;

    void InitUpgradeParams();
    // Stores a record under its role and level; one already there stays.
    void SetUpgradeParamInfo(const UpgradeParams& record);
    // The server's attribute: role (value2), level (value3) and the two values' bits (value4, value5).
    void InitUpgradeParamsByNetAttribute(uint32_t value2, uint32_t value3, uint32_t value4, uint32_t value5);
    const UpgradeParams* GetUpgradeParamInfo(uint32_t role, uint32_t level) const;
    void FinalizeUpgradeParams();

    // u32 role count; per role {u32 role, u32 level count, per level {u32 level, the 12-byte record}}.
    bool DoSerialization(NPBinaryStream* stream, bool read) override;

    // Decodes one 12-byte record.
    static UpgradeParams Decode(const uint8_t* bytes);

protected:
    // Loads the named table of the same layout (the mounts' parameters share it).
    explicit RoleUpdateParam(const char* tableName);

private:
    const char* mTableName;
    std::map<uint32_t, std::map<uint32_t, UpgradeParams>> mParams;
};

} // namespace HalvornGame
