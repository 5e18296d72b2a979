/*
 * Turns pet configuration records from the shipped table or the cache stream into a map by pet
 * type, and derives bonuses, products and display texts from it. PetFields names the record's
 * fields in order; the table reader, the byte counter and RecordStream all pass through it, so the
 * layouts stay in step. Table records go through DecodeRecord, ParseLists and InsertInfo in that
 * order, while a cache read fills the map directly and localizes it afterwards. The map holds
 * texts in the player's language and mSentTexts the ones that came in, which a cache write puts
 * back.
 */
#include "PetModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ConfigAssistant.h"
#include "ConfigCenter.h"
#include "ConfigTable.h"
#include "GameStrDef.h"
#include "RecordStream.h"
#include "ShopModel.h"
#include "SormTableFormat.h"
#include "StrUtils.h"
#include "TextFormat.h"

namespace HalvornGame {

// DecodeRecord walks the bytes by offset without a length check, so the size given to
// ForEachRecord has to match the packed record.
static_assert(PkgCS::PetConfig::kPackedSize == PetModel::kRecordSize,
              "the table holds the record's byte image");

namespace {

// The skill description is built in a buffer of this size, the harvest texts in one of the other.
constexpr size_t kPetSkillDescBytes = 255;
// Limits only what TextFormat::Format builds; GetHarvestPropName appends the product's name after
// that.
constexpr size_t kPetHarvestBytes = 127;
constexpr const char kPetSkillPlaceholder[] = "$d$";

// Reads a table record's byte image in field order, the same order the cache stream uses.
class PetLayoutReader {
public:
    // Keeps the pointer, not a copy: the bytes must outlive the reader and hold every field that
    // is read.
    explicit PetLayoutReader(const uint8_t* bytes) : mBytes(bytes) {}
    size_t Offset() const { return mAt; }

