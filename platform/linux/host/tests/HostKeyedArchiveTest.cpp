#include "HostKeyedArchive.h"

#include "HandPlist.h"
#include "HostLog.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <plist/plist.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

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
    // 5: the writer's name, a string of 15 (length in a following integer)
    0x5F, 0x10, 15, 'N', 'S', 'K', 'e', 'y', 'e', 'd', 'A', 'r', 'c', 'h', 'i', 'v', 'e', 'r',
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
    // the offset table (at 154)
    8, 17, 27, 36, 41, 50, 68, 73, 76, 81, 83, 88, 94, 101, 108, 110, 112, 114, 116, 118, 121, 126, 137, 143,
    152,
    // trailer: 6 unused, offset size 1, reference size 1, 25 objects, top 0, table at 154
    0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 25, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 154};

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
    EXPECT_STREQ(archiver, "NSKeyedArchiver");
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
    plist_t chain = plist_dict_get_item(record, "$classes");
    ASSERT_EQ(plist_array_get_size(chain), 3u);
    const char* const expected[] = {"Thing", "Base", "NSObject"};
    for (uint32_t i = 0; i < 3; ++i) {
        char* link = nullptr;
        plist_get_string_val(plist_array_get_item(chain, i), &link);
        EXPECT_STREQ(link, expected[i]);
        std::free(link);
    }
    uint64_t version = 0;
    plist_get_uint_val(plist_dict_get_item(top, "$version"), &version);
    EXPECT_EQ(version, 100000u);
    plist_free(top);
}

// The class record an object's "$class" names, and that record's name.
std::string ClassOf(plist_t objects, plist_t object) {
    uint64_t uid = 0;
    plist_get_uid_val(plist_dict_get_item(object, "$class"), &uid);
    plist_t record = plist_array_get_item(objects, static_cast<uint32_t>(uid));
    char* name = nullptr;
    plist_get_string_val(plist_dict_get_item(record, "$classname"), &name);
    std::string out = name != nullptr ? name : "";
    std::free(name);
    return out;
}

// Dictionaries and lists are written as the collection classes the apps read: "NS.keys" and
// "NS.objects" of UIDs, strings and data as plain entries of "$objects".
TEST(HostKeyedArchiveTest, WritesCollectionsAsTheAppsRead) {
    const auto bytes = host::WriteKeyedArchive(ArchiveValue::Dict(
        {{"list", ArchiveValue::Array({ArchiveValue::String("s"), ArchiveValue::Data("d")})}}));
    ASSERT_TRUE(bytes);
    plist_t top = nullptr;
    plist_from_bin(bytes->data(), static_cast<uint32_t>(bytes->size()), &top);
    ASSERT_NE(top, nullptr);
    plist_t objects = plist_dict_get_item(top, "$objects");
    uint64_t root = 0;
    plist_get_uid_val(plist_dict_get_item(plist_dict_get_item(top, "$top"), "root"), &root);
    plist_t dict = plist_array_get_item(objects, static_cast<uint32_t>(root));
    EXPECT_EQ(ClassOf(objects, dict), "NSDictionary");
    plist_t keys = plist_dict_get_item(dict, "NS.keys");
    plist_t values = plist_dict_get_item(dict, "NS.objects");
    ASSERT_EQ(plist_array_get_size(keys), 1u);
    ASSERT_EQ(plist_array_get_size(values), 1u);
    uint64_t keyUid = 0;
    uint64_t listUid = 0;
    plist_get_uid_val(plist_array_get_item(keys, 0), &keyUid);
    plist_get_uid_val(plist_array_get_item(values, 0), &listUid);
    char* key = nullptr;
    plist_get_string_val(plist_array_get_item(objects, static_cast<uint32_t>(keyUid)), &key);
    EXPECT_STREQ(key, "list");
    std::free(key);
    plist_t list = plist_array_get_item(objects, static_cast<uint32_t>(listUid));
    EXPECT_EQ(ClassOf(objects, list), "NSArray");
    plist_t members = plist_dict_get_item(list, "NS.objects");
    ASSERT_EQ(plist_array_get_size(members), 2u);
    uint64_t first = 0;
    uint64_t second = 0;
    plist_get_uid_val(plist_array_get_item(members, 0), &first);
    plist_get_uid_val(plist_array_get_item(members, 1), &second);
    EXPECT_EQ(plist_get_node_type(plist_array_get_item(objects, static_cast<uint32_t>(first))), PLIST_STRING);
    EXPECT_EQ(plist_get_node_type(plist_array_get_item(objects, static_cast<uint32_t>(second))), PLIST_DATA);
    plist_free(top);
}

