#include "HostBinaryPlist.h"

#include "HandPlist.h"
#include "HostLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace HostBinaryPlistTestCases {

namespace {

using host::PlistValue;

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values) {
        bytes.push_back(static_cast<char>(v));
    }
    return bytes;
}

// The 32-byte trailer: offset and reference widths, object count, top object, offset table start.
std::string Trailer(int offsetSize, int refSize, uint64_t objects, uint64_t top, uint64_t tableAt) {
    std::string bytes(6, '\0');
    bytes.push_back(static_cast<char>(offsetSize));
    bytes.push_back(static_cast<char>(refSize));
    for (uint64_t value : {objects, top, tableAt}) {
        for (int shift = 56; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
        }
    }
    return bytes;
}

// {"k": "v"} laid out as a writer of this form lays it out: the dictionary first, then each key
// followed by its value, one-byte offsets and references.
std::string SmallDictionary() {
    return "bplist00" + Bytes({0xD1, 0x01, 0x02, 0x51, 'k', 0x51, 'v', 0x08, 0x0B, 0x0D}) +
           Trailer(1, 1, 3, 0, 15);
}

// {key: "v"} with the key object given as it stands.
std::string OneEntry(const std::string& key) {
    const std::string objects = Bytes({0xD1, 0x01, 0x02}) + key + Bytes({0x51, 'v'});
    return "bplist00" + objects + Bytes({0x08, 0x0B, static_cast<int>(0x0B + key.size())}) +
           Trailer(1, 1, 3, 0, 8 + objects.size());
}

// A list of count arrays with four-byte offsets and references, array i holding the objects
// refs(i) names.
std::string Arrays(uint32_t count, const std::function<std::vector<uint32_t>(uint32_t)>& refs) {
    const auto put32 = [](std::string& out, uint32_t value) {
        out +=
            Bytes({int(value >> 24), int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF)});
    };
    std::string objects;
    std::string table;
    for (uint32_t i = 0; i < count; ++i) {
        put32(table, static_cast<uint32_t>(8 + objects.size()));
        const std::vector<uint32_t> held = refs(i);
        objects.push_back(static_cast<char>(0xA0 | held.size()));
        for (uint32_t ref : held) {
            put32(objects, ref);
        }
    }
    return "bplist00" + objects + table + Trailer(4, 4, count, 0, 8 + objects.size());
}

// A nest of depth arrays, each holding the next, the innermost empty.
std::string NestedArrays(uint32_t depth) {
    return Arrays(depth, [depth](uint32_t i) {
        return i + 1 < depth ? std::vector<uint32_t>{i + 1} : std::vector<uint32_t>{};
    });
}

} // namespace

