// The pet catalogue: table records and cache entries built by hand from their byte layouts, the
// list parsing, the bonus lookups and the texts built from the language table.

#include "PetModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ConfigCenter.h"
#include "GameTables.h"
#include "NPBinaryStream.h"
#include "ShopModel.h"
#include "Singleton.h"

namespace PetModelTestCases {

namespace {

using namespace HalvornGame;
using gametables::PutText;
using gametables::PutU32;
using gametables::Table;

// Offsets of the 1144-byte record.
enum : size_t {
    // The offsets are written out as numbers rather than taken from a struct, so a field that
    // moves in the reader shows up as a wrong value. Each follows from the sizes before it:
    // resName at 4 with 64 bytes leads to 68, the list at 524 with twelve 4-byte values leads to
    // 572, and the last field at 1140 ends the record at 1144. Steps wider than the field before
    // them, such as 76 to 84, pass over fields that have no constant here.
    kAtType = 0,
    kAtResName = 4,
    kAtActionType = 68,
    kAtRarity = 72,
    kAtCoin = 76,
    kAtSprint = 84,
    kAtFlyStar = 96,
    kAtBonusScore = 104,
    kAtFever = 116,
    kAtDisplayName = 124,
    kAtSkillDesc = 188,
    kAtSkillProp = 316,
    kAtSkillChance = 320,
    kAtSkillHint = 324,
    kAtSkillValue = 452,
    kAtRolesText = 460,
    kAtRoles = 524,
    kAtMountsText = 572,
    kAtMounts = 636,
    kAtIntimateBonus = 684,
    kAtProduceKind = 696,
    kAtItemsText = 700,
    kAtItems = 828,
    kAtAmountsText = 876,
    kAtAmounts = 1004,
    kAtPeriod = 1052,
    kAtSkillDuration = 1064,
    kAtBackground = 1068,
    kAtReservedText = 1076,
    kAtReserved5 = 1140,
};

// Copies the float's bit pattern, because PutU32 takes an integer and a plain conversion would
// store the rounded number: 0.25f would become 0.
uint32_t Bits(float v) {
    uint32_t bits = 0;
    memcpy(&bits, &v, 4);
    return bits;
}

// A table record of a pet type with its name, every other byte zero.
std::string Record(uint32_t type, const std::string& name = "") {
    // The zero fill matters to the tests: it leaves the list texts empty and the arrays and
    // bonuses at 0, so a test sets just the fields it is about.
    std::string r(PetModel::kRecordSize, '\0');
    PutU32(r, kAtType, type);
    PutText(r, kAtDisplayName, name, 64);
    return r;
}

// Writes the binary array that sits beside a list's text: twelve values in a row, 4 bytes apart.
// With first = 100 the entries are 100 to 111, so an expected value also tells which position it
// came from.
void PutList(std::string& r, size_t at, uint32_t first) {
    for (uint32_t i = 0; i < 12; ++i) {
        PutU32(r, at + 4 * i, first + i);
    }
}

// Takes a reference to an array of exactly twelve, so a list field of another length would not
// compile. As a vector the whole list can be compared at once, and a failure prints its elements.
std::vector<uint32_t> List(const uint32_t (&values)[12]) {
    return std::vector<uint32_t>(std::begin(values), std::end(values));
}

class PetModelTest : public ::testing::Test {
protected:
    // A model over a table of the records; the shipped name is kept free so that each test's
    // model reads its own table.
    std::unique_ptr<PetModel> Load(const std::vector<std::string>& records) {
        // The file has to be written before Init reads it. Each call writes the same name again,
        // so a test that loads in a loop gets the records of its current round.
        tables.Write("Pets.bin", Table(records, PetModel::kRecordSize));
        auto model = std::make_unique<PetModel>();
        model->Init("Pets.bin");
        return model;
    }