// An archive laid out by hand as the apps write it: a dictionary holding a list, a number, a real
// and a string, under the mutable or the immutable class names alike.
TEST(HostKeyedArchiveTest, ReadsTheAppsCollectionsByEitherName) {
    struct Case {
        const char* dict;
        const char* list;
    };
    const Case cases[] = {{"NSDictionary", "NSArray"},
                          {"NSMutableDictionary", "NSMutableArray"},
                          {"NSMutableDictionary", "NSArray"}};
    for (const Case& c : cases) {
        handplist::List l;
        // $objects: 0 "$null", 1 the dictionary, 2 its record, 3 "items", 4 the list, 5 its record,
        // 6 "a", 7 data "b", 8 "n", 9 -3, 10 "r", 11 0.5
        const size_t dict = l.Fields({{"NS.keys", l.Array({l.Uid(3), l.Uid(8), l.Uid(10)})},
                                      {"NS.objects", l.Array({l.Uid(4), l.Uid(9), l.Uid(11)})},
                                      {"$class", l.Uid(2)}});
        const size_t list =
            l.Fields({{"NS.objects", l.Array({l.Uid(6), l.Uid(7), l.Uid(0)})}, {"$class", l.Uid(5)}});
        const std::string bytes = handplist::KeyedArchive(
            l,
            {l.Ascii("$null"), dict, handplist::ClassRecord(l, c.dict, {c.dict, "NSObject"}),
             l.Ascii("items"), list, handplist::ClassRecord(l, c.list, {c.list, "NSObject"}), l.Ascii("a"),
             l.Data("b"), l.Ascii("n"), l.Integer(-3), l.Ascii("r"), l.Real(0.5)},
            1);
        const auto value = host::ReadKeyedArchive(bytes);
        ASSERT_TRUE(value) << c.dict << " " << c.list;
        const ArchiveValue expected = ArchiveValue::Dict(
            {{"items", ArchiveValue::Array(
                           {ArchiveValue::String("a"), ArchiveValue::Data("b"), ArchiveValue::Null()})},
             {"n", ArchiveValue::Integer(-3)},
             {"r", ArchiveValue::Real(0.5)}});
        EXPECT_TRUE(*value == expected) << c.dict << " " << c.list;
    }
}

