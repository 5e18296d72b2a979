#include "HostKeyedArchive.h"

#include <gtest/gtest.h>

#include <plist/plist.h>

#include <cstdlib>
#include <string>

namespace HostKeyedArchiveTestCases {

using host::ArchiveValue;

// A binary property list written out byte by byte: the archive of one object of class "Thing"
// with the inline integer field n = 7 and the string field s = "hi". Object references and
// offsets are one byte wide; the offsets follow the 25 objects.
const unsigned char kThingArchive[] = {
    'b', 'p', 'l', 'i', 's', 't', '0', '0',
    // 0: the top dictionary, keys 1-4, values 5, 6, 7, 10
    0xD4, 1, 2, 3, 4, 5, 6, 7, 10,
    // 1-4: its keys
    0x59, '$', 'a', 'r', 'c', 'h', 'i', 'v', 'e', 'r', 0x58, '$', 'v', 'e', 'r', 's', 'i', 'o', 'n', 0x54,
    '$', 't', 'o', 'p', 0x58, '$', 'o', 'b', 'j', 'e', 'c', 't', 's',
    // 5: the writer's name, a string of 20 (length in a following integer)
    0x5F, 0x10, 20, 'H', 'a', 'l', 'v', 'o', 'r', 'n', 'K', 'e', 'y', 'e', 'd', 'A', 'r', 'c', 'h', 'i', 'v',
    'e', 'r',
    // 6: 100000 as a 4-byte integer
    0x12, 0x00, 0x01, 0x86, 0xA0,
    // 7: {"root": UID 1}; 8 "root"; 9 UID 1
    0xD1, 8, 9, 0x54, 'r', 'o', 'o', 't', 0x80, 1,
    // 10: $objects = [11, 12, 19, 20]
    0xA4, 11, 12, 19, 20,
    // 11: "$null"
    0x55, '$', 'n', 'u', 'l', 'l',
    // 12: the object {"$class": 14, "n": 16, "s": 18}
    0xD3, 13, 15, 17, 14, 16, 18,
    // 13 "$class", 14 UID 3, 15 "n", 16 integer 7, 17 "s", 18 UID 2, 19 "hi"
    0x56, '$', 'c', 'l', 'a', 's', 's', 0x80, 3, 0x51, 'n', 0x10, 7, 0x51, 's', 0x80, 2, 0x52, 'h', 'i',
    // 20: the class record {"$classname": 22, "$classes": 24}
    0xD2, 21, 23, 22, 24,
    // 21 "$classname", 22 "Thing", 23 "$classes", 24 ["Thing"]
    0x5A, '$', 'c', 'l', 'a', 's', 's', 'n', 'a', 'm', 'e', 0x55, 'T', 'h', 'i', 'n', 'g', 0x58, '$', 'c',
    'l', 'a', 's', 's', 'e', 's', 0xA1, 22,
    // the offset table (at 159)
    8, 17, 27, 36, 41, 50, 73, 78, 81, 86, 88, 93, 99, 106, 113, 115, 117, 119, 121, 123, 126, 131, 142, 148,
    157,
    // trailer: 6 unused, offset size 1, reference size 1, 25 objects, top 0, table at 159
    0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 25, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 159};

std::string Bytes(const unsigned char* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

TEST(HostKeyedArchiveTest, ReadsAHandBuiltArchive) {
    const auto value = host::ReadKeyedArchive(Bytes(kThingArchive, sizeof(kThingArchive)));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, ArchiveValue::Type::kObject);
    EXPECT_EQ(value->className, "Thing");
    EXPECT_EQ(value->classes, std::vector<std::string>{"Thing"});
    EXPECT_EQ(value->FindInteger("n"), 7);
    ASSERT_NE(value->FindString("s"), nullptr);
    EXPECT_EQ(*value->FindString("s"), "hi");
    EXPECT_EQ(value->entries.size(), 2u);
}

// The written form, read with the plain property-list reader: the four top entries, "$null"
// first, the root object's class record and its fields as the layout puts them.
TEST(HostKeyedArchiveTest, WritesTheLayout) {
    ArchiveValue thing = ArchiveValue::Object("Thing", {"Base"});
    thing.entries["n"] = ArchiveValue::Integer(7);
    thing.entries["s"] = ArchiveValue::String("hi");
    thing.entries["gone"] = ArchiveValue::Null();
    const auto bytes = host::WriteKeyedArchive(thing);
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->compare(0, 8, "bplist00"), 0);
    plist_t top = nullptr;
    plist_from_bin(bytes->data(), static_cast<uint32_t>(bytes->size()), &top);
    ASSERT_NE(top, nullptr);
    char* archiver = nullptr;
    plist_get_string_val(plist_dict_get_item(top, "$archiver"), &archiver);
    ASSERT_NE(archiver, nullptr);
    EXPECT_STREQ(archiver, host::kArchiverName);
    std::free(archiver);
    plist_t objects = plist_dict_get_item(top, "$objects");
    char* null = nullptr;
    plist_get_string_val(plist_array_get_item(objects, 0), &null);
    EXPECT_STREQ(null, "$null");
    std::free(null);
    uint64_t root = 0;
    plist_get_uid_val(plist_dict_get_item(plist_dict_get_item(top, "$top"), "root"), &root);
    plist_t object = plist_array_get_item(objects, static_cast<uint32_t>(root));
    ASSERT_EQ(plist_get_node_type(object), PLIST_DICT);
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(object, "n")), PLIST_UINT);
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(object, "s")), PLIST_UID);
    EXPECT_EQ(plist_dict_get_item(object, "gone"), nullptr);
    uint64_t classUid = 0;
    plist_get_uid_val(plist_dict_get_item(object, "$class"), &classUid);
    plist_t record = plist_array_get_item(objects, static_cast<uint32_t>(classUid));
    char* name = nullptr;
    plist_get_string_val(plist_dict_get_item(record, "$classname"), &name);
    EXPECT_STREQ(name, "Thing");
    std::free(name);
    EXPECT_EQ(plist_array_get_size(plist_dict_get_item(record, "$classes")), 2u);
    plist_free(top);
}

