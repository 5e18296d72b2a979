/*
 * Pins the wire format and the codec's error behaviour with bytes written out by hand. Wire builds
 * the expected or input bytes, Unpacking and Packing wrap one operation on a fresh record as a
 * deferred call, and CheckCases runs each call and compares its code, buffer position and record
 * text. The Describe overloads produce that text, so a single string shows which fields were read,
 * skipped or left at their defaults. Further tests cover whole frames, the command table and how
 * much of a union construct touches.
 */
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "PkgCS.h"
#include "SormFixture.h"

namespace SormCodecRulesTestCases {

using namespace SormFixture;
using vorl2_sorm::SormReadBuf;
using vorl2_sorm::SormWriteBuf;

// Bytes written out by hand, big-endian, as the wire format describes them.
struct Wire {
    std::vector<uint8_t> bytes;
    Wire& u8(uint8_t v) { return put(v, 1); }
    Wire& u16(uint16_t v) { return put(v, 2); }
    Wire& u32(uint32_t v) { return put(v, 4); }
    Wire& u64(uint64_t v) { return put(v, 8); }
    // Takes an explicit length so that text with NULs inside, such as the five bytes of "ab\0c\0",
    // goes in whole.
    Wire& raw(const char* text, size_t n) {
        bytes.insert(bytes.end(), text, text + n);
        return *this;
    }
    // A string on the wire: its byte count, the text and the NUL.
    Wire& str(const std::string& text) {
        // The count includes the NUL: "abc" becomes 00 00 00 04 61 62 63 00, and an empty string
        // is a count of 1 and a single zero byte.
        u32(static_cast<uint32_t>(text.size() + 1));
        return raw(text.c_str(), text.size() + 1);
    }
    Wire& put(uint64_t v, int width) {
        // Highest byte first: put(0x0203, 2) shifts by 8 and then by 0, giving 02 03. The width
        // must not exceed 8, the size of v.
        for (int i = width - 1; i >= 0; --i) {
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
        return *this;
    }
};

std::string Join(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& p : parts) {
        // The space depends on what is already in out, so an empty last part still leaves a
        // trailing space. A zeroed Numbers, whose label is empty, therefore reads "0 0 0 0 0 0 0 0
        // 0 ".
        out += (out.empty() ? "" : " ") + p;
    }
    return out;
}
template <class T> std::string N(T v) {
    return std::to_string(v);
}
template <class T, size_t M> std::string List(const T (&items)[M], size_t count) {
    std::string out = "[";
    // Bounded by the array as well as by count, because failed cases leave a count above capacity
    // in the record: a count of 5 over four items prints four and reads nothing beyond them.
    for (size_t i = 0; i < count && i < M; ++i) {
        out += (i ? "," : "") + N(items[i]);
    }
    return out + "]";
}

// What a test looks at in each fixture record.
std::string Describe(const Text& r) {
    return "'" + std::string(r.text) + "'";
}
std::string Describe(const Wide& r) {
    return N(r.value);
}
std::string Describe(const Numbers& r) {
    // The float is shown as its bit pattern, which compares exactly: 1.5f is 0x3FC00000, printed
    // as 1069547520.
    uint32_t ratio;
    std::memcpy(&ratio, &r.ratio, 4);
    return Join({N(+r.a), N(r.b), N(r.c), N(r.d), N(+r.e), N(r.f), N(r.g), N(r.h), N(ratio), r.label});
}
std::string Describe(const SignedList& r) {
    // A negative count is printed as it stands but lists nothing. Passed on directly it would turn
    // into a huge size_t and List would print the whole array, so -1 gives "-1[]".
    return N(r.count) + List(r.items, r.count > 0 ? r.count : 0);
}
std::string Describe(const UnsignedList& r) {
    return N(r.count) + List(r.items, r.count);
}
std::string Describe(const ByteBlock& r) {
    return N(r.length) + List(r.data, r.length > 0 ? r.length : 0);
}
std::string Describe(const Names& r) {
    std::string out = N(+r.count);
    for (size_t i = 0; i < r.count && i < 3; ++i) {
        out += " '" + std::string(r.names[i]) + "'";
    }
    return out + " " + N(r.value);
}
std::string Describe(const Pairs& r) {
    // One count governs both arrays, and a negative one is taken as 0 before the conversion to
    // size_t can make it huge.
    const size_t n = r.count > 0 ? static_cast<size_t>(r.count) : 0;
    std::string out = N(r.count) + " [";
    for (size_t i = 0; i < n && i < 2; ++i) {
        out += (i ? "," : "") + N(r.first[i].value);
    }
    return out + "]" + List(r.second, n);
}
std::string Describe(const Fixed& r) {
    return List(r.values, 3) + " " + N(+r.tail);
}
std::string Describe(const Nested& r) {
    // The items belong to this record but their count sits in the nested header.
    return Join({N(r.header.kind), N(+r.header.count)}) + List(r.items, r.header.count);
}
std::string Describe(const Later& r) {
    return Join({N(r.first), N(r.middle), N(r.last)});
}
std::string Describe(const Recent& r) {
    return N(r.value);
}
std::string Describe(const Chooser& r) {
    std::string member = "-";
    // Reads just the union member that kind selects; kinds 1 and 2 share mU32, and a kind without
    // a case prints "-".
    switch (r.kind) {
        case 1:
        case 2:
            member = N(r.choice.mU32);
            break;
        case 3:
            member = N(r.choice.mDefaults.value) + " '" + r.choice.mDefaults.text + "'";
            break;
        case 4:
            member = Describe(r.choice.mNumbers);
            break;
        case 5:
            member = Describe(r.choice.mLater);
            break;
    }
    // The field after the union shows whether the codec went on at the right place once the member
    // was read or skipped.
    return Join({N(r.kind), "{" + member + "}", N(+r.after)});
}

struct Outcome {
    int32_t code = 0;
    uint32_t position = 0;
    std::vector<uint8_t> bytes; // what a pack wrote
    std::string fields;         // the record after the operation
};

// Unpacks hand-made bytes into a constructed record.
template <class R> std::function<Outcome()> Unpacking(Wire wire, uint32_t cut = 0) {
    // Wire is captured by value because the call runs later from CheckCases, when the temporary
    // that built the bytes is gone.
    return [wire, cut] {
        R r;
        r.construct();
        SormReadBuf in(wire.bytes.data(), static_cast<uint32_t>(wire.bytes.size()));
        Outcome o;
        o.code = r.unpack(in, cut);
        o.position = in.getPosition();
        // Described after failures too, so a case also fixes what a refused unpack leaves behind,
        // such as a stored count with its elements still at 0.
        o.fields = Describe(r);
        return o;
    };
}

// Packs a constructed record after set has changed it, into room bytes.
template <class R>
std::function<Outcome()> Packing(std::function<void(R&)> set, uint32_t cut = 0, uint32_t room = 512) {
    return [set, cut, room] {
        R r;
        // Defaults come first and set changes single fields on top, so what a case does not
        // mention is tested at its default value.
        r.construct();
        set(r);
        // The filler is not zero, so a byte counted as written but never stored would differ from
        // an expected 0.
        std::vector<uint8_t> out(room, 0xEE);
        SormWriteBuf buf(out.data(), room);
        Outcome o;
        o.code = r.pack(buf, cut);
        o.position = buf.getPosition();
        // Copies up to the position even when the pack failed: a count of 5 over capacity 4 still
        // yields the four bytes of that count.
        o.bytes.assign(out.begin(), out.begin() + o.position);
        // The record is described after the pack because packing can change its source, as with a
        // text that fills its field without a NUL.
        o.fields = Describe(r);
        return o;
    };
}

// One row of a table: the call to run and what it must leave behind. The codes are plain numbers,
// so a renumbered error constant makes a row fail.
struct Case {
    const char* name;
    std::function<Outcome()> run;
    int32_t code;
    uint32_t position;
    std::string fields;
    Wire packed = {}; // the bytes a pack case must write; unused for unpack cases
};

std::string Letters(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        // The alphabet repeats, so neighbouring characters differ and a shifted copy does not
        // match. Letters(63) ends in 'k', since 62 % 26 is 10.
        s += static_cast<char>('a' + i % 26);
    }
    return s;
}