TEST(HostBinaryPlist, ReadsEveryTypeFromAHandBuiltList) {
    // {"text": "ab", "wide": "é€" (two UTF-16 units), "n": 258, "neg": -1, "yes": true,
    //  "no": false, "blob": <00 FF>, "list": [1.5], "half": 0.5 as a 4-byte real}
    std::string objects;
    std::vector<size_t> at;
    const auto add = [&](const std::string& object) {
        at.push_back(8 + objects.size());
        objects += object;
    };
    const char* keys[] = {"text", "wide", "n", "neg", "yes", "no", "blob", "list", "half"};
    std::string dict = Bytes({0xD9});
    for (int i = 0; i < 9; ++i) {
        dict.push_back(static_cast<char>(1 + i)); // keys are objects 1..9
    }
    for (int i = 0; i < 9; ++i) {
        dict.push_back(static_cast<char>(10 + i)); // values are objects 10..18
    }
    add(dict);
    for (const char* key : keys) {
        add(std::string(1, static_cast<char>(0x50 | std::string(key).size())) + key);
    }
    add(Bytes({0x52, 'a', 'b'}));
    add(Bytes({0x62, 0x00, 0xE9, 0x20, 0xAC}));
    add(Bytes({0x11, 0x01, 0x02}));
    add(Bytes({0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    add(Bytes({0x09}));
    add(Bytes({0x08}));
    add(Bytes({0x42, 0x00, 0xFF}));
    add(Bytes({0xA1, 0x13})); // object 17 holds object 19
    add(Bytes({0x22, 0x3F, 0x00, 0x00, 0x00}));
    add(Bytes({0x23, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0}));
    std::string table;
    for (size_t offset : at) {
        table.push_back(static_cast<char>(offset));
    }
    const std::string list = "bplist00" + objects + table + Trailer(1, 1, at.size(), 0, 8 + objects.size());

    const std::optional<PlistValue> read = host::ParseBinaryPlist(list);
    ASSERT_TRUE(read.has_value());
    const PlistValue expected = PlistValue::MakeDict({
        {"text", PlistValue::String("ab")},
        {"wide", PlistValue::String("\xC3\xA9\xE2\x82\xAC")},
        {"n", PlistValue::Integer(258)},
        {"neg", PlistValue::Integer(-1)},
        {"yes", PlistValue::Boolean(true)},
        {"no", PlistValue::Boolean(false)},
        {"blob", PlistValue::Data(std::string("\x00\xFF", 2))},
        {"list", PlistValue::MakeArray({PlistValue::Real(1.5)})},
        {"half", PlistValue::Real(0.5)},
    });
    EXPECT_EQ(*read, expected);
}

TEST(HostBinaryPlist, WritesTheLayoutBuiltByHand) {
    const std::optional<std::string> written =
        host::WriteBinaryPlist(PlistValue::MakeDict({{"k", PlistValue::String("v")}}));
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, SmallDictionary());

    // Data keeps every byte; an integer takes the fewest of 1, 2, 4 or 8 bytes.
    const std::optional<std::string> data = host::WriteBinaryPlist(
        PlistValue::MakeArray({PlistValue::Data(std::string("\x00\x01", 2)), PlistValue::Integer(300)}));
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(*data, "bplist00" +
                         Bytes({0xA2, 0x01, 0x02, 0x42, 0x00, 0x01, 0x11, 0x01, 0x2C, 0x08, 0x0B, 0x0E}) +
                         Trailer(1, 1, 3, 0, 17));
}

TEST(HostBinaryPlist, WhatIsWrittenIsReadBackTheSame) {
    const PlistValue value = PlistValue::MakeDict({
        {"ostrell-app",
         PlistValue::MakeDict({
             {"command", PlistValue::String("1010")},
             {"fileData", PlistValue::Data(std::string(70000, '\xAB'))},
             {"title", PlistValue::String("\xE4\xBD\xA0\xE5\xA5\xBD")},
             {"big", PlistValue::Integer(INT64_MIN)},
             {"list", PlistValue::MakeArray({PlistValue::Boolean(false), PlistValue::Real(-2.25)})},
         })},
        {"", PlistValue::String("")},
        // The edges of each length of UTF-8 sequence, as a key and as a text.
        {"\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         PlistValue::String("\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\xF0\x90\x80\x80"
                            "\xF4\x8F\xBF\xBF")},
    });
    const std::optional<std::string> written = host::WriteBinaryPlist(value);
    ASSERT_TRUE(written.has_value());
    EXPECT_TRUE(host::IsBinaryPlist(*written));
    EXPECT_EQ(host::ParseBinaryPlist(*written), value);
}

TEST(HostBinaryPlist, DamagedOrUnboundedListsAreNotRead) {
    const std::string good = SmallDictionary();
    std::string badReference = good;
    badReference[10] = 0x07; // the value's reference points past the objects
    std::string badTable = good;
    badTable[good.size() - 1] = 0x7F; // the offset table lies past the end
    std::string date = good;
    date[13] = 0x33; // the value becomes a date, which has no place in a value here
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"header only", "bplist00"},
        {"xml", "<?xml version=\"1.0\"?><plist><string>x</string></plist>"},
        {"cut trailer", good.substr(0, good.size() - 1)},
        {"reference out of range", badReference},
        {"offset table out of range", badTable},
        {"date", date},
        {"too deep", NestedArrays(host::kMaxBinaryPlistDepth + 2)},
        // Keys the library would stop the process on, or give back otherwise than they came.
        {"key holding a NUL", OneEntry(Bytes({0x52, 'k', 0x00}))},
        {"UTF-16 key holding a NUL", OneEntry(Bytes({0x61, 0x00, 0x00}))},
        {"key that is a number", OneEntry(Bytes({0x10, 0x01}))},
        {"key that is no UTF-8", OneEntry(Bytes({0x51, 0x8C}))},
        // Byte sequences of UTF-8's shape that encode nothing: the library would write each back
        // as another text. The first is the list a fuzzer found, its value an empty set.
        {"key with an overlong two-byte form",
         "bplist00" + Bytes({0xD1, 0x01, 0x02, 0x53, 'k', 0xC0, 0x90, 0x08, 0x0B, 0x0D}) +
             Trailer(1, 1, 3, 0, 15)},
        {"key with an overlong three-byte form", OneEntry(Bytes({0x53, 0xE0, 0x80, 0xAF}))},
        {"key with an overlong four-byte form", OneEntry(Bytes({0x54, 0xF0, 0x8F, 0xBF, 0xBF}))},
        {"key with a surrogate", OneEntry(Bytes({0x53, 0xED, 0xA0, 0x80}))},
        {"key past U+10FFFF", OneEntry(Bytes({0x54, 0xF4, 0x90, 0x80, 0x80}))},
        {"key with a lead byte past F4", OneEntry(Bytes({0x54, 0xF5, 0x80, 0x80, 0x80}))},
        {"key cut inside a sequence", OneEntry(Bytes({0x52, 'k', 0xE4}))},
        {"text that is no UTF-8", "bplist00" +
                                      Bytes({0xD1, 0x01, 0x02, 0x51, 'k', 0x51, 0x90, 0x08, 0x0B, 0x0D}) +
                                      Trailer(1, 1, 3, 0, 15)},
        // A set is read as an array: what it holds is checked as well.
        {"set holding a bad key",
         "bplist00" + Bytes({0xC1, 0x01, 0xD1, 0x02, 0x03, 0x10, 0x01, 0x51, 'v', 0x08, 0x0A, 0x0D, 0x0F}) +
             Trailer(1, 1, 4, 0, 17)},
    };
    for (const auto& [what, bytes] : cases) {
        EXPECT_EQ(host::ParseBinaryPlist(bytes), std::nullopt) << what;
    }
    EXPECT_TRUE(host::ParseBinaryPlist(NestedArrays(host::kMaxBinaryPlistDepth + 1)).has_value());

    // Shapes refused before the objects are taken apart: a nest deep enough to exhaust a small
    // thread's stack, an array holding itself, and twenty arrays each holding the next fifteen
    // times (15^20 values once every use is counted).
    const std::pair<const char*, std::string> shapes[] = {
        {"deep", NestedArrays(60000)},
        {"holds itself", Arrays(2, [](uint32_t i) { return std::vector<uint32_t>{i == 0 ? 1u : 0u}; })},
        {"shared", Arrays(20,
                          [](uint32_t i) {
                              return i < 19 ? std::vector<uint32_t>(15, i + 1) : std::vector<uint32_t>{};
                          })},
    };
    for (const auto& [what, bytes] : shapes) {
        EXPECT_EQ(host::ParseBinaryPlist(bytes), std::nullopt) << what;
        // The same check stands before any other reading with the library.
        EXPECT_FALSE(host::IsSafeBinaryPlist(bytes)) << what;
    }
    EXPECT_TRUE(host::IsSafeBinaryPlist(SmallDictionary()));
    EXPECT_FALSE(host::IsSafeBinaryPlist(OneEntry(Bytes({0x52, 'k', 0x00}))));
    // Sharing within the bound is read, each use a value of its own.
    const std::optional<PlistValue> shared = host::ParseBinaryPlist(Arrays(
        3, [](uint32_t i) { return i < 2 ? std::vector<uint32_t>(3, i + 1) : std::vector<uint32_t>{}; }));
    ASSERT_TRUE(shared.has_value());
    const PlistValue inner =
        PlistValue::MakeArray({PlistValue::MakeArray(), PlistValue::MakeArray(), PlistValue::MakeArray()});
    EXPECT_EQ(*shared, PlistValue::MakeArray({inner, inner, inner}));

    // Nor is a value nested deeper than a reader takes written.
    PlistValue deep = PlistValue::MakeArray();
    for (int i = 0; i < host::kMaxBinaryPlistDepth + 1; ++i) {
        deep = PlistValue::MakeArray({deep});
    }
    EXPECT_EQ(host::WriteBinaryPlist(deep), std::nullopt);
}