    // GoogleTest builds a new fixture object for each test, so each test has a sandbox of its own.
    // It exists before SetUp runs and outlives TearDown, which lets the derived fixture write its
    // tables in SetUp.
    gametables::TableSandbox tables;
};

TEST_F(PetModelTest, ATableRecordIsReadFieldByFieldAndItsListsParsed) {
    std::string r = Record(24, "Burrower");
    // 70 characters are given for a 64-byte field, and the reader is expected to return 63,
    // because the last byte of the field is needed for the terminator.
    PutText(r, kAtResName, std::string(70, 'r'), 64); // fills its field without a terminator
    PutU32(r, kAtActionType, 2);
    PutU32(r, kAtRarity, 3);
    PutU32(r, kAtCoin, Bits(0.25f));
    PutU32(r, kAtFever, Bits(-1.5f));
    PutText(r, kAtSkillDesc, "dig $d$", 128);
    // All bits set must come back as -1, which shows that the field is read as signed. The same
    // goes for 0xFFFFFFFE as -2 and 0xFFFFFFF6 as -10 further down.
    PutU32(r, kAtSkillProp, 0xFFFFFFFFu);
    PutU32(r, kAtSkillChance, Bits(0.2f));
    PutText(r, kAtSkillHint, "found!", 128);
    PutU32(r, kAtSkillValue, 0xFFFFFFFEu);
    // The text names three roles while the array beside it holds 100 to 111. Parsed entries
    // replace positions 0 to 2 and the remaining nine keep the file's values, so the result is 3,
    // 5, 7, 103 and so on up to 111.
    PutText(r, kAtRolesText, "3;5;7", 64);
    PutList(r, kAtRoles, 100);
    PutList(r, kAtMounts, 200); // an empty list text keeps the file's array
    // Twenty numbers for twelve places: the list is expected to stop at 12, with nothing of 13 to
    // 20 spilling into the amounts that follow.
    PutText(r, kAtItemsText, "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20", 128);
    // Covers odd entries: -1 is stored in the unsigned list as 0xFFFFFFFF, and x, which is no
    // number, gives 0. The array in the file is zero, so the other nine places stay 0.
    PutText(r, kAtAmountsText, "4;-1;x", 128);
    PutU32(r, kAtIntimateBonus, Bits(0.05f));
    PutU32(r, kAtProduceKind, 3);
    PutU32(r, kAtPeriod, 24);
    PutU32(r, kAtSkillDuration, 0xFFFFFFF6u);
    PutU32(r, kAtBackground, 7);
    PutText(r, kAtReservedText, "kept", 64);
    PutU32(r, kAtReserved5, 0xA5A5A5A5u);

    auto model = Load({r});
    const PkgCS::PetConfig* pet = model->GetPetDataByType(24);
    // An ASSERT rather than an EXPECT, since the lines below dereference the pointer and the test
    // must stop here if the record was not found.
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(std::string(pet->resName), std::string(63, 'r'));
    EXPECT_EQ(pet->actionType, static_cast<uint32_t>(PET_ACTION_FLY));
    EXPECT_EQ(pet->rarity, 3u);
    EXPECT_EQ(pet->coinAddition, 0.25f);
    EXPECT_EQ(pet->feverScoreAddition, -1.5f);
    EXPECT_EQ(std::string(pet->displayName), "Burrower");
    EXPECT_EQ(std::string(pet->skillDesc), "dig $d$");
    EXPECT_EQ(pet->skillPropType, -1);
    EXPECT_EQ(pet->skillChance, 0.2f);
    EXPECT_EQ(std::string(pet->skillHint), "found!");
    EXPECT_EQ(pet->skillDescValue, -2);
    EXPECT_EQ(pet->intimateBonus, 0.05f);
    EXPECT_EQ(pet->produceKind, 3);
    EXPECT_EQ(pet->producePeriodHours, 24u);
    EXPECT_EQ(pet->skillDuration, -10);
    EXPECT_EQ(pet->preferredBackground, 7u);
    EXPECT_EQ(std::string(pet->reservedText), "kept");
    EXPECT_EQ(pet->reservedValue5, 0xA5A5A5A5u);

    EXPECT_EQ(List(pet->intimateRoles),
              (std::vector<uint32_t>{3, 5, 7, 103, 104, 105, 106, 107, 108, 109, 110, 111}));
    EXPECT_EQ(List(pet->intimateMounts),
              (std::vector<uint32_t>{200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211}));
    EXPECT_EQ(List(pet->produceItems), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(List(pet->produceAmounts),
              (std::vector<uint32_t>{4, 0xFFFFFFFFu, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(PetModelTest, ALaterRecordOfOneTypeWinsAndAMissingTableChangesNothing) {
    // Three records but two types: the second record of type 1 replaces the first, so the count is
    // 2 and the name is the later one.
    auto model = Load({Record(1, "first"), Record(2, "other"), Record(1, "second")});
    ASSERT_EQ(model->GetCount(), 2u);
    EXPECT_EQ(std::string(model->GetPetDataByType(1)->displayName), "second");
    EXPECT_EQ(model->GetPetDataByType(3), nullptr);

    // A table that cannot be found must leave the loaded pets in place rather than empty the map.
    model->Init("Missing.bin");
    EXPECT_EQ(model->GetCount(), 2u);

    // A record inserted for a type already present replaces the entry as a whole and is not merged
    // into it. Type 2 had the name "other"; the sent record has an empty name, so the name is
    // empty afterwards while the count stays 2.
    PkgCS::PetConfig sent{};
    sent.petType = 2;
    sent.rarity = 9;
    model->InsertInfo(sent);
    EXPECT_EQ(model->GetCount(), 2u);
    EXPECT_EQ(model->GetPetDataByType(2)->rarity, 9u);
    EXPECT_EQ(model->GetPetDataByType(2)->displayName[0], '\0');
}

TEST_F(PetModelTest, IntimacyBonusesLookThroughAllTwelveEntries) {
    std::string r = Record(5);
    // The role list is filled to its last place, so role 9 is found only if the search reaches
    // position 11. The mount list below holds just 4, which leaves eleven zeros behind it.
    PutText(r, kAtRolesText, "1;2;3;4;5;6;7;8;10;11;12;9", 64); // the role 9 last, at position 11
    PutText(r, kAtMountsText, "4", 64);
    PutU32(r, kAtIntimateBonus, Bits(0.125f));
    auto model = Load({r});
    // Each row asks for one role and one mount. Besides hits, the rows cover a role and a mount
    // missing from the lists, 0 and -1 as no choice, and type 6, for which no record exists; those
    // misses give a bonus of 0.
    const struct {
        uint32_t type;
        int32_t role;
        int32_t mount;
        float roleBonus;
        float mountBonus;
    } cases[] = {
        // No mount is not a mount the pet likes, although the list's unused entries are 0.
        {5, 9, 4, 0.125f, 0.125f}, {5, 1, 0, 0.125f, 0.0f}, {5, 13, 5, 0.0f, 0.0f},
        {5, 0, 0, 0.0f, 0.0f},     {5, -1, -1, 0.0f, 0.0f}, {6, 9, 4, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.role) + "/" + std::to_string(c.mount));
        EXPECT_EQ(model->GetRoleIntimateBonus(c.type, static_cast<RoleType>(c.role)), c.roleBonus);
        EXPECT_EQ(model->GetHorseIntimateBonus(c.type, static_cast<MountsType>(c.mount)), c.mountBonus);
    }
}

TEST_F(PetModelTest, ProduceDataAndItsIconIndex) {
    // Kinds 0 and 2 have fixed icons, 0 and 1, whatever the item is. Kind 3 counts on from there
    // by item: 3001 to 3004 give 2 to 5, so 3003 gives 3003 - 2999 = 4. Items just outside that
    // range and other kinds give -1.
    const struct {
        uint32_t kind;
        uint32_t item;
        int32_t index;
    } indexes[] = {{0, 0, 0},    {0, 3001, 0},  {2, 9999, 1},  {3, 3001, 2},  {3, 3003, 4},
                   {3, 3004, 5}, {3, 3000, -1}, {3, 3005, -1}, {1, 3003, -1}, {0xFFFFFFFFu, 0, -1}};
    for (const auto& c : indexes) {
        EXPECT_EQ(PetModel::GetProduceIndex(c.kind, c.item), c.index) << c.kind << "/" << c.item;
    }

    // Both lists have a text, and the first entry of each is the one reported: item 3003 with
    // amount 2, although 3001 follows and has no amount of its own.
    std::string shield = Record(24);
    PutU32(shield, kAtProduceKind, 3);
    PutText(shield, kAtItemsText, "3003;3001", 128);
    PutText(shield, kAtAmountsText, "2", 128);
    // Here the item comes from the binary array, as its text is empty. Kind 1 has no icon, so the
    // index is -1, while kind and item are still reported as stored.
    std::string odd = Record(25);
    PutU32(odd, kAtProduceKind, 1);
    PutList(odd, kAtItems, 3003);
    auto model = Load({shield, odd});
    // The last row is a type without a record: kind and index are -1, item and amount 0. A kind of
    // 0 would not do as the empty answer, because 0 is a real kind with an icon.
    const struct {
        uint32_t type;
        ProduceData want;
    } cases[] = {{24, {3, 3003, 2, 4}}, {25, {1, 3003, 0, -1}}, {26, {-1, 0, 0, -1}}};
    for (const auto& c : cases) {
        const ProduceData got = model->GetProduceData(c.type);
        EXPECT_EQ(got.kind, c.want.kind) << c.type;
        EXPECT_EQ(got.item, c.want.item) << c.type;
        EXPECT_EQ(got.amount, c.want.amount) << c.type;
        EXPECT_EQ(got.index, c.want.index) << c.type;
    }
}

// The texts need the configuration centre: its text model and its shop.
class PetTextsTest : public PetModelTest {
protected:
    void SetUp() override {
        using gametables::Text;
        // The text table is put in place before the centre is initialised. Each row pairs a key
        // with its text, and the texts are kept short and distinct so that an expected string
        // shows which key was used. Two of them carry more or other placeholders than a plain
        // number and name, for the harvest test.
        tables.Write(
            "TextInfo.bin",
            Table({Text("TEXT_Coin_Addition", "Coin+"), Text("TEXT_Sprint_Addition", "Sprint+"),
                   Text("TEXT_Magnet_Addition", "Magnet+"), Text("TEXT_Fly_Coin_Addition", "Fly+"),
                   Text("TEXT_Addition_Score_Bonus", "Bonus x"), Text("TEXT_Addttion_Score_Fever", "Fever+"),
                   Text("TEXT_Info_Second", "s"), Text("TEXT_Coin", "coins"), Text("TEXT_Crystal", "gems"),
                   Text("TEXT_Harvest_Prop", "Harvest %d "),
                   Text("TEXT_Harvest_Prop_Tips1", "Every %dh: %s %n"),
                   Text("TEXT_Harvest_Prop_Tips2", "Every %dh: %d %s")},
                  640));
        // ConfigCenter::self is reached through the singleton, so the instance is created first,
        // then initialised, and only then asked for its shop.
        Zudad::Singleton<ConfigCenter>::Create();
        ConfigCenter::self->Init();
        // The one item put into the shop by this fixture. Its text1 is the name the harvest texts
        // show for item 3003; 3002 is left out on purpose to cover a failed lookup.
        PkgCS::ItemInfo item{};
        item.itemId = 3003;
        strcpy(item.text1, "Shield");
        ConfigCenter::self->GetShopModel()->InsertItem(item);
    }
    // The centre is global, so it is destroyed after each test; otherwise the texts and the shop
    // item would carry over into the next one.
    void TearDown() override { Zudad::Singleton<ConfigCenter>::DestroyInstance(); }
};

TEST_F(PetTextsTest, AttributeTexts) {
    std::string r = Record(1);
    PutU32(r, kAtCoin, Bits(0.05f));
    PutU32(r, kAtSprint, Bits(1.5f));
    // This field is a whole-number factor shown as a percentage: 2 gives 200%. A factor of 1
    // changes nothing and gives an empty text, as the second record shows.
    PutU32(r, kAtFlyStar, 2);
    PutU32(r, kAtBonusScore, Bits(1.0f)); // a factor of 1 gives nothing
    // Fractions are multiplied by 100 and shown with six significant digits: 0.123456789 becomes
    // 12.3457%.
    PutU32(r, kAtFever, Bits(0.123456789f));
    std::string big = Record(2);
    // Large and small values must keep plain decimal notation. 12345.678 times 100 is 1234567.8,
    // which six significant digits turn into 1234570, not 1.23457e+06; the magnet's 0.000012345
    // likewise appears without an exponent.
    PutU32(big, kAtCoin, Bits(12345.678f));
    PutU32(big, kAtFlyStar, 1);
    PutU32(big, kAtBonusScore, Bits(1.5f));
    PutU32(big, 92, Bits(0.000012345f)); // magnetAddition
    auto model = Load({r, big});
    // An empty text stands for nothing to show: an addition left at 0, a factor of 1, an attribute
    // number without a text, or type 3, which has no record.
    const struct {
        uint32_t type;
        uint32_t attribute;
        const char* text;
    } cases[] = {
        {1, PET_ATTR_COIN_ADDITION, "Coin+5%"},
        {1, PET_ATTR_SCORE_ADDITION, ""},
        {1, PET_ATTR_SPRINT_ADDITION, "Sprint+1.5s"},
        {1, PET_ATTR_FLY_STAR_BONUS, "Fly+200%"},
        {1, PET_ATTR_BONUS_SCORE_ADDITION, ""},
        {1, PET_ATTR_FEVER_SCORE_ADDITION, "Fever+12.3457%"},
        {1, 11, ""},
        {2, PET_ATTR_COIN_ADDITION, "Coin+1234570%"},
        {2, PET_ATTR_MAGNET_ADDITION, "Magnet+0.000012345s"},
        {2, PET_ATTR_FLY_STAR_BONUS, ""},
        {2, PET_ATTR_BONUS_SCORE_ADDITION, "Bonus x150%"},
        {3, PET_ATTR_COIN_ADDITION, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(model->GetAttributeDesc(c.type, static_cast<PetAttributeType>(c.attribute)), c.text)
            << c.type << "/" << c.attribute;
    }
}

TEST_F(PetTextsTest, TheSkillNumberGoesInByTextNeverAsAFormat) {
    // Only the first $d$ is replaced. Percent signs in the description pass through untouched,
    // since the text is never handed to a formatting function, where %n or %s would read arguments
    // that were not given. The value is signed, so 0xFFFFFFFE shows as -2.
    const struct {
        const char* desc;
        uint32_t value;
        const char* text;
    } cases[] = {
        {"Magnet for $d$ s, $d$ left", 3, "Magnet for 3 s, $d$ left"},
        {"no number here", 3, "no number here"},
        {"%n%s 100% $d$", 3, "%n%s 100% 3"},
        {"$d$", 0xFFFFFFFEu, "-2"},
        {"", 3, ""},
    };
    std::vector<std::string> records;
    // The record types are the row numbers plus one, so the second loop finds each row's pet again
    // by i + 1. Type 99 below is free and gives an empty text.
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        std::string r = Record(i + 1);
        PutText(r, kAtSkillDesc, cases[i].desc, 128);
        PutU32(r, kAtSkillValue, cases[i].value);
        records.push_back(r);
    }
    auto model = Load(records);
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(model->GetSkillDesc(i + 1), cases[i].text) << cases[i].desc;
    }
    EXPECT_EQ(model->GetSkillDesc(99), "");
}

TEST_F(PetTextsTest, HarvestTexts) {
    // Kinds 0 and 2 take the words for coins and gems from the language table and ignore the item,
    // hence 9999. Kind 3 looks the item up in the shop. Kinds -1 and 1 name nothing: the harvest
    // name keeps its number with nothing after it, and the tip is empty.
    const struct {
        int32_t kind;
        const char* item;
        const char* name;
        const char* tip;
    } cases[] = {
        {0, "9999", "Harvest 2 coins", "Every 8h: 5 coins"},
        {2, "9999", "Harvest 2 gems", "Every 8h: 5 gems"},
        // The tip's text takes a number and a text but also asks for a %n: shown as it stands.
        {3, "3003", "Harvest 2 Shield", "Every %dh: %s %n"},
        {3, "3002", "Harvest 2 ", "Every %dh: %s %n"}, // an item the shop lacks adds no name
        {-1, "3003", "Harvest 2 ", ""},
        {1, "3003", "Harvest 2 ", ""},
    };
    std::vector<std::string> records;
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        std::string r = Record(i + 1);
        PutU32(r, kAtProduceKind, static_cast<uint32_t>(cases[i].kind));
        PutText(r, kAtItemsText, cases[i].item, 128);
        // This amount appears in the harvest name alone. The tip's 8 hours and 5 pieces are
        // arguments of GetPropEffectStr, so the 2 must not turn up there.
        PutText(r, kAtAmountsText, "2", 128);
        records.push_back(r);
    }
    auto model = Load(records);
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(model->GetHarvestPropName(i + 1), cases[i].name) << i;
        EXPECT_EQ(model->GetPropEffectStr(i + 1, 8, 5), cases[i].tip) << i;
    }
    EXPECT_EQ(model->GetHarvestPropName(99), "");
    EXPECT_EQ(model->GetPropEffectStr(99, 8, 5), "");
}

// One cache entry written out field by field: key, 4-byte fields, texts as a length and the
// bytes, lists as their 12 values.
class CacheBytes {
public:
    // Writes at the current end, so the buffer grows by 4 bytes with each call. Returning the
    // object lets an entry be written as one chain in the order of the stream.
    CacheBytes& U32(uint32_t v) {
        PutU32(mBytes, mBytes.size(), v);
        return *this;
    }
    CacheBytes& F32(float v) { return U32(Bits(v)); }
    // The length counts the characters alone; no terminator or padding follows. "Glimmer" takes 4
    // + 7 bytes here, against 64 in a table record.
    CacheBytes& Text(const std::string& text) {
        U32(static_cast<uint32_t>(text.size()));
        mBytes += text;
        return *this;
    }
    // The twelve values come without a count in front, 48 bytes in all, because the length of the
    // list is fixed.
    CacheBytes& List(uint32_t first) {
        for (uint32_t i = 0; i < 12; ++i) {
            U32(first + i);
        }
        return *this;
    }
    // The reference lives only as long as the object. The tests call this on the temporary from
    // PetEntry and copy the result into a string in the same statement; keeping a reference
    // instead would leave it dangling.
    const std::string& Bytes() const { return mBytes; }

private:
    std::string mBytes;
};

// Pet 9 with every field set to a value of its own; resName is given by the caller.
CacheBytes PetEntry(const std::string& resName) {
    CacheBytes b;
    // The pet's type appears twice, first as the key of the map entry and then as the record's
    // first field. Count, key and type take 12 bytes, so resName's length is at offset 12, which
    // the damaged-cache test relies on.
    b.U32(1).U32(9);                                             // count, key
    b.U32(9).Text(resName).U32(2).U32(4);                        // type, resName, actionType, rarity
    b.F32(0.5f).F32(0.25f).F32(1).F32(2).F32(3);                 // coin .. magnet
    b.U32(3).F32(0.75f).F32(1.5f).F32(0.1f).F32(0.2f).F32(0.3f); // flyStar, ladder .. fever
    b.U32(11).Text("Glimmer").Text("shield $d$");                // reservedValue1, displayName, skillDesc
    b.U32(0xFFFFFFFFu).F32(0.15f).Text("shielded!");             // skillPropType, skillChance, skillHint
    b.U32(6).F32(0.4f);                                          // skillDescValue, pvpPointBonus
    // Each list's text agrees with the start of its array: "8;9" goes with 8 to 19. The arrays
    // therefore come out the same whether or not a reader parses the texts again, and the bytes
    // written back can be compared exactly.
    b.Text("8;9").List(8).Text("6").List(6);                     // intimate roles and mounts
    b.F32(0.08f).F32(0.03f).F32(0.02f).U32(3);                   // intimate, background, pvp, produceKind
    b.Text("3003").List(3003).Text("1").List(1);                 // produce items and amounts
    b.U32(24).U32(21).U32(22).U32(6).U32(4).U32(23);             // period .. reservedValue4
    b.Text("r").U32(25);                                         // reservedText, reservedValue5
    return b;
}

TEST_F(PetModelTest, TheCacheHoldsEachFieldInOrderAndReplacesTheWholeMap) {
    const std::string bytes = PetEntry("Creature").Bytes();
    // The model starts with types 1 and 2, so a count of 1 after the read shows that the cache
    // replaced them instead of being added to them.
    auto model = Load({Record(1, "table"), Record(2, "table")});
    NPBinaryStream in(static_cast<uint32_t>(bytes.size()), const_cast<char*>(bytes.data()));
    ASSERT_TRUE(model->DoSerialization(&in, true));
    ASSERT_EQ(model->GetCount(), 1u);
    const PkgCS::PetConfig* pet = model->GetPetDataByType(9);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(std::string(pet->resName), "Creature");
    EXPECT_EQ(pet->feverScoreAddition, 0.3f);
    EXPECT_EQ(pet->skillPropType, -1);
    // The mount array was written as 6 to 17, so its last place holds 6 + 11 = 17. Checking the
    // last element shows that the whole list was read.
    EXPECT_EQ(List(pet->intimateMounts)[11], 17u);
    EXPECT_EQ(pet->produceKind, 3);
    EXPECT_EQ(pet->skillDuration, 6);
    EXPECT_EQ(pet->reservedValue5, 25u);

    // Written back, the entry is the same bytes; read into a model of other records, only it is left.
    NPBinaryStream out(16384);
    ASSERT_TRUE(model->DoSerialization(&out, false));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.GetData()), out.GetPosition()), bytes);
    // Types 4 and 7 are absent from the cache and must be gone after the read.
    PetModel other;
    for (uint32_t type : {4u, 7u}) {
        PkgCS::PetConfig stray{};
        stray.petType = type;
        other.InsertInfo(stray);
    }
    NPBinaryStream back(out.GetPosition(), out.GetData());
    ASSERT_TRUE(other.DoSerialization(&back, true));
    EXPECT_EQ(other.GetCount(), 1u);
    // Compares the whole struct, including the bytes after each text's terminator, so a reader
    // that left old characters there would fail even though the texts look equal.
    EXPECT_EQ(memcmp(other.GetPetDataByType(9), pet, sizeof(PkgCS::PetConfig)), 0);
}