void CheckCases(const std::vector<Case>& cases, bool packing) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = c.run();
        EXPECT_EQ(o.code, c.code);
        EXPECT_EQ(o.position, c.position);
        EXPECT_EQ(o.fields, c.fields);
        // An unpack fills no output bytes, so there is nothing to compare with packed.
        if (packing) {
            EXPECT_EQ(o.bytes, c.packed.bytes);
        }
    }
}

TEST(SormCodecRules, UnpackOfHandMadeBytes) {
    // With its NUL this fills the 64-byte field exactly, the longest text that fits; the count and
    // text together take 4 + 64 = 68 bytes.
    const std::string s63 = Letters(63);
    // The positions tell how far a failure got. A refused string stays at 0, its count included,
    // while a refused array count has been consumed and stored, hence 4. A string count of 65 with
    // only 64 bytes left gives -2, not -3, so the bytes left are checked before the field size.
    // Every number type takes 34 bytes for the numbers and 4 + 3 for "ab", 41 in all. With cut 2,
    // Later takes its first and last fields from the first 8 bytes and its middle one keeps the
    // default 7.
    const std::vector<Case> cases = {
        // Strings: count, text, NUL.
        {"string count 0", Unpacking<Text>(Wire().u32(0)), -4, 0, "''"},
        {"string count 1 is the empty text", Unpacking<Text>(Wire().u32(1).u8(0)), 0, 5, "''"},
        {"string count 65 in a 64-byte field", Unpacking<Text>(Wire().u32(65).raw(Letters(65).c_str(), 65)),
         -3, 0, "''"},
        {"string count 65 with 64 bytes left", Unpacking<Text>(Wire().u32(65).raw(Letters(64).c_str(), 64)),
         -2, 0, "''"},
        {"string NUL not the only one", Unpacking<Text>(Wire().u32(5).raw("ab\0c\0", 5)), -5, 0, "''"},
        {"string without its NUL", Unpacking<Text>(Wire().u32(3).raw("abc", 3)), -5, 0, "''"},
        {"string of 63 characters", Unpacking<Text>(Wire().str(s63)), 0, 68, "'" + s63 + "'"},
        // Numbers, big-endian; signed ones are two's complement, a float its bit pattern.
        {"u64 from 7 bytes", Unpacking<Wide>(Wire().raw("\1\2\3\4\5\6\7", 7)), -2, 0, "0"},
        {"every number type",
         Unpacking<Numbers>(Wire()
                                .u8(1)
                                .u16(0x0203)
                                .u32(0x04050607)
                                .u64(0x08090A0B0C0D0E0F)
                                .u8(0xFE)
                                .u16(0xFFFD)
                                .u32(0xFFFFFFFC)
                                .u64(0xFFFFFFFFFFFFFFFB)
                                .u32(0x3FC00000)
                                .str("ab")),
         0, 41, "1 515 67438087 579005069656919567 -2 -3 -4 -5 1069547520 ab"},
        // Arrays: the count is checked before any element.
        {"signed count at capacity", Unpacking<SignedList>(Wire().u32(4).u32(1).u32(2).u32(3).u32(4)), 0, 20,
         "4[1,2,3,4]"},
        {"signed count above capacity",
         Unpacking<SignedList>(Wire().u32(5).u32(1).u32(2).u32(3).u32(4).u32(5)), -7, 4, "5[0,0,0,0]"},
        {"signed count -1", Unpacking<SignedList>(Wire().u32(0xFFFFFFFF).u32(1)), -6, 4, "-1[]"},
        {"unsigned count 2^32-1", Unpacking<UnsignedList>(Wire().u32(0xFFFFFFFF).u32(1)), -7, 4,
         "4294967295[0,0,0,0]"},
        {"shared count above both capacities", Unpacking<Pairs>(Wire().u32(3).u64(1).u64(2).u64(3)), -7, 4,
         "3 [0,0][0,0]"},
        {"shared count governs both arrays", Unpacking<Pairs>(Wire().u32(2).u64(7).u64(8).u16(9).u16(10)), 0,
         24, "2 [7,8][9,10]"},
        {"count in a nested record", Unpacking<Nested>(Wire().u16(3).u8(2).u16(5).u16(6)), 0, 7, "3 2[5,6]"},
        {"nested count above capacity", Unpacking<Nested>(Wire().u16(3).u8(6).u16(5)), -7, 3,
         "3 6[0,0,0,0,0]"},
        {"bytes as one block", Unpacking<ByteBlock>(Wire().u32(3).raw("\x7f\x80\x01", 3)), 0, 7,
         "3[127,128,1]"},
        {"block shorter than its count", Unpacking<ByteBlock>(Wire().u32(3).raw("\x7f\x80", 2)), -2, 4,
         "3[0,0,0]"},
        {"array of strings", Unpacking<Names>(Wire().u8(2).str("abc").str("").u16(9)), 0, 16, "2 'abc' '' 9"},
        {"fixed array has no count", Unpacking<Fixed>(Wire().u16(1).u16(2).u16(3).u8(4)), 0, 7, "[1,2,3] 4"},
        // The cut: fields of a later version are skipped and keep their defaults.
        {"cut 0 reads every field", Unpacking<Later>(Wire().u32(1).u32(2).u32(3)), 0, 12, "1 2 3"},
        {"cut above the version reads every field", Unpacking<Later>(Wire().u32(1).u32(2).u32(3), 9), 0, 12,
         "1 2 3"},
        {"cut below a field's since", Unpacking<Later>(Wire().u32(1).u32(2).u32(3), 2), 0, 8, "1 7 2"},
        {"cut below the base version", Unpacking<Recent>(Wire().u32(5), 3), -9, 0, "0"},
        {"cut at the base version", Unpacking<Recent>(Wire().u32(5), 4), 0, 4, "5"},
        // Unions: the member of the selector just read, or nothing.
        {"selector without member", Unpacking<Chooser>(Wire().u32(9).u8(1)), 0, 5, "9 {-} 1"},
        {"selector of a number", Unpacking<Chooser>(Wire().u32(2).u32(77).u8(1)), 0, 9, "2 {77} 1"},
        {"selector of a record", Unpacking<Chooser>(Wire().u32(3).u32(5).str("x").u8(1)), 0, 15,
         "3 {5 'x'} 1"},
        {"member above the cut is zeroed", Unpacking<Chooser>(Wire().u32(4).u8(1), 4), 0, 5,
         "4 {0 0 0 0 0 0 0 0 0 } 1"},
        {"member at its since is read",
         Unpacking<Chooser>(
             Wire().u32(4).u8(1).u16(2).u32(3).u64(4).u8(5).u16(6).u32(7).u64(8).u32(0).str("ok").u8(9), 5),
         0, 46, "4 {1 2 3 4 5 6 7 8 0 ok} 9"},
        {"member read with the lowered cut keeps its defaults",
         Unpacking<Chooser>(Wire().u32(5).u32(1).u32(3).u8(4), 2), 0, 13, "5 {1 7 3} 4"},
    };
    CheckCases(cases, false);
}