// Strings and data archived as objects, as an app's archiver writes mutable values: the text under
// "NS.string" and the bytes under "NS.data", held in the object or as a UID of an entry, read as
// the plain values, wherever they stand and however often they are named.
TEST(HostKeyedArchiveTest, ReadsStringsAndDataArchivedAsObjects) {
    struct Case {
        const char* string;
        const char* data;
        bool byUid;
    };
    const Case cases[] = {{"NSMutableString", "NSMutableData", false},
                          {"NSString", "NSData", false},
                          {"NSMutableString", "NSMutableData", true}};
    const std::string blob("\x00\xFFok", 4);
    for (const Case& c : cases) {
        handplist::List l;
        // $objects: 0 "$null", 1 the dictionary, 2 its record, 3 "openid", 4 the string object, 5 its
        // record, 6 "blob", 7 the data object, 8 its record, 9 "list", 10 the list, 11 "plain",
        // 12 the list's record, 13 the text and 14 the bytes when the objects name them by UID.
        const size_t dict = l.Fields({{"NS.keys", l.Array({l.Uid(3), l.Uid(6), l.Uid(9)})},
                                      {"NS.objects", l.Array({l.Uid(4), l.Uid(7), l.Uid(10)})},
                                      {"$class", l.Uid(2)}});
        const size_t text =
            l.Fields({{"NS.string", c.byUid ? l.Uid(13) : l.Ascii("zimo-player")}, {"$class", l.Uid(5)}});
        const size_t data = l.Fields({{"NS.data", c.byUid ? l.Uid(14) : l.Data(blob)}, {"$class", l.Uid(8)}});
        const size_t list = l.Fields({{"NS.objects", l.Array({l.Uid(4), l.Uid(11)})}, {"$class", l.Uid(12)}});
        std::vector<size_t> objects = {
            l.Ascii("$null"),
            dict,
            handplist::ClassRecord(l, "NSMutableDictionary", {"NSMutableDictionary", "NSDictionary", "NSObject"}),
            l.Ascii("openid"),
            text,
            handplist::ClassRecord(l, c.string, {c.string, "NSString", "NSObject"}),
            l.Ascii("blob"),
            data,
            handplist::ClassRecord(l, c.data, {c.data, "NSData", "NSObject"}),
            l.Ascii("list"),
            list,
            l.Ascii("plain"),
            handplist::ClassRecord(l, "NSArray", {"NSArray", "NSObject"})};
        if (c.byUid) {
            objects.push_back(l.Ascii("zimo-player"));
            objects.push_back(l.Data(blob));
        }
        const auto value = host::ReadKeyedArchive(handplist::KeyedArchive(l, objects, 1));
        ASSERT_TRUE(value) << c.string << " " << c.byUid;
        const ArchiveValue expected = ArchiveValue::Dict(
            {{"openid", ArchiveValue::String("zimo-player")},
             {"blob", ArchiveValue::Data(blob)},
             {"list", ArchiveValue::Array({ArchiveValue::String("zimo-player"), ArchiveValue::String("plain")})}});
        EXPECT_TRUE(*value == expected) << c.string << " " << c.byUid;
    }
}

// A string or data object that wraps nothing, or something else, spoils the archive it is in.
TEST(HostKeyedArchiveTest, RefusesStringAndDataObjectsThatWrapSomethingElse) {
    struct Case {
        const char* what;
        const char* className;
        const char* key;
        int wrapped; // 0 nothing, 1 a text, 2 bytes, 3 an integer, 4 a UID of an integer, 5 a UID of a list
    };
    const Case cases[] = {
        {"a string without its text", "NSMutableString", "NS.string", 0},
        {"a string holding bytes", "NSMutableString", "NS.string", 2},
        {"a string holding a number", "NSString", "NS.string", 3},
        {"a string naming a number", "NSMutableString", "NS.string", 4},
        {"a string naming a list", "NSMutableString", "NS.string", 5},
        {"a string's text under the data key", "NSMutableString", "NS.data", 1},
        {"data holding a text", "NSMutableData", "NS.data", 1},
        {"data holding a number", "NSData", "NS.data", 3},
    };
    for (const Case& c : cases) {
        handplist::List l;
        // $objects: 0 "$null", 1 the object, 2 its record, 3 the number 5, 4 an empty list, 5 its record
        std::vector<std::pair<std::string, size_t>> fields = {{"$class", l.Uid(2)}};
        const size_t wrapped[] = {0, l.Ascii("text"), l.Data("bytes"), l.Integer(7), l.Uid(3), l.Uid(4)};
        if (c.wrapped != 0) {
            fields.emplace_back(c.key, wrapped[c.wrapped]);
        }
        const size_t object = l.Fields(fields);
        const std::string bytes = handplist::KeyedArchive(
            l,
            {l.Ascii("$null"), object, handplist::ClassRecord(l, c.className, {c.className, "NSObject"}),
             l.Integer(5), l.Fields({{"NS.objects", l.Array({})}, {"$class", l.Uid(5)}}),
             handplist::ClassRecord(l, "NSArray", {"NSArray", "NSObject"})},
            1);
        EXPECT_FALSE(host::ReadKeyedArchive(bytes)) << c.what;
    }
}

