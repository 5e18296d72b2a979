/*
 * Decodes hand-built bytes with QuellInputStream and compares the outcome, turned into text, with
 * what is expected. A field begins with a head byte whose low four bits are the type and whose
 * high four bits are the tag; a high half of 15 means that the tag is in the next byte. Most
 * checks are rows of one table, each pairing bytes with a small reader function that ReadAll runs
 * on a fresh stream. The remaining tests look at where the cursor stops and at the limit of 64
 * nested containers, both for fields passed over and for fields read.
 */
#include "QuellInputStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "QuellDecodeException.h"
#include "QuellTestSupport.h"

namespace QuellInputStreamTestCases {

namespace {

using analyticsvmr::QuellDecodeException;
using analyticsvmr::QuellInputStream;
using analyticsvmr::QuellStructBase;
using quelltest::Hex;
using quelltest::Sample;
using quelltest::ToHex;

// What a read gave, as text: the value, or "error: " and the exception's message.
using Reading = std::function<std::string(QuellInputStream&)>;

struct ReadCase {
    const char* name;
    std::string bytes; // hex pairs, built by hand
    Reading read;
    std::string expected;
};

// An error becomes ordinary text here, so a row can expect a value or a failure in the same way.
std::string ReadAll(const std::vector<uint8_t>& bytes, const Reading& read) {
    QuellInputStream in(bytes.data(), bytes.size());
    try {
        return read(in);
    } catch (const QuellDecodeException& e) {
        return std::string("error: ") + e.what();
    }
}

// start is what value holds before the read, which tells an absent optional field (start is kept)
// from a zero that was read: 0C with a start of 99 must give 0. Floats come out with six decimals,
// as std::to_string writes them.
template <class T> Reading Scalar(uint8_t tag, bool required = true, T start = T()) {
    return [=](QuellInputStream& in) {
        T value = start;
        in.read(value, tag, required);
        return std::to_string(value);
    };
}

Reading Text(uint8_t tag, bool required = true, const std::string& start = "") {
    // The capture copies the string behind the reference, so the reader may outlive the argument
    // it was made from.
    return [=](QuellInputStream& in) {
        std::string value = start;
        in.read(value, tag, required);
        return value;
    };
}

Reading Bytes(uint8_t tag = 0) {
    return [=](QuellInputStream& in) {
        std::vector<uint8_t> value;
        in.read(value, tag, true);
        return ToHex(value);
    };
}

Reading Int32List() {
    return [](QuellInputStream& in) {
        std::vector<int32_t> value;
        in.read(value, 0, true);
        std::string text;
        for (int32_t v : value) {
            text += std::to_string(v) + ";";
        }
        return text;
    };
}

// The map is walked in key order, so the text does not depend on the order of the entries in the
// bytes.
Reading IntTextMap(uint8_t tag = 0) {
    return [=](QuellInputStream& in) {
        std::map<int32_t, std::string> value;
        in.read(value, tag, true);
        std::string text;
        for (const auto& entry : value) {
            text += std::to_string(entry.first) + "=" + entry.second + ";";
        }
        return text;
    };
}

// An empty blob leaves the text ending in a space, which is why one expected value has two spaces
// before "next".
std::string Describe(const Sample& s) {
    return std::to_string(s.number) + " " + s.text + " " + std::to_string(s.wide) + " " + ToHex(s.blob);
}

Reading SampleField(uint8_t tag = 0) {
    return [=](QuellInputStream& in) {
        Sample s;
        in.read(s, tag, true);
        return Describe(s);
    };
}

// An int8 at tag 0 that an empty struct does not carry.
struct Flag : QuellStructBase {
    // Not zero, so that a value left alone can be told from one that was read.
    int8_t value = 7;
    bool required = false;
    void readFrom(QuellInputStream& in) { in.read(value, 0, required); }
};

// Reads this record's tags 0, 1 (optional, starting from "keep") and 2 in turn.
Reading ThreeFields() {
    return [](QuellInputStream& in) {
        int32_t first = 0;
        std::string second = "keep";
        int32_t third = 0;
        in.read(first, 0, true);
        // In 00 01 20 03 the head after the first field is 20, tag 2. This read must leave that
        // head in place, or the read of tag 2 would miss it.
        in.read(second, 1, false);
        in.read(third, 2, true);
        return std::to_string(first) + " " + second + " " + std::to_string(third);
    };
}

// The skipping row starting 06 03 shows the forms: 06 03 61 62 63 is the string abc at tag 0, 19
// 00 01 00 07 a list of one int8 at tag 1, 2D 00 00 01 09 a one-byte array at tag 2, 38 0C an
// empty map at tag 3, 4A 0B an empty struct at tag 4, and 50 05 the int8 5 at tag 5 that the
// reader asks for. The type 0C stands for zero and carries no value bytes, also where it is used
// as a count.
const std::vector<ReadCase>& Cases() {
    // Built on the first call and kept, because callers get a reference.
    static const std::vector<ReadCase> cases = {
        // Integer forms: a wider reader takes every narrower form, a narrower one refuses a wider.
        {"int32 takes a narrowed int64", "01 01 2C", Scalar<int32_t>(0), "300"},
        {"int64 takes int32", "02 00 00 80 00", Scalar<int64_t>(0), "32768"},
        {"int64 takes int64", "03 FF FF FF FF 7F FF FF FF", Scalar<int64_t>(0), "-2147483649"},
        {"int16 sign-extends int8", "00 80", Scalar<int16_t>(0), "-128"},
        {"int32 sign-extends int16", "01 FF 7F", Scalar<int32_t>(0), "-129"},
        {"zero reads as 0", "0C", Scalar<int64_t>(0, true, 99), "0"},
        {"int32 refuses int64", "03 00 00 00 00 80 00 00 00", Scalar<int32_t>(0),
         "error: read 'Int32' type mismatch, tag: 0, get type: 3."},
        {"int8 refuses int16", "01 01 2C", Scalar<int8_t>(0),
         "error: read 'Char' type mismatch, tag: 0, get type: 1."},
        {"int16 refuses int32", "12 00 00 80 00", Scalar<int16_t>(1),
         "error: read 'Short' type mismatch, tag: 1, get type: 2."},
        {"int64 refuses float", "04 00 00 00 00", Scalar<int64_t>(0),
         "error: read 'Int64' type mismatch, tag: 0, get type: 4."},
        {"float takes zero", "0C", Scalar<float>(0, true, 2.5f), "0.000000"},
        {"float bits", "04 3F C0 00 00", Scalar<float>(0), "1.500000"},
        {"float refuses int8", "00 01", Scalar<float>(0),
         "error: read 'Float' type mismatch, tag: 0, get type: 0."},
        {"string refuses zero", "0C", Text(0), "error: read 'string' type mismatch, tag: 0, get type: 12."},
        {"long string", "07 00 00 00 02 68 69", Text(0), "hi"},
        {"long head with a small tag", "F0 03 07", Scalar<int8_t>(3), "7"},

        // Tags: lower unknown fields are passed over, absent fields are defaults or errors.
        {"unknown lower tags skipped", "06 03 61 62 63 19 00 01 00 07 2D 00 00 01 09 38 0C 4A 0B 50 05",
         Scalar<int8_t>(5), "5"},
        {"double skipped as 8 bytes", "05 11 22 33 44 55 66 77 88 10 09", Scalar<int8_t>(1), "9"},
        {"long string skipped", "07 00 00 00 02 68 69 1A 0B 20 04", Scalar<int32_t>(2), "4"},
        {"absent optional in the middle keeps its value", "00 01 20 03", ThreeFields(), "1 keep 3"},
        {"bare struct cut short keeps trailing defaults", "0C", Text(1, false, "keep"), "keep"},
        {"absent required", "20 03", Scalar<int32_t>(1), "error: require field not exist, tag: 1"},
        {"absent required int8 ends with a period", "20 03", Scalar<int8_t>(1),
         "error: require field not exist, tag: 1."},
        {"absent required string", "", Text(4), "error: require field not exist, tag: 4"},
        {"higher tag means absent", "30 05", Scalar<int16_t>(2, false, 42), "42"},

        // Structs: fields the reader does not know are passed over, before and after.
        {"struct field", "0A 0C 16 03 61 62 63 21 01 2C 3D 00 00 02 01 02 0B", SampleField(),
         "0 abc 300 01 02"},
        {"struct with unknown higher fields",
         "0A 00 01 16 01 7A 2C 3D 00 0C 46 00 F9 C8 00 02 00 01 0A 0B 0B 10 09",
         [](QuellInputStream& in) {
             // After the four known fields come 46 00, an empty string at tag 4, and F9 C8, a list
             // at tag 200 holding an int8 and an empty struct. The 0B that closes this inner
             // struct must not be taken for the end of the outer one, or the field at tag 1 would
             // not be found.
             Sample s;
             int8_t next = 0;
             in.read(s, 0, true);
             in.read(next, 1, true);
             return Describe(s) + " next " + std::to_string(next);
         },
         "1 z 0  next 9"},
        {"struct end not taken for an optional tag 0", "0A 0B 10 03",
         [](QuellInputStream& in) {
             // The end mark 0B has tag 0 in its high half, so a search for tag 0 has to look at
             // the type too. The flag keeps its 7 and the end mark is still there to close the
             // struct.
             Flag flag;
             int8_t next = 0;
             in.read(flag, 0, true);
             in.read(next, 1, true);
             return std::to_string(flag.value) + " " + std::to_string(next);
         },
         "7 3"},
        {"struct end not taken for a required tag 0", "0A 0B",
         [](QuellInputStream& in) {
             // With the field required, the same end mark has to be reported as a missing field.
             Flag flag;
             flag.required = true;
             in.read(flag, 0, true);
             return std::string("read");
         },
         "error: require field not exist, tag: 0."},
        {"struct refuses a list", "09 0C", SampleField(),
         "error: read 'struct' type mismatch, tag: 0, get type: 9."},
        {"struct without its end", "0A 0C", SampleField(), "error: buffer overflow when peekBuf, over 2."},

        // Containers.
        {"list", "09 00 03 00 01 0C 01 01 2C", Int32List(), "1;0;300;"},
        {"list refuses zero", "0C", Int32List(), "error: read 'vector' type mismatch, tag: 0, get type: 12."},
        {"list negative count", "09 00 FF", Int32List(), "error: invalid size, tag: 0, type: 9, size: -1"},
        {"list count past its elements", "0A 09 00 03 00 01 00 02 0B",
         [](QuellInputStream& in) {
             // The list claims three elements and holds two. Five bytes follow the count, so its
             // size alone does not give it away; the third element meets the struct's end mark,
             // which must not pass for an element at tag 0.
             struct Holder : QuellStructBase {
                 std::vector<int32_t> list;
                 void readFrom(QuellInputStream& in) { in.read(list, 0, true); }
             } holder;
             in.read(holder, 0, true);
             return std::string("read");
         },
         "error: require field not exist, tag: 0"},
        {"list count past the bytes left", "09 02 7F FF FF FF 00 01 00 01 00 01 00 01 00 01", Int32List(),
         "error: require field not exist, tag: 0"},
        {"map", "08 00 02 00 01 16 01 61 00 02 16 01 62", IntTextMap(), "1=a;2=b;"},
        {"repeated map key keeps the first", "08 00 02 00 01 16 01 61 00 01 16 01 62", IntTextMap(), "1=a;"},
        {"map refuses a struct", "0A 0B", IntTextMap(),
         "error: read 'map' type mismatch, tag: 0, get type: 10."},
        {"map negative count", "08 00 FF", IntTextMap(), "error: invalid map, tag: 0, size: -1"},
        {"map value missing", "08 00 01 00 01", IntTextMap(), "error: require field not exist, tag: 1"},

        // Bytes.
        {"byte array", "0D 00 00 03 01 00 FF", Bytes(), "01 00 FF"},
        {"bytes as an int8 list", "09 00 03 00 01 0C 00 FF", Bytes(), "01 00 FF"},
        {"bytes list refuses int16 elements", "09 00 01 01 01 00", Bytes(),
         "error: read 'Char' type mismatch, tag: 0, get type: 1."},
        {"bytes list negative count", "09 00 FF", Bytes(), "error: invalid size, tag: 0, type: 9, size: -1"},
        {"bytes list past the bytes left", "09 00 05 00 01", Bytes(),
         "error: require field not exist, tag: 0."},
        {"bytes refuse a string", "16 00", Bytes(1), "error: type mismatch, tag: 1, type: 6"},
        {"byte array with a wrong inner head", "0D 01 00 01", Bytes(),
         "error: type mismatch, tag: 0, type: 13, 1"},
        {"byte array negative length", "0D 00 00 FF", Bytes(),
         "error: invalid size, tag: 0, type: 13, 0, size: -1"},

        // Sizes past the end and invalid types.
        {"short string past the end", "06 05 61", Text(0), "error: buffer overflow when peekBuf, over 3."},
        {"long string past the end", "07 00 00 00 10 61", Text(0),
         "error: buffer overflow when peekBuf, over 6."},
        {"long string past the end of a large claim", "07 06 3F FF FF 61", Text(0),
         "error: buffer overflow when peekBuf, over 6."},
        {"long string over 100 MiB", "07 06 40 00 01", Text(0),
         "error: invalid string size, tag: 0, size: 104857601"},
        {"long string size read signed", "07 FF FF FF FF", Text(0),
         "error: invalid string size, tag: 0, size: -1"},
        {"byte array past the end", "0D 00 00 05 01", Bytes(),
         "error: buffer overflow when peekBuf, over 5."},
        {"int64 cut short", "03 00 00", Scalar<int64_t>(0), "error: buffer overflow when peekBuf, over 3."},
        {"type 14 refused at the struct end", "0A 0C 4E 0B", SampleField(),
         "error: skipField with invalid type, type value:14."},
        {"type 15 refused at the struct end", "0A 0C 4F 0B", SampleField(),
         "error: skipField with invalid type, type value:15."},
        {"byte array with a wrong inner head refused at the struct end", "0A 0C 4D 01 00 01 0B",
         SampleField(), "error: skipField with invalid type, type value: 13, 1."},
        {"type 14 ends the search for a tag", "0E 10 05", Scalar<int8_t>(1, false, 3), "3"},
    };
    return cases;
}

TEST(QuellInputStreamTest, ReadsHandWrittenBytes) {
    for (const ReadCase& c : Cases()) {
        EXPECT_EQ(ReadAll(Hex(c.bytes), c.read), c.expected) << c.name;
    }
}

TEST(QuellInputStreamTest, SkipFieldRefusesTypesAbove13) {
    // A head has room for types up to 15 only, so 200 can come just from a direct call.
    for (uint8_t type : {14, 15, 200}) {
        // With no bytes at all, a read before the type check would give a buffer overflow error in
        // place of the expected one.
        QuellInputStream in(nullptr, 0);
        try {
            in.skipField(type);
            FAIL() << "no error for type " << int(type);
        } catch (const QuellDecodeException& e) {
            EXPECT_EQ(std::string(e.what()),
                      "skipField with invalid type, type value:" + std::to_string(type) + ".");
        }
    }
}

TEST(QuellInputStreamTest, SkipToTagStopsAtTheHeadWithoutTakingIt) {
    // The fields are 00 01 at tag 0, 16 01 61 at tag 1 and F0 14 05 at tag 20 with a two-byte
    // head, then the struct end 0B.
    const std::vector<uint8_t> bytes = Hex("00 01 16 01 61 F0 14 05 0B");
    QuellInputStream in(bytes.data(), bytes.size());
    EXPECT_TRUE(in.skipToTag(1));
    // Tag 0 took two bytes, so the head of tag 1 is at 2.
    EXPECT_EQ(in.getReader().getCursor(), 2u);
    EXPECT_FALSE(in.skipToTag(19));
    // The string at tag 1 is passed over, three bytes on from 2. Tag 20 is higher than 19, so the
    // search stops in front of it, and the next call can still find it there.
    EXPECT_EQ(in.getReader().getCursor(), 5u);
    EXPECT_TRUE(in.skipToTag(20));
    EXPECT_EQ(in.getReader().getCursor(), 5u);
    in.skipToStructEnd();
    // Unlike skipToTag, this takes the mark it looks for: three bytes of tag 20 and the 0B lead
    // from 5 to 9.
    EXPECT_EQ(in.getReader().getCursor(), bytes.size());
}

// Nested struct fields at tag 0 in front of an int8 at tag 1 that the reader wants: passing over
// them opens one container per level.
std::vector<uint8_t> NestedStructs(size_t levels) {
    // Two levels give 0A 0A 0B 0B 10 05.
    std::vector<uint8_t> bytes(levels, 0x0A);
    bytes.insert(bytes.end(), levels, 0x0B);
    bytes.push_back(0x10);
    bytes.push_back(0x05);
    return bytes;
}

std::string SkipNested(size_t levels) {
    // The field is optional and starts at 0, so an error swallowed as absence would show up as
    // "0".
    return ReadAll(NestedStructs(levels), Scalar<int8_t>(1, false, 0));
}

TEST(QuellInputStreamTest, NestingDeeperThan64IsRefusedWhileSkipping) {
    EXPECT_EQ(SkipNested(64), "5");
    // Not taken for an absent optional field: the error reaches the caller.
    EXPECT_EQ(SkipNested(65), "error: nesting deeper than 64 levels.");
    // A skip that recursed without a limit would run out of stack on this many levels.
    EXPECT_EQ(SkipNested(1000000), "error: nesting deeper than 64 levels.");
}

// A chain of structs, each holding the next in a list: two containers per link.
struct Chain : QuellStructBase {
    // Chain is still incomplete at this point, which std::vector allows for its element type since
    // C++17.
    std::vector<Chain> next;
    // Optional, so that a struct without a list ends the chain.
    void readFrom(QuellInputStream& in) { in.read(next, 0, false); }
};

// links times a list of one struct, the innermost struct holding an empty list when asked.
std::string ReadChain(size_t links, bool innermostList) {
    // A list at tag 0, its count of 1 as an int8, and the start of the struct that is its element.
    const uint8_t link[4] = {0x09, 0x00, 0x01, 0x0A};
    std::vector<uint8_t> bytes(links * sizeof(link));
    for (size_t i = 0; i < links; ++i) {
        std::memcpy(&bytes[i * sizeof(link)], link, sizeof(link));
    }
    if (innermostList) {
        // A list whose count is the zero type, so it has no elements but still opens a container.
        bytes.push_back(0x09);
        bytes.push_back(0x0C);
    }
    // Lists have no end mark, so one 0B per link closes everything. Two links with the innermost
    // list are 09 00 01 0A 09 00 01 0A 09 0C 0B 0B.
    bytes.insert(bytes.end(), links, 0x0B);
    return ReadAll(bytes, [](QuellInputStream& in) {
        Chain chain;
        // Called directly and not through in.read, so the outermost Chain has no head in the bytes
        // and takes no level of its own.
        chain.readFrom(in);
        size_t depth = 0;
        for (const Chain* c = &chain; !c->next.empty(); c = &c->next.front()) {
            ++depth;
        }
        return std::to_string(depth);
    });
}

TEST(QuellInputStreamTest, NestingDeeperThan64IsRefusedWhileReading) {
    // 32 links open 32 lists and 32 structs, exactly 64 containers.
    EXPECT_EQ(ReadChain(32, false), "32");
    // The empty list inside the last struct is the 65th container.
    EXPECT_EQ(ReadChain(32, true), "error: nesting deeper than 64 levels.");
    EXPECT_EQ(ReadChain(1000000, true), "error: nesting deeper than 64 levels.");
}

TEST(QuellInputStreamTest, NestingLimitIsPerStream) {
    // A stream set over new bytes starts again from the top.
    const std::vector<uint8_t> deep = NestedStructs(65);
    const std::vector<uint8_t> flat = Hex("10 05");
    // The same stream object serves both buffers; a new one would not show what setBuffer resets.
    QuellInputStream in(deep.data(), deep.size());
    int8_t value = 0;
    EXPECT_THROW(in.read(value, 1, false), QuellDecodeException);
    // The failed read stopped somewhere inside the deep bytes. The position has to go back to the
    // start as well, or the required read of tag 1 would not find its head.
    in.setBuffer(flat.data(), flat.size());
    in.read(value, 1, true);
    EXPECT_EQ(value, 5);
}

} // namespace

} // namespace QuellInputStreamTestCases