TEST(SormCodecRules, PackWritesTheWireFormat) {
    // Captured by reference in the first case, which works because CheckCases runs the calls
    // before this string goes out of scope.
    const std::string s63 = Letters(63);
    const std::vector<Case> cases = {
        {"string of 63 characters", Packing<Text>([&](Text& r) { std::strcpy(r.text, s63.c_str()); }), 0, 68,
         "'" + s63 + "'", Wire().str(s63)},
        // The source is cut too, so both sides hold the same text.
        {"string of 64 characters is cut",
         Packing<Text>([](Text& r) { std::memset(r.text, 'z', sizeof(r.text)); }), 0, 68,
         "'" + std::string(63, 'z') + "'", Wire().str(std::string(63, 'z'))},
        {"empty string", Packing<Text>([](Text&) {}), 0, 5, "''", Wire().u32(1).u8(0)},
        {"u64 into 7 bytes", Packing<Wide>([](Wide& r) { r.value = 1; }, 0, 7), -1, 0, "1", Wire()},
        {"construct defaults and every number type", Packing<Numbers>([](Numbers& r) {
             // The fields left alone show the defaults of construct: 100, -1 and the text "NULL"
             // among them. The numbers take 34 bytes and the string 4 + 5, which makes 43.
             r.d = 0x08090A0B0C0D0E0F;
             r.g = -4;
             r.ratio = 1.5f;
         }),
         0, 43, "0 100 0 579005069656919567 -1 0 -4 0 1069547520 NULL",
         Wire()
             .u8(0)
             .u16(100)
             .u32(0)
             .u64(0x08090A0B0C0D0E0F)
             .u8(0xFF)
             .u16(0)
             .u32(0xFFFFFFFC)
             .u64(0)
             .u32(0x3FC00000)
             .str("NULL")},
        {"count at capacity", Packing<SignedList>([](SignedList& r) { r.count = 4; }), 0, 20, "4[0,0,0,0]",
         Wire().u32(4).u32(0).u32(0).u32(0).u32(0)},
        {"count above capacity", Packing<SignedList>([](SignedList& r) { r.count = 5; }), -7, 4, "5[0,0,0,0]",
         Wire().u32(5)},
        {"signed count -1", Packing<SignedList>([](SignedList& r) { r.count = -1; }), -6, 4, "-1[]",
         Wire().u32(0xFFFFFFFF)},
        {"shared count above capacity", Packing<Pairs>([](Pairs& r) { r.count = 3; }), -7, 4, "3 [0,0][0,0]",
         Wire().u32(3)},
        {"bytes as one block", Packing<ByteBlock>([](ByteBlock& r) {
             // Both values lie above 0x7F, so a signed reading would show as a negative number
             // instead of 171 and 205.
             r.length = 2;
             r.data[0] = 0xAB;
             r.data[1] = 0xCD;
         }),
         0, 6, "2[171,205]", Wire().u32(2).u8(0xAB).u8(0xCD)},
        {"cut 2 leaves out the later field",
         Packing<Later>(
             [](Later& r) {
                 // The middle field is not set and keeps its default 7 in the record, but cut 2
                 // leaves it off the wire: two u32 values, 8 bytes.
                 r.first = 1;
                 r.last = 3;
             },
             2),
         0, 8, "1 7 3", Wire().u32(1).u32(3)},
        {"cut below the base version writes nothing", Packing<Recent>([](Recent&) {}, 3), -9, 0, "0", Wire()},
        {"selector without member", Packing<Chooser>([](Chooser& r) { r.kind = 9; }), 0, 5, "9 {-} 0",
         Wire().u32(9).u8(0)},
        {"member above the cut writes nothing",
         Packing<Chooser>(
             [](Chooser& r) {
                 // The selector is written whatever the cut, so the output is 4 + 1 bytes with no
                 // member between. Packing leaves the member's defaults in the record, whereas
                 // unpacking the same bytes zeroes it.
                 r.kind = 4;
                 // Sets up the member that belongs to kind 4, which Describe reads after the pack.
                 r.choice.construct(4);
             },
             4),
         0, 5, "4 {0 100 0 0 -1 0 0 0 0 NULL} 0", Wire().u32(4).u8(0)},
    };
    CheckCases(cases, true);
}

