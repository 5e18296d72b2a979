/*
 * Keeps two float values per role and level in a nested map, filled from a table, from network
 * attributes or from a cache stream. The table and network paths meet in SetUpgradeParamInfo,
 * which never overwrites. To replace the table's values, FinalizeUpgradeParams therefore has to
 * run before the new records are added.
 */
#include "RoleUpdateParam.h"

#include <cstring>

#include "NPBinaryStream.h"
#include "SormBinLoader.h"
#include "SormTableFormat.h"

namespace HalvornGame {

namespace {

float FloatBits(uint32_t bits) {
    float value = 0.0f;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

uint32_t Bits(float value) {
    uint32_t bits = 0;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

} // namespace

RoleUpdateParam::RoleUpdateParam() : RoleUpdateParam(BINFILENAME) {}

// Only the pointer is stored, so the name must outlive the object, as a string literal does;
// InitUpgradeParams reads it again on later calls.
RoleUpdateParam::RoleUpdateParam(const char* tableName) : mTableName(tableName) {
    InitUpgradeParams();
}

RoleUpdateParam::~RoleUpdateParam() = default;

UpgradeParams RoleUpdateParam::Decode(const uint8_t* bytes) {
    UpgradeParams record;
    record.roleType = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    record.level = static_cast<uint16_t>(bytes[2] | bytes[3] << 8);
    record.value1 = FloatBits(static_cast<uint32_t>(SormTable::GetLE32(bytes + 4)));
    record.value2 = FloatBits(static_cast<uint32_t>(SormTable::GetLE32(bytes + 8)));
    return record;
}

void RoleUpdateParam::InitUpgradeParams() {
    SormBinLoader* loader = SormBinLoader::GetInstance();
    if (loader == nullptr) {
        return;
    }
    const int32_t count = loader->LoadFile(mTableName, true, UpgradeParams::kRecordSize);
    for (int32_t i = 0; i < count; ++i) {
        SetUpgradeParamInfo(Decode(static_cast<const uint8_t*>(loader->GetUnitByIndex(i))));
    }
}

void RoleUpdateParam::SetUpgradeParamInfo(const UpgradeParams& record) {
    // The index operator creates the role's inner map on its first record.
    mParams[record.roleType].emplace(record.level, record);
}

void RoleUpdateParam::InitUpgradeParamsByNetAttribute(uint32_t value2, uint32_t value3, uint32_t value4,
                                                      uint32_t value5) {
    UpgradeParams record;
    record.roleType = static_cast<uint16_t>(value2);
    record.level = static_cast<uint16_t>(value3);
    // The value arrives as the float's bit pattern in an integer, so it is reinterpreted, not
    // converted: 0x3F800000 becomes 1.0.
    record.value1 = FloatBits(value4);
    record.value2 = FloatBits(value5);
    SetUpgradeParamInfo(record);
}

const UpgradeParams* RoleUpdateParam::GetUpgradeParamInfo(uint32_t role, uint32_t level) const {
    // Uses find because the index operator would add an empty entry for an unknown role.
    auto byRole = mParams.find(role);
    if (byRole == mParams.end()) {
        return nullptr;
    }
    auto byLevel = byRole->second.find(level);
    return byLevel != byRole->second.end() ? &byLevel->second : nullptr;
}

void RoleUpdateParam::FinalizeUpgradeParams() {
    mParams.clear();
}

bool RoleUpdateParam::DoSerialization(NPBinaryStream* stream, bool read) {
    auto put = [stream](uint32_t value) { return stream->Write(&value, 4) == 4; };
    auto get = [stream]() {
        uint32_t value = 0;
        stream->Read(&value, 4);
        return value;
    };
    if (!read) {
        bool ok = put(static_cast<uint32_t>(mParams.size()));
        for (const auto& [role, levels] : mParams) {
            ok = ok && put(role) && put(static_cast<uint32_t>(levels.size()));
            for (const auto& [level, record] : levels) {
                // Packs both ids as Decode expects them: role 3 at level 2 gives 0x00020003,
                // stored as 03 00 02 00 on a little-endian machine.
                const uint32_t ids =
                    static_cast<uint32_t>(record.roleType) | static_cast<uint32_t>(record.level) << 16;
                ok = ok && put(level) && put(ids) && put(Bits(record.value1)) && put(Bits(record.value2));
            }
        }
        return ok;
    }
    // A cached file is outside input: every count is held against the bytes left.
    if (stream->Remaining() < 4) {
        return false;
    }
    std::map<uint32_t, std::map<uint32_t, UpgradeParams>> params;
    const uint32_t roles = get();
    // Each role needs at least its 8-byte header, which bounds the loop before it starts.
    if (roles > stream->Remaining() / 8) {
        return false;
    }
    for (uint32_t r = 0; r < roles; ++r) {
        // Checked again per role, because the level entries of earlier roles have used up bytes
        // that the first check counted.
        if (stream->Remaining() < 8) {
            return false;
        }
        const uint32_t role = get();
        const uint32_t levels = get();
        // A level entry is its 4-byte key plus the 12-byte record, so 40 bytes left allow at most
        // 2.
        if (levels > stream->Remaining() / 16) {
            return false;
        }
        std::map<uint32_t, UpgradeParams>& byLevel = params[role];
        for (uint32_t l = 0; l < levels; ++l) {
            const uint32_t level = get();
            uint8_t bytes[UpgradeParams::kRecordSize];
            stream->Read(bytes, sizeof(bytes));
            byLevel.emplace(level, Decode(bytes));
        }
    }
    // Replaces the live map only after the whole stream has parsed, so a refused read keeps the
    // previous values.
    mParams = std::move(params);
    return true;
}

} // namespace HalvornGame