std::vector<std::string> gHostArchiveLog;
void HostArchiveLogSink(const char* line) {
    gHostArchiveLog.emplace_back(line);
}

// A data object that a list names again and again: every use counts, so a small archive that
// would unfold into more than the budget is refused whole, with a log line; one that stays within
// it is read.
TEST(HostKeyedArchiveTest, CountsSharedDataAtEveryUse) {
    const testsupport::AddressSpaceBound bound(handplist::kReadGrowthBound);
    const std::string chunk(10 * 1024 * 1024, 'x');
    struct Case {
        size_t uses;
        bool read;
    };
    const Case cases[] = {{3, true}, {4, false}, {60000, false}};
    for (const Case& c : cases) {
        handplist::List l;
        // $objects: 0 "$null", 1 the list, 2 its record, 3 the shared data; every member is one UID.
        const size_t uid = l.Uid(3);
        const size_t list =
            l.Fields({{"NS.objects", l.Array(std::vector<size_t>(c.uses, uid))}, {"$class", l.Uid(2)}});
        const std::string bytes = handplist::KeyedArchive(
            l,
            {l.Ascii("$null"), list, handplist::ClassRecord(l, "NSArray", {"NSArray", "NSObject"}),
             l.Data(chunk)},
            1);
        gHostArchiveLog.clear();
        const host::LogLineSink before = host::SetLogLineSink(&HostArchiveLogSink);
        const auto value = host::ReadKeyedArchive(bytes);
        host::SetLogLineSink(before);
        EXPECT_EQ(value.has_value(), c.read) << c.uses;
        if (value) {
            EXPECT_EQ(value->items.size(), c.uses);
        }
        EXPECT_EQ(gHostArchiveLog.size(), c.read ? 0u : 1u) << c.uses;
    }
}

// The same for a text: one large string named by every member of a list counts at every use.
TEST(HostKeyedArchiveTest, CountsSharedTextsAtEveryUse) {
    const testsupport::AddressSpaceBound bound(handplist::kReadGrowthBound);
    const std::string text(10 * 1024 * 1024, 't');
    const std::pair<size_t, bool> cases[] = {{3, true}, {4, false}, {60000, false}};
    for (const auto& [uses, read] : cases) {
        gHostArchiveLog.clear();
        const host::LogLineSink before = host::SetLogLineSink(&HostArchiveLogSink);
        const auto value = host::ReadKeyedArchive(handplist::RepeatingArchive(text, true, uses));
        host::SetLogLineSink(before);
        EXPECT_EQ(value.has_value(), read) << uses;
        if (value) {
            ASSERT_EQ(value->items.size(), uses);
            EXPECT_EQ(value->items[2], ArchiveValue::String(text));
        }
        EXPECT_EQ(gHostArchiveLog.size(), read ? 0u : 1u) << uses;
    }
}