TEST(SormCodecRules, FailedWritesAndReadsLeaveThePositionWhereItWas) {
    uint8_t room[7] = {};
    SormWriteBuf out(room, sizeof(room));
    // One byte goes in first so that the position to be kept is not 0. Of the 7 bytes 6 are left,
    // too few for the u64 of Wide, and none of them may be used up.
    ASSERT_EQ(out.writeUInt8(1), 0);
    Wide wide{2};
    EXPECT_EQ(wide.pack(out, 0), vorl2_sorm::kSormNoRoom);
    EXPECT_EQ(out.getPosition(), 1u);
    EXPECT_EQ(out.getLeftSize(), 6u);
}

// The frame: a head, the body of its command, and the length patched in front.
TEST(SormCodecRules, FrameOfAHeartbeatMatchesItsBytes) {
    CSPKG frame;
    frame.construct();
    // The command id and the body member set below must belong together, since the id decides
    // which member is packed.
    frame.head.cmdId = 1;
    std::strcpy(frame.head.openId, "abcde");
    frame.head.sequence = 2;
    Command<1>::Get(frame.body) = 0;
    // The length 0x22 is 34 and counts itself: the head takes 4 + 2 + 2 + 4 + 10 + 4 = 26 bytes,
    // with "abcde" as a count, five letters and a NUL, and the u64 body takes 8.
    const Wire expected = Wire().u32(0x22).u16(999).u16(16).u32(1).str("abcde").u32(2).u64(0);
    uint8_t out[64];
    // Starts at a value the frame cannot have, so the check below fails unless pack stores the
    // size.
    uint32_t used = 99;
    ASSERT_EQ(frame.pack(out, sizeof(out), &used, 0), 0);
    ASSERT_EQ(used, expected.bytes.size());
    EXPECT_EQ(std::vector<uint8_t>(out, out + used), expected.bytes);

    // Head and body read apart, as the connection reads them.
    CSPKGHead head;
    head.construct();
    // The size passed in covers the whole frame, yet the head must stop after its own 26 bytes and
    // report that in used.
    ASSERT_EQ(head.unpack(out, used, &used, 0), 0);
    EXPECT_EQ(used, 26u);
    CSPKGBody body;
    // The body carries no selector of its own, so the id from the head is given to both construct
    // and unpack.
    body.construct(head.cmdId);
    uint32_t bodyUsed = 0;
    // Starts where the head ended, with the 34 - 26 = 8 bytes that remain. The version read from
    // the head serves as the cut.
    EXPECT_EQ(body.unpack(head.cmdId, out + 26, 8, &bodyUsed, head.version), 0);
    EXPECT_EQ(bodyUsed, 8u);

    // Too small a block: the code of the step that failed, and the bytes written so far.
    EXPECT_EQ(frame.pack(out, 30, &used, 0), vorl2_sorm::kSormNoRoom);
    EXPECT_EQ(used, 26u);
    EXPECT_EQ(frame.pack(nullptr, 64, &used, 0), vorl2_sorm::kSormNullBuffer);
    // The pointer for the used size is null as well, so this path must return its code without
    // writing through it.
    EXPECT_EQ(head.unpack(nullptr, 64, nullptr, 0), vorl2_sorm::kSormNullBuffer);
    EXPECT_EQ(body.pack(1, nullptr, 64, nullptr, 0), vorl2_sorm::kSormNullBuffer);
}