// The cache keeps a pet's shown texts as they came, keys and all, so that a start in another
// language reads them in that language.
TEST_F(PetModelTest, TheCacheKeepsTextKeysAndAReadLocalizesThemInTheReadersLanguage) {
    // Each row holds a key, a number and the text in two languages. The last argument selects the
    // first text column; SetColumn(1) later switches to the second.
    const gametables::ScopedLanguage language(tables.Files().Bundle(),
                                              "Pet_Name_24,1,Burrower,\xE6\x8E\x98\n"
                                              "Pet_Hint_24,2,Found!,\xE6\x89\xBE\n",
                                              0);
    PkgCS::PetConfig sent{};
    sent.petType = 24;
    std::strcpy(sent.displayName, "Pet_Name_24");
    std::strcpy(sent.skillDesc, "Digs");
    std::strcpy(sent.skillHint, "Pet_Hint_24");
    PetModel written;
    written.InsertInfo(sent);
    // The record in memory shows the translated text while the cache must hold the key, so the
    // model has to keep what it was given as well as what it shows.
    EXPECT_STREQ(written.GetPetDataByType(24)->displayName, "Burrower");
    NPBinaryStream out(16384);
    ASSERT_TRUE(written.DoSerialization(&out, false));
    const std::string bytes(reinterpret_cast<char*>(out.GetData()), out.GetPosition());
    // Both checks are needed: the key is there to be looked up again, and the text of the writer's
    // language is not.
    EXPECT_NE(bytes.find("Pet_Name_24"), std::string::npos);
    EXPECT_EQ(bytes.find("Burrower"), std::string::npos);

    // The language changes between writing and reading, so the expected texts can only come from a
    // lookup made during the read. "Digs" is no key and stays as it is.
    language.SetColumn(1);
    PetModel read;
    std::string copy = bytes;
    NPBinaryStream in(static_cast<uint32_t>(copy.size()), copy.data());
    ASSERT_TRUE(read.DoSerialization(&in, true));
    const PkgCS::PetConfig* pet = read.GetPetDataByType(24);
    ASSERT_NE(pet, nullptr);
    EXPECT_STREQ(pet->displayName, "\xE6\x8E\x98");
    EXPECT_STREQ(pet->skillDesc, "Digs");
    EXPECT_STREQ(pet->skillHint, "\xE6\x89\xBE");
}