// A string or data object named by every member of a list counts its text at every use, like a
// plain entry: one that would unfold beyond the budget is refused whole, with a log line.
TEST(HostKeyedArchiveTest, CountsStringAndDataObjectsAtEveryUse) {
    const testsupport::AddressSpaceBound bound(handplist::kReadGrowthBound);
    const std::string chunk(10 * 1024 * 1024, 'm');
    struct Case {
        const char* className;
        size_t uses;
        bool read;
    };
    const Case cases[] = {{"NSMutableString", 3, true}, {"NSMutableString", 4, false},
                          {"NSMutableData", 3, true},   {"NSMutableData", 4, false},
                          {"NSString", 60000, false}};
    for (const Case& c : cases) {
        const bool text = std::string(c.className).find("String") != std::string::npos;
        handplist::List l;
        // $objects: 0 "$null", 1 the list, 2 its record, 3 the object holding the chunk, 4 its record.
        const size_t uid = l.Uid(3);
        const size_t list =
            l.Fields({{"NS.objects", l.Array(std::vector<size_t>(c.uses, uid))}, {"$class", l.Uid(2)}});
        const size_t object = l.Fields(
            {{text ? "NS.string" : "NS.data", text ? l.Ascii(chunk) : l.Data(chunk)}, {"$class", l.Uid(4)}});
        const std::string bytes = handplist::KeyedArchive(
            l,
            {l.Ascii("$null"), list, handplist::ClassRecord(l, "NSArray", {"NSArray", "NSObject"}), object,
             handplist::ClassRecord(l, c.className, {c.className, "NSObject"})},
            1);
        gHostArchiveLog.clear();
        const host::LogLineSink before = host::SetLogLineSink(&HostArchiveLogSink);
        const auto value = host::ReadKeyedArchive(bytes);
        host::SetLogLineSink(before);
        EXPECT_EQ(value.has_value(), c.read) << c.className << " " << c.uses;
        if (value) {
            ASSERT_EQ(value->items.size(), c.uses);
            EXPECT_TRUE(value->items[2] == (text ? ArchiveValue::String(chunk) : ArchiveValue::Data(chunk)));
        }
        ASSERT_EQ(gHostArchiveLog.size(), c.read ? 0u : 1u) << c.className << " " << c.uses;
        if (!c.read) {
            EXPECT_NE(gHostArchiveLog[0].find("bytes"), std::string::npos) << gHostArchiveLog[0];
        }
    }
}

// Archives read as parts of one item draw on that item's one budget: each of these is read alone,
// but not all of them together. The read that exhausts the budget is refused with a log line; the
// ones after it are refused without a look, and without another line.
TEST(HostKeyedArchiveTest, ArchivesReadWithinOneItemShareItsBudget) {
    const testsupport::AddressSpaceBound bound(handplist::kReadGrowthBound);
    const std::string text = handplist::RepeatingArchive(std::string(1 << 20, 't'), true, 12);
    const std::string data = handplist::RepeatingArchive(std::string(1 << 20, 'd'), false, 12);
    const std::string small = handplist::RepeatingArchive("s", true, 1);
    // 60,000 members naming one empty text: no bytes, but as many values.
    const std::string empties = handplist::RepeatingArchive("", true, 60000);
    struct Case {
        const char* what;
        std::vector<const std::string*> reads; // the last one is the first refused
        const char* said;
    };
    const Case cases[] = {
        {"12 MiB of text, then 12 MiB of data, then 12 MiB of text", {&text, &data, &text, &small}, "bytes"},
        {"60,000 values five times", {&empties, &empties, &empties, &empties, &empties, &small}, "values"},
    };
    for (const Case& c : cases) {
        host::ArchiveReadBudget budget;
        gHostArchiveLog.clear();
        const host::LogLineSink before = host::SetLogLineSink(&HostArchiveLogSink);
        std::vector<bool> read;
        for (const std::string* bytes : c.reads) {
            ASSERT_TRUE(host::ReadKeyedArchive(*bytes)) << c.what; // alone, each is read
            read.push_back(host::ReadKeyedArchive(*bytes, budget).has_value());
        }
        host::SetLogLineSink(before);
        std::vector<bool> expected(c.reads.size(), true);
        expected[expected.size() - 2] = false;
        expected.back() = false;
        EXPECT_EQ(read, expected) << c.what;
        EXPECT_TRUE(budget.Exhausted()) << c.what;
        ASSERT_EQ(gHostArchiveLog.size(), 1u) << c.what;
        EXPECT_NE(gHostArchiveLog[0].find(c.said), std::string::npos) << gHostArchiveLog[0];
    }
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
        {"root UID beyond $objects", 82, 9},
        {"class UID beyond $objects", 109, 40},
        {"class UID 0", 109, 0},
        {"field UID beyond $objects", 117, 30},
        {"class record not a dictionary", 109, 2},
        {"root points at a class record", 82, 3},
        {"a key holding a NUL character", 111, 0},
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