TEST(SormCodecRules, CommandTableNamesBodiesAndReplies) {
    // The Command templates are checked at compile time and the table behind FindCommand at run
    // time, so both views of commands 10 and 12 are held to the same values.
    static_assert(std::is_same<Command<10>::Body, Chooser>::value, "command 10 carries a Chooser");
    static_assert(Command<1>::kRequest && Command<1>::kReply == 1, "the heartbeat answers itself");
    static_assert(Command<10>::kReply == 11 && Command<10>::kSend, "a reply is its request + 1");
    static_assert(!Command<12>::kRequest && Command<12>::kSend && Command<12>::kReply == 0, "sent, no reply");
    static_assert(!Command<2>::kSend, "received only");
    // An id without a command yields a null pointer, which callers have to check before using the
    // result.
    EXPECT_EQ(FindCommand(5), nullptr);
    EXPECT_EQ(FindCommand(0xFFFFFFFF), nullptr);
    // An ASSERT, because the lines after it dereference the result.
    ASSERT_NE(FindCommand(10), nullptr);
    EXPECT_STREQ(FindCommand(10)->bodyName, "Chooser");
    EXPECT_EQ(FindCommand(10)->reply, 11u);
    EXPECT_STREQ(FindCommand(13)->bodyName, "u32");
    EXPECT_TRUE(FindCommand(12)->send);
    EXPECT_FALSE(FindCommand(12)->request);
}

