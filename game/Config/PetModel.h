#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "PkgCS.h"
#include "RunDefines.h"
#include "SerializableObject.h"
#include "StrUtils.h"

namespace HalvornGame {

// How a pet moves in a run; any other value keeps the pet out of runs.
enum PetActionType : uint32_t {
    PET_ACTION_CRAWL = 1,
    PET_ACTION_FLY = 2,
};

// The bonuses GetAttributeDesc describes, in the order the pet pages list them.
enum PetAttributeType : uint32_t {
    PET_ATTR_COIN_ADDITION = 0,
    PET_ATTR_SCORE_ADDITION = 1,
    PET_ATTR_SPRINT_ADDITION = 2,
    PET_ATTR_INVINCIBLE_ADDITION = 3,
    PET_ATTR_MAGNET_ADDITION = 4,
    PET_ATTR_FLY_STAR_BONUS = 5,
    PET_ATTR_LADDER_ADDITION = 6,
    PET_ATTR_BONUS_SCORE_ADDITION = 7,
    PET_ATTR_MONSTER_SCORE_ADDITION = 8,
    PET_ATTR_SPRINT_SCORE_ADDITION = 9,
    PET_ATTR_FEVER_SCORE_ADDITION = 10,
    PET_ATTR_COUNT = 11,
};

// What a pet harvests; index picks the product's icon on the pages.
struct ProduceData {
    int32_t kind = -1;
    uint32_t item = 0;
    uint32_t amount = 0;
    int32_t index = -1;
};

// The pet catalogue: one configuration record per pet type. It starts from the shipped table; a
// cached copy of the server's configuration replaces it whole, and each record the server sends
// later replaces the record of its type.
class PetModel : public SerializableObject {
public:
    // The table's records are the configuration record's byte image, little-endian.
    static constexpr size_t kRecordSize = 1144;
    // Entries of each of the record's number lists.
    static constexpr size_t kListLength = 12;

    PetModel();
    ~PetModel() override;

    // Loads the table; a missing or refused table leaves the catalogue as it was.
    void Init(const std::string& fileName);

    // Null when the catalogue has no such pet; valid until that record is replaced or reloaded.
    const PkgCS::PetConfig* GetPetDataByType(uint32_t petType) const;
    // Stores the record, replacing one of the same pet type; its name, skill description and
    // skill hint take the player's language's text where they name a key.
    void InsertInfo(PkgCS::PetConfig record);
    size_t GetCount() const { return mPets.size(); }
    // Every record, by ascending pet type.
    const std::map<uint32_t, PkgCS::PetConfig>& GetPets() const { return mPets; }

    // The pet's intimacy bonus when the role (mount) is one it is intimate with, else 0.
    float GetRoleIntimateBonus(uint32_t petType, RoleType role) const;
    float GetHorseIntimateBonus(uint32_t petType, MountsType mount) const;

    // The first product of the pet; {-1, 0, 0, -1} for an unknown pet.
    ProduceData GetProduceData(uint32_t petType) const;
    // 0 coins, 1 crystals, 2..5 the shop items 3001..3004; -1 for anything else.
    static int32_t GetProduceIndex(uint32_t kind, uint32_t item);

    // The text of one bonus of the pet; empty for an unknown pet or attribute, or a bonus the
    // pet does not give.
    std::string GetAttributeDesc(uint32_t petType, PetAttributeType attribute) const;
    // The skill description with its number in place of the first "$d$".
    std::string GetSkillDesc(uint32_t petType) const;
    // "what it harvests": the amount and the product's name.
    std::string GetHarvestPropName(uint32_t petType) const;
    // The harvest tip for a period in hours and an amount.
    std::string GetPropEffectStr(uint32_t petType, int periodHours, int amount) const;

    // A table record's byte image read field by field; its ';' lists are not parsed here.
    static PkgCS::PetConfig DecodeRecord(const uint8_t* bytes);
    // The record's ';' lists parsed into their arrays: at most kListLength numbers each; entries
    // past the parsed ones, and every entry of an empty list, stay as they are.
    static void ParseLists(PkgCS::PetConfig& record);

    // u32 count; per pet {u32 type, the record's fields in order: 4-byte fields as they are, texts
    // as a u32 length and the bytes, lists as their 12 values}. A read replaces the whole map, or
    // leaves it as it was when the stream is damaged.
    bool DoSerialization(NPBinaryStream* stream, bool read) override;

private:
    // The record's shown texts in the player's language, their sent texts kept for the cache.
    void LocalizeRecord(PkgCS::PetConfig& record);

    std::map<uint32_t, PkgCS::PetConfig> mPets;
    SentTexts mSentTexts;
};

} // namespace HalvornGame