TEST_F(PetModelTest, ACachedTextLongerThanItsFieldIsCutWithItsTerminator) {
    // The stream holds 70 characters for a 64-byte field. The reader keeps 63 but has to move past
    // all 70, or each later field would be read from the wrong place; the intact displayName shows
    // that it did.
    const std::string bytes = PetEntry(std::string(70, 'n')).Bytes();
    PetModel model;
    NPBinaryStream in(static_cast<uint32_t>(bytes.size()), const_cast<char*>(bytes.data()));
    ASSERT_TRUE(model.DoSerialization(&in, true));
    EXPECT_EQ(std::string(model.GetPetDataByType(9)->resName), std::string(63, 'n'));
    EXPECT_EQ(std::string(model.GetPetDataByType(9)->displayName), "Glimmer");
}

TEST_F(PetModelTest, ADamagedCacheIsRefusedWholeAndTheTableStays) {
    const std::string whole = PetEntry("Creature").Bytes();
    std::string huge = whole;
    PutU32(huge, 0, 1000); // more entries than the bytes can hold
    std::string longText = whole;
    PutU32(longText, 12, 0x7FFFFFFF); // resName's length, past the end
    // The first case lacks the final byte, so reading fails in the very last field, after the rest
    // of the entry was read. The second ends inside the key. In either case nothing read so far
    // may reach the map.
    const std::string cases[] = {whole.substr(0, whole.size() - 1), whole.substr(0, 6), huge, longText};
    // One model serves all the cases, so an entry left behind by a refused read would also show in
    // the checks that follow it.
    auto model = Load({Record(1, "table")});
    for (const std::string& bytes : cases) {
        NPBinaryStream in(static_cast<uint32_t>(bytes.size()), const_cast<char*>(bytes.data()));
        EXPECT_FALSE(model->DoSerialization(&in, true)) << bytes.size();
        ASSERT_EQ(model->GetCount(), 1u);
        EXPECT_EQ(std::string(model->GetPetDataByType(1)->displayName), "table");
    }
}