std::vector<std::string> gBinaryPlistLog;
void BinaryPlistLogSink(const char* line) {
    gBinaryPlistLog.emplace_back(line);
}

// Texts and data that a list names many times count at every use against one budget per read: a
// list that would unfold beyond it is refused whole with a log line, before anything is copied.
TEST(HostBinaryPlist, SharedTextsAndDataCountAtEveryUse) {
    const std::string chunk(10 * 1024 * 1024, 'x');
    struct Case {
        const char* what;
        std::function<size_t(handplist::List&)> build;
        bool read;
    };
    const Case cases[] = {
        {"data named three times",
         [&](handplist::List& l) {
             const size_t data = l.Data(chunk);
             return l.Array({data, data, data});
         },
         true},
        {"data named four times",
         [&](handplist::List& l) {
             const size_t data = l.Data(chunk);
             return l.Array({data, data, data, data});
         },
         false},
        {"data named 65,000 times",
         [&](handplist::List& l) { return l.Array(std::vector<size_t>(65000, l.Data(chunk))); }, false},
        {"a dictionary holding shared data, itself named twice",
         [&](handplist::List& l) {
             const size_t data = l.Data(chunk);
             const size_t inner = l.Fields({{"a", data}, {"b", data}});
             return l.Array({inner, inner});
         },
         false},
        {"one text under many keys",
         [&](handplist::List& l) {
             const size_t text = l.Ascii(std::string(3 * 1024 * 1024, 't'));
             std::vector<std::pair<std::string, size_t>> fields;
             for (int i = 0; i < 11; ++i) {
                 fields.emplace_back("k" + std::to_string(i), text);
             }
             return l.Fields(fields);
         },
         false},
    };
    for (const Case& c : cases) {
        handplist::List l;
        const size_t top = c.build(l);
        const std::string bytes = l.Write(top);
        gBinaryPlistLog.clear();
        const host::LogLineSink before = host::SetLogLineSink(&BinaryPlistLogSink);
        const bool safe = host::IsSafeBinaryPlist(bytes);
        const auto value = host::ParseBinaryPlist(bytes);
        host::SetLogLineSink(before);
        EXPECT_EQ(safe, c.read) << c.what;
        EXPECT_EQ(value.has_value(), c.read) << c.what;
        EXPECT_EQ(gBinaryPlistLog.empty(), c.read) << c.what;
    }
}

} // namespace HostBinaryPlistTestCases