// A body is as large as its largest member; setting one up must not sweep the rest.
template <class Body> size_t UntouchedBytesAfterConstruct(int64_t selector) {
    // Every byte starts as 0xAB, and those that still hold it after construct count as untouched.
    // A default that happened to contain 0xAB would be counted too.
    std::vector<uint8_t> storage(sizeof(Body) + 16, 0xAB);
    Body* body = reinterpret_cast<Body*>(storage.data());
    body->construct(selector);
    size_t untouched = 0;
    for (size_t i = 0; i < sizeof(Body); ++i) {
        untouched += storage[i] == 0xAB;
    }
    return untouched;
}

TEST(SormCodecRules, ConstructSetsUpOnlyTheSelectedMember) {
    // Command 1 has a u64 body, so exactly 8 bytes change. Selector 5 has no member, so construct
    // must write nothing and the whole body stays untouched.
    EXPECT_EQ(UntouchedBytesAfterConstruct<CSPKGBody>(1), sizeof(CSPKGBody) - 8);
    EXPECT_EQ(UntouchedBytesAfterConstruct<CSPKGBody>(5), sizeof(CSPKGBody));
    EXPECT_EQ(UntouchedBytesAfterConstruct<PkgCS::CSPKGBody>(1), sizeof(PkgCS::CSPKGBody) - 8);
    EXPECT_EQ(UntouchedBytesAfterConstruct<PkgCS::CSPKGBody>(5), sizeof(PkgCS::CSPKGBody));
    // A bound and not an exact figure: setting up this member may touch at most 64 bytes of the
    // body.
    EXPECT_GE(UntouchedBytesAfterConstruct<PkgCS::CSPKGBody>(204), sizeof(PkgCS::CSPKGBody) - 64);

    Choice choice;
    // Filled with a pattern first, so the defaults described below can only come from construct.
    std::memset(static_cast<void*>(&choice), 0xAB, sizeof(choice));
    choice.construct(4);
    EXPECT_EQ(Describe(choice.mNumbers), "0 100 0 0 -1 0 0 0 0 NULL");
}

} // namespace SormCodecRulesTestCases