// The shown texts of a record, from the table or the server, may name keys of the player's
// language: the record keeps the key's text in that language, cut between characters to its field;
// a text that is no key, and the look's name, stay as written.
TEST_F(PetModelTest, ShownTextsNamingKeysTakeThePlayersLanguage) {
    // The field holds 63 bytes and a terminator, so 21 of the 22 characters fit: 21 * 3 = 63. That
    // is the substr(0, 63) expected below.
    std::string longName;
    for (int i = 0; i < 22; ++i) {
        longName += "\xE9\x87\x91"; // 66 bytes of three-byte characters
    }
    const gametables::ScopedLanguage language(tables.Files().Bundle(),
                                              "Pet_Name_24,1,Burrower,\xE6\x8E\x98\xE5\x9C\xB0\xE5\x85\xBD\n"
                                              "Pet_Skill_24,2,Digs for $d$ s,\xE6\x8C\x96$d$\xE7\xA7\x92\n"
                                              "Pet_Hint_24,3,Found!,\xE6\x89\xBE\xE5\x88\xB0\n"
                                              "Pet_Name_25,4,Glimmer," +
                                                  longName + "\n",
                                              0);
    // The skill text is looked up first and its $d$ filled in afterwards, so the number lands
    // where each language puts it. The literal around the 8 is split because a hex escape takes in
    // every hex digit after it: \x96 followed directly by 8 would be read as one escape.
    const struct {
        uint16_t column;
        const char *name, *skill, *hint;
        std::string longName;
    } cases[] = {
        {0, "Burrower", "Digs for 8 s", "Found!", "Glimmer"},
        {1, "\xE6\x8E\x98\xE5\x9C\xB0\xE5\x85\xBD",
         "\xE6\x8C\x96"
         "8"
         "\xE7\xA7\x92",
         "\xE6\x89\xBE\xE5\x88\xB0", longName.substr(0, 63)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // The column is set before the model is loaded, because texts are looked up when a record
        // is stored. Each round builds a new model for the same reason.
        language.SetColumn(c.column);
        std::string keyed = Record(24, "Pet_Name_24");
        // Holds a valid key on purpose: the lookup would succeed, so the unchanged value shows
        // that this field is left out of the translation.
        PutText(keyed, kAtResName, "Pet_Name_24", 64);
        PutText(keyed, kAtSkillDesc, "Pet_Skill_24", 128);
        PutU32(keyed, kAtSkillValue, 8);
        PutText(keyed, kAtSkillHint, "Pet_Hint_24", 128);
        auto model = Load({keyed, Record(25, "Pet_Name_25"), Record(26, "Plain name")});
        const PkgCS::PetConfig* pet = model->GetPetDataByType(24);
        ASSERT_NE(pet, nullptr);
        EXPECT_EQ(std::string(pet->displayName), c.name);
        EXPECT_EQ(model->GetSkillDesc(24), c.skill);
        EXPECT_EQ(std::string(pet->skillHint), c.hint);
        EXPECT_EQ(std::string(pet->resName), "Pet_Name_24"); // names the pictures, not a text
        EXPECT_EQ(std::string(model->GetPetDataByType(25)->displayName), c.longName);
        EXPECT_EQ(std::string(model->GetPetDataByType(26)->displayName), "Plain name");

        // The server's record goes the same way.
        PkgCS::PetConfig sent{};
        sent.petType = 30;
        strcpy(sent.displayName, "Pet_Name_24");
        model->InsertInfo(sent);
        EXPECT_EQ(std::string(model->GetPetDataByType(30)->displayName), c.name);
    }
}

} // namespace

} // namespace PetModelTestCases