TEST(HostKeyedArchiveTest, RoundTripsEveryKind) {
    ArchiveValue inner = ArchiveValue::Object("Inner");
    inner.entries["flag"] = ArchiveValue::Boolean(true);
    inner.entries["ratio"] = ArchiveValue::Real(0.25);
    const std::vector<ArchiveValue> cases = {
        ArchiveValue::String("text"),
        ArchiveValue::String(""),
        ArchiveValue::Data(std::string("\x00\x01\xFF", 3)),
        ArchiveValue::Integer(-5),
        ArchiveValue::Integer(int64_t{1} << 40),
        ArchiveValue::Array({ArchiveValue::String("a"), ArchiveValue::Integer(3), ArchiveValue::Null()}),
        ArchiveValue::Dict({{"k", ArchiveValue::Data("v")}, {"list", ArchiveValue::Array()}, {"o", inner}}),
        inner,
    };
    for (const ArchiveValue& value : cases) {
        const auto bytes = host::WriteKeyedArchive(value);
        ASSERT_TRUE(bytes);
        const auto back = host::ReadKeyedArchive(*bytes);
        ASSERT_TRUE(back);
        EXPECT_TRUE(*back == value) << static_cast<int>(value.type);
    }
}

// Damaged archives: each is refused as a whole.
TEST(HostKeyedArchiveTest, RefusesBrokenArchives) {
    const std::string good = Bytes(kThingArchive, sizeof(kThingArchive));
    struct Case {
        const char* what;
        size_t offset;
        unsigned char byte;
    };
    const Case cases[] = {
        {"root UID beyond $objects", 87, 9},
        {"class UID beyond $objects", 114, 40},
        {"class UID 0", 114, 0},
        {"field UID beyond $objects", 122, 30},
        {"class record not a dictionary", 114, 2},
        {"root points at a class record", 87, 3},
        {"a key holding a NUL character", 116, 0},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        bad[c.offset] = static_cast<char>(c.byte);
        EXPECT_FALSE(host::ReadKeyedArchive(bad)) << c.what;
    }
    EXPECT_FALSE(host::ReadKeyedArchive(""));
    EXPECT_FALSE(host::ReadKeyedArchive("bplist00"));
    EXPECT_FALSE(host::ReadKeyedArchive(good.substr(0, good.size() - 1)));
    EXPECT_FALSE(host::ReadKeyedArchive(std::string(host::kMaxArchiveBytes + 1, 'b')));
}

TEST(HostKeyedArchiveTest, BoundsNesting) {
    ArchiveValue deep = ArchiveValue::String("leaf");
    for (int i = 0; i < host::kMaxArchiveDepth + 2; ++i) {
        deep = ArchiveValue::Array({deep});
    }
    const auto bytes = host::WriteKeyedArchive(deep);
    ASSERT_TRUE(bytes);
    EXPECT_FALSE(host::ReadKeyedArchive(*bytes));
}

} // namespace HostKeyedArchiveTestCases