    void U32(uint32_t& value) {
        value = static_cast<uint32_t>(SormTable::GetLE32(mBytes + mAt));
        mAt += 4;
    }
    void I32(int32_t& value) {
        value = SormTable::GetLE32(mBytes + mAt);
        mAt += 4;
    }
    void F32(float& value) {
        const uint32_t bits = static_cast<uint32_t>(SormTable::GetLE32(mBytes + mAt));
        // Copies the bit pattern, since converting the integer to float would change the value.
        memcpy(&value, &bits, sizeof(value));
        mAt += 4;
    }
    // A table's text need not be terminated within its field; the record's copy always is.
    void Text(char* field, uint32_t width) {
        const std::string text = ConfigTable::Text(mBytes, mAt, width);
        memset(field, 0, width);
        // At most width - 1 bytes are copied, so the last byte stays the zero set above: a text
        // filling a 32-byte field keeps 31 bytes.
        memcpy(field, text.data(), std::min<size_t>(text.size(), width - 1));
        // Moves by the whole field width, however short the text, because table fields have fixed
        // places.
        mAt += width;
    }

private:
    const uint8_t* mBytes;
    size_t mAt = 0;
};

// Counts the fewest bytes a record takes in the cache: every number, every text empty.
class PetMinBytes {
public:
    uint32_t Total() const { return mBytes; }
    void U32(uint32_t&) { mBytes += 4; }
    void I32(int32_t&) { mBytes += 4; }
    void F32(float&) { mBytes += 4; }
    // An empty text still takes its u32 length, hence 4 bytes whatever the field's width.
    void Text(char*, uint32_t) { mBytes += 4; }

private:
    uint32_t mBytes = 0;
};

// The width is deduced from the array, so resizing a text field in the record needs no change in
// PetFields.
template <class Io, size_t N> void PetText(Io& io, char (&field)[N]) {
    io.Text(field, static_cast<uint32_t>(N));
}

// Neither layout stores a count for a list: all N values are passed, the unused ones too.
template <class Io, size_t N> void PetList(Io& io, uint32_t (&values)[N]) {
    for (uint32_t& value : values) {
        io.U32(value);
    }
}

// The record's fields in their one order, shared by the table layout and the cache stream.
template <class Io> void PetFields(Io& io, PkgCS::PetConfig& c) {
    // Moving, adding or dropping a field below shifts everything after it in the table, the cache
    // stream and the minimum size alike, so a cache file written with the earlier order would be
    // read into the wrong fields.
    io.U32(c.petType);
    PetText(io, c.resName);
    io.U32(c.actionType);
    io.U32(c.rarity);
    // The order inside the braces is the stored order, here and in the loops below.
    for (float* value :
         {&c.coinAddition, &c.scoreAddition, &c.sprintAddition, &c.invincibleAddition, &c.magnetAddition}) {
        io.F32(*value);
    }
    io.U32(c.flyStarBonus);
    for (float* value : {&c.ladderAddition, &c.bonusScoreAddition, &c.monsterScoreAddition,
                         &c.sprintScoreAddition, &c.feverScoreAddition}) {
        io.F32(*value);
    }
    io.U32(c.reservedValue1);
    PetText(io, c.displayName);
    PetText(io, c.skillDesc);
    io.I32(c.skillPropType);
    io.F32(c.skillChance);
    PetText(io, c.skillHint);
    io.I32(c.skillDescValue);
    io.F32(c.pvpPointBonus);
    // Both the list's text and its parsed numbers are stored, which is why a cache read does not
    // call ParseLists.
    PetText(io, c.intimateRolesText);
    PetList(io, c.intimateRoles);
    PetText(io, c.intimateMountsText);
    PetList(io, c.intimateMounts);
    io.F32(c.intimateBonus);
    io.F32(c.backgroundBonus);
    io.F32(c.pvpScoreBonus);
    io.I32(c.produceKind);
    PetText(io, c.produceItemsText);
    PetList(io, c.produceItems);
    PetText(io, c.produceAmountsText);
    PetList(io, c.produceAmounts);
    for (uint32_t* value : {&c.producePeriodHours, &c.reservedValue2, &c.reservedValue3}) {
        io.U32(*value);
    }
    io.I32(c.skillDuration);
    io.U32(c.preferredBackground);
    io.U32(c.reservedValue4);
    PetText(io, c.reservedText);
    io.U32(c.reservedValue5);
}

// The scratch record only gives the counter something to refer to; its values do not matter. With
// 30 single numbers, 9 texts and 4 lists of 12, the counter reaches 87 * 4 = 348, and the leading
// 4 for the map key makes 352.
uint32_t PetCacheMinEntryBytes() {
    PkgCS::PetConfig scratch{};
    PetMinBytes counter;
    PetFields(counter, scratch);
    return 4 + counter.Total();
}

template <size_t N> std::string PetFieldText(const char (&field)[N]) {
    // The search for the terminator stops at the field's end, so a field filled to its last byte
    // is not overrun.
    return std::string(field, strnlen(field, N));
}

template <size_t T, size_t N> void PetParseList(const char (&text)[T], uint32_t (&values)[N]) {
    const std::string list = PetFieldText(text);
    // Leaves the numbers the record already holds, such as those DecodeRecord read from the
    // table's own arrays.
    if (list.empty()) {
        return;
    }
    const std::vector<int> parsed = ConfigAssistant::SplitStrToIntVec(list, ';');
    // Numbers beyond the array's length are dropped; "3;5" sets only the first two entries.
    const size_t count = std::min(parsed.size(), N);
    for (size_t i = 0; i < count; ++i) {
        values[i] = static_cast<uint32_t>(parsed[i]);
    }
}

// Unused entries of a list are 0, so type 0 (no role, no mount) is never listed.
template <size_t N> bool PetListHas(const uint32_t (&values)[N], int32_t wanted) {
    // The test also stops a negative type before the cast would turn it into a large unsigned
    // number.
    return wanted > 0 &&
           std::find(std::begin(values), std::end(values), static_cast<uint32_t>(wanted)) != std::end(values);
}

// A number as the pages show it: six significant digits, plain decimal (never an exponent),
// without trailing zeros.
std::string PetNumberText(double value) {
    // Infinity and NaN have no digits and exponent to take apart below.
    if (!std::isfinite(value)) {
        char odd[16];
        std::snprintf(odd, sizeof(odd), "%g", value);
        return odd;
    }
    // Also catches negative zero, whose sign would otherwise give "-0".
    if (value == 0.0) {
        return "0";
    }
    // "-d.ddddde+X": the rounded digits and where the decimal point belongs.
    char scientific[32];
    // Rounding happens here, before the point is placed, so the exponent already fits the rounded
    // digits: 9999999 becomes "1.00000e+07" and ends as "10000000". An ordinary case, 12.5, gives
    // "1.25000e+01", digits "125000" and exponent 1, then "12.5000" and finally "12.5".
    std::snprintf(scientific, sizeof(scientific), "%.5e", value);
    const char* at = scientific;
    std::string out;
    if (*at == '-') {
        out += '-';
        ++at;
    }
    std::string digits;
    for (; *at != 'e' && *at != '\0'; ++at) {
        if (*at != '.') {
            digits += *at;
        }
    }
    const int exponent = *at == 'e' ? std::atoi(at + 1) : 0;
    std::string plain;
    if (exponent < 0) {
        // 0.05 has exponent -2, so one zero goes between the point and the digits: "0.0500000",
        // trimmed below to "0.05".
        plain = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else if (static_cast<size_t>(exponent) + 1 >= digits.size()) {
        // No fraction is left; zeros fill the places past the six digits. 12345678 has digits
        // "123457" and exponent 7, so two zeros are added: "12345700".
        plain = digits + std::string(static_cast<size_t>(exponent) + 1 - digits.size(), '0');
    } else {
        plain = digits.substr(0, static_cast<size_t>(exponent) + 1) + "." +
                digits.substr(static_cast<size_t>(exponent) + 1);
    }
    // Zeros are stripped only behind a decimal point; otherwise 100000 would shrink to "1".
    if (plain.find('.') != std::string::npos) {
        plain.erase(plain.find_last_not_of('0') + 1);
        // A whole number such as 3 is "3." at this stage and loses the point too.
        if (plain.back() == '.') {
            plain.pop_back();
        }
    }
    return out + plain;
}

std::string PetPercentText(const char* key, double fraction) {
    // The six-digit rounding hides the float's error: 0.15f times 100 is slightly above 15 and
    // still shows as "15%".
    return StrUtils::GetLocalizetionString(key) + PetNumberText(fraction * 100.0) + "%";
}

std::string PetSecondsText(const char* key, double seconds) {
    return StrUtils::GetLocalizetionString(key) + PetNumberText(seconds) +
           StrUtils::GetLocalizetionString("TEXT_Info_Second");
}

// The shop's name of an item; empty when there is no shop or it lacks the item.
std::string PetShopItemName(uint32_t itemId) {
    const ShopModel* shop = ConfigCenter::self != nullptr ? ConfigCenter::self->GetShopModel() : nullptr;
    const PkgCS::ItemInfo* item = shop != nullptr ? shop->GetItemInfo(itemId) : nullptr;
    return item != nullptr ? PetFieldText(item->text1) : std::string();
}

} // namespace

// The catalogue is filled from the shipped table on construction, so a later cache read replaces
// records that are already there.
PetModel::PetModel() {
    Init(GameStrDef::PET_INFO);
}

PetModel::~PetModel() = default;

PkgCS::PetConfig PetModel::DecodeRecord(const uint8_t* bytes) {
    // Zeroed first, then filled by PetFields; the texts are still as the table has them, since
    // localizing is left to InsertInfo.
    PkgCS::PetConfig record{};
    PetLayoutReader reader(bytes);
    PetFields(reader, record);
    return record;
}

// The four lists are parsed independently, so the items and amounts of a pet may differ in length;
// an entry without a number keeps its earlier value.
void PetModel::ParseLists(PkgCS::PetConfig& record) {
    PetParseList(record.intimateRolesText, record.intimateRoles);
    PetParseList(record.intimateMountsText, record.intimateMounts);
    PetParseList(record.produceItemsText, record.produceItems);
    PetParseList(record.produceAmountsText, record.produceAmounts);
}

void PetModel::Init(const std::string& fileName) {
    // The map is not cleared first: a type found in the table replaces its record, other types
    // stay, and of two rows with the same type the later one wins. Lists are parsed before the
    // insert because InsertInfo stores its own copy.
    ConfigTable::ForEachRecord(fileName.c_str(), kRecordSize, [this](const uint8_t* bytes) {
        PkgCS::PetConfig record = DecodeRecord(bytes);
        ParseLists(record);
        InsertInfo(record);
    });
}

const PkgCS::PetConfig* PetModel::GetPetDataByType(uint32_t petType) const {
    auto it = mPets.find(petType);
    // Points into the map itself. Map nodes do not move, so inserting other types leaves the
    // pointer valid, while a new record of this type overwrites what it points to.
    return it != mPets.end() ? &it->second : nullptr;
}

// Taken by value, so localizing does not touch the caller's record. The ';' lists are not parsed
// here; a caller that has only their texts must run ParseLists first.
void PetModel::InsertInfo(PkgCS::PetConfig record) {
    // The shown texts may name keys of the player's language, as the shop's items do.
    LocalizeRecord(record);
    mPets[record.petType] = record;
}

void PetModel::LocalizeRecord(PkgCS::PetConfig& record) {
    // The numbers 1 to 3 tell the pet's three texts apart in mSentTexts; DoSerialization must
    // restore with the same numbers, or a text would go back into the wrong field.
    mSentTexts.Localize(record.petType, 1, record.displayName, sizeof(record.displayName));
    mSentTexts.Localize(record.petType, 2, record.skillDesc, sizeof(record.skillDesc));
    mSentTexts.Localize(record.petType, 3, record.skillHint, sizeof(record.skillHint));
}

float PetModel::GetRoleIntimateBonus(uint32_t petType, RoleType role) const {
    const PkgCS::PetConfig* pet = GetPetDataByType(petType);
    // An unknown pet and a role that is not listed both give 0, so the result can be added without
    // a check.
    return pet != nullptr && PetListHas(pet->intimateRoles, role) ? pet->intimateBonus : 0.0f;
}

float PetModel::GetHorseIntimateBonus(uint32_t petType, MountsType mount) const {
    const PkgCS::PetConfig* pet = GetPetDataByType(petType);
    return pet != nullptr && PetListHas(pet->intimateMounts, mount) ? pet->intimateBonus : 0.0f;
}

int32_t PetModel::GetProduceIndex(uint32_t kind, uint32_t item) {
    switch (kind) {
        case 0:
            return 0;
        case 2:
            return 1;
        case 3:
            // The range is tested before the subtraction, which would wrap for a smaller unsigned
            // item. Item 3003 gives 2 + 2 = 4.
            return item >= 3001 && item <= 3004 ? static_cast<int32_t>(item - 3001) + 2 : -1;
        default:
            return -1;
    }
}

ProduceData PetModel::GetProduceData(uint32_t petType) const {
    ProduceData data;
    const PkgCS::PetConfig* pet = GetPetDataByType(petType);
    if (pet == nullptr) {
        return data;
    }
    data.kind = pet->produceKind;
    // Only the first entry of each list is used; the icon index is worked out from the same item.
    data.item = pet->produceItems[0];
    data.amount = pet->produceAmounts[0];
    // A negative kind becomes a large unsigned number here and falls to the default case, index
    // -1.
    data.index = GetProduceIndex(static_cast<uint32_t>(pet->produceKind), data.item);
    return data;
}

std::string PetModel::GetAttributeDesc(uint32_t petType, PetAttributeType attribute) const {
    const PkgCS::PetConfig* pet = GetPetDataByType(petType);
    if (pet == nullptr) {
        return {};
    }
    // The last parameter is the value at which the bonus has no effect: 0 for an addition, 1 for a
    // factor. Only a larger value gets a text.
    const auto percent = [](const char* key, float value, float above) {
        return value > above ? PetPercentText(key, value) : std::string();
    };
    const auto seconds = [](const char* key, float value) {
        return value > 0.0f ? PetSecondsText(key, value) : std::string();
    };
    switch (attribute) {
        case PET_ATTR_COIN_ADDITION:
            return percent("TEXT_Coin_Addition", pet->coinAddition, 0.0f);
        case PET_ATTR_SCORE_ADDITION:
            return percent("TEXT_Score_Addition", pet->scoreAddition, 0.0f);
        case PET_ATTR_SPRINT_ADDITION:
            return seconds("TEXT_Sprint_Addition", pet->sprintAddition);
        case PET_ATTR_INVINCIBLE_ADDITION:
            return seconds("TEXT_Invincible_Addition", pet->invincibleAddition);
        case PET_ATTR_MAGNET_ADDITION:
            return seconds("TEXT_Magnet_Addition", pet->magnetAddition);
        case PET_ATTR_FLY_STAR_BONUS:
            // A whole multiplier: 1 leaves fly stars as they are. Widened, so a huge one cannot wrap.
            return pet->flyStarBonus > 1
                       ? StrUtils::GetLocalizetionString("TEXT_Fly_Coin_Addition") +
                             std::to_string(static_cast<uint64_t>(pet->flyStarBonus) * 100) + "%"
                       : std::string();
        case PET_ATTR_LADDER_ADDITION:
            return percent("TEXT_Ladder_Addition", pet->ladderAddition, 0.0f);
        // The whole factor is shown, not the gain over 1: 1.5 reads "150%".
        case PET_ATTR_BONUS_SCORE_ADDITION:
            // A factor: 1 leaves bonus levels as they are.
            return percent("TEXT_Addition_Score_Bonus", pet->bonusScoreAddition, 1.0f);
        case PET_ATTR_MONSTER_SCORE_ADDITION:
            return percent("TEXT_Addition_Score_Monster", pet->monsterScoreAddition, 0.0f);
        case PET_ATTR_SPRINT_SCORE_ADDITION:
            return percent("TEXT_Addition_Score_Sprint", pet->sprintScoreAddition, 0.0f);
        case PET_ATTR_FEVER_SCORE_ADDITION:
            return percent("TEXT_Addttion_Score_Fever", pet->feverScoreAddition, 0.0f);
        default:
            return {};
    }
}

std::string PetModel::GetSkillDesc(uint32_t petType) const {
    const PkgCS::PetConfig* pet = GetPetDataByType(petType);
    if (pet == nullptr) {
        return {};
    }
    // The description comes from data: its number is put in by text, never by using the
    // description as a format, so any '%' in it is shown as it stands.
    std::string desc = PetFieldText(pet->skillDesc);
    const size_t at = desc.find(kPetSkillPlaceholder);
    if (at != std::string::npos) {
        // One is taken off sizeof for the terminator, so exactly the three characters of "$d$" are
        // replaced. A second placeholder would stay in the text.
        desc.replace(at, sizeof(kPetSkillPlaceholder) - 1, std::to_string(pet->skillDescValue));
    }
    // Cut last, so the digits put in count towards the limit.
    return TextFormat::Cut(std::move(desc), kPetSkillDescBytes);
}

std::string PetModel::GetHarvestPropName(uint32_t petType) const {
    const PkgCS::PetConfig* pet = GetPetDataByType(petType);
    if (pet == nullptr) {
        return {};
    }
    std::string text = TextFormat::Format(StrUtils::GetLocalizetionString("TEXT_Harvest_Prop"),
                                          kPetHarvestBytes, pet->produceAmounts[0]);
    // A kind not listed here still returns the text with the amount, only without a product name.
    switch (pet->produceKind) {
        case 0:
            text += StrUtils::GetLocalizetionString("TEXT_Coin");
            break;
        case 2:
            text += StrUtils::GetLocalizetionString("TEXT_Crystal");
            break;
        case 3:
            text += PetShopItemName(pet->produceItems[0]);
            break;
        default:
            break;
    }
    return text;
}

std::string PetModel::GetPropEffectStr(uint32_t petType, int periodHours, int amount) const {
    const PkgCS::PetConfig* pet = GetPetDataByType(petType);
    if (pet == nullptr) {
        return {};
    }
    // The period and amount are the caller's, not the pet's stored ones; the argument order has to
    // suit the localized format text.
    const auto tip = [&](const char* productKey) {
        return TextFormat::Format(StrUtils::GetLocalizetionString("TEXT_Harvest_Prop_Tips2"),
                                  kPetHarvestBytes, periodHours, amount,
                                  StrUtils::GetLocalizetionString(productKey));
    };
    switch (pet->produceKind) {
        case 0:
            return tip("TEXT_Coin");
        case 2:
            return tip("TEXT_Crystal");
        case 3:
            // Shop items use another tip text, which takes the period and the item's name but no
            // amount.
            return TextFormat::Format(StrUtils::GetLocalizetionString("TEXT_Harvest_Prop_Tips1"),
                                      kPetHarvestBytes, periodHours, PetShopItemName(pet->produceItems[0]));
        default:
            return {};
    }
}

bool PetModel::DoSerialization(NPBinaryStream* stream, bool read) {
    // Worked out once, on the first call, as it depends only on the record's layout.
    static const uint32_t minEntryBytes = PetCacheMinEntryBytes();
    const auto fields = [](RecordStream& io, PkgCS::PetConfig& c) { PetFields(io, c); };
    if (read) {
        // On failure this returns before mSentTexts is cleared, so the old records keep the sent
        // texts that belong to them.
        if (!RecordStream::Map(stream, true, mPets, minEntryBytes, fields)) {
            return false;
        }
        // The stored sent texts belong to the replaced records, so they go before the new ones are
        // localized; the texts just read are in their sent form.
        mSentTexts.Clear();
        for (auto& entry : mPets) {
            LocalizeRecord(entry.second);
        }
        return true;
    }
    // The cache keeps the texts as they came, so that a start in another language shows them in
    // that language.
    std::map<uint32_t, PkgCS::PetConfig> sent = mPets;
    // Restoring works on a copy, so the catalogue goes on showing the player's language while the
    // sent texts are written.
    for (auto& entry : sent) {
        PkgCS::PetConfig& record = entry.second;
        mSentTexts.Restore(record.petType, 1, record.displayName, sizeof(record.displayName));
        mSentTexts.Restore(record.petType, 2, record.skillDesc, sizeof(record.skillDesc));
        mSentTexts.Restore(record.petType, 3, record.skillHint, sizeof(record.skillHint));
    }
    return RecordStream::Map(stream, false, sent, minEntryBytes, fields);
}

} // namespace HalvornGame
