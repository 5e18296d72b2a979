/*
 * Checks the reader and the encoder of the pending crash file against bytes spelled out by hand.
 * An entry is a start mark, then fields made of a tag byte, a little-endian 32-bit length and the
 * value, then an end mark. The small builders at the top put such entries together, and Cat joins
 * them into whole files. The reader tests cover a full entry, a table of damaged files, entry
 * offsets and a cut text; the encoder tests compare its buffer with the same builders and check
 * what happens when the buffer is full.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "PendingCrashFile.h"

namespace PendingCrashFileTestCases {

using Bytes = std::vector<uint8_t>;

// Entries spelled out byte by byte from the layout, not through the encoder.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// Sixteen bytes: the eight-byte magic, four fixed bytes, and the number of the handler entry as a
// little-endian 32-bit value. Only the lowest byte of that number can be set here, so it goes up
// to 255.
Bytes Start(uint8_t entries) {
    return {0x89, 'A', 'N', 'A', 'C', 'R', 'S', 'H', 0x01, 0x00, 0x00, 0x00, entries, 0x00, 0x00, 0x00};
}

// Meant for shortening: a size beyond the end would pad with zeros instead.
Bytes Cut(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// The end mark has the shape of a field, with tag 0x7F, length 4 and the value "END\n", so a
// reader meets it where the next field would begin.
Bytes End() {
    return {0x7F, 0x04, 0x00, 0x00, 0x00, 'E', 'N', 'D', '\n'};
}

// Only the two low length bytes are filled in, which limits the text to 65535 bytes. A longer one
// would get a length that does not match its value.
Bytes TextField(uint8_t tag, const std::string& text) {
    Bytes out = {tag, static_cast<uint8_t>(text.size()), static_cast<uint8_t>(text.size() >> 8), 0x00, 0x00};
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

// A SIGSEGV at 0x10 on thread 1 of 2 at 2023-11-14 22:13:20.123 UTC, one frame in the executable.
Bytes SegvFields() {
    // Numbers are little-endian, so 1700000000123, or 0x18BCFE5687B, starts with 7B 68, and -100
    // is 9C FF FF FF. Tag 0x0B appears twice because each short name is a field of its own. An
    // image is name, zero byte, arch, zero byte, uuid. Its string needs the explicit length, 7 + 1
    // + 6 + 1 = 15 for the first, since a plain literal would end at the first zero byte.
    return Cat({
        {0x01, 0x08, 0x00, 0x00, 0x00, 0x7B, 0x68, 0xE5, 0xCF, 0x8B, 0x01, 0x00, 0x00}, // time 1700000000123
        {0x02, 0x04, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x00, 0x00},                         // signal 11
        {0x03, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00},                         // code 1
        TextField(0x04, "SIGSEGV"),
        TextField(0x05, "SEGV_MAPERR"),
        TextField(0x06, "0x10"),
        {0x07, 0x01, 0x00, 0x00, 0x00, 0x00},                    // no exception
        {0x08, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}, // thread 1
        TextField(0x09, "0  halvorn 0x1100 0x1000 + 256\n1  <unknown-name> 0x10 0x10 + 0\n"),
        TextField(0x0A, "2560"),
        TextField(0x0B, "halvorn"),
        TextField(0x0B, "<unknown-name>"),
        TextField(0x0C, std::string("halvorn\0x86_64\0", 15) + "00112233445566778899aabbccddeeff"),
        TextField(0x0D, std::string("libc.so.6\0x86_64\0", 17) + "0102030405060708090a0b0c0d0e0f10"),
        {0x0E, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x41},                         // cpu 10.0f
        {0x0F, 0x04, 0x00, 0x00, 0x00, 0x9C, 0xFF, 0xFF, 0xFF},                         // battery -100
        {0x10, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00}, // 1 GiB
        {0x11, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}, // 4 GiB
    });
}

// Holds a zero byte and 0x89, the first byte of the start magic, to show that the text is taken by
// length and not scanned. The length given is 25 + 14 + 23 = 62; it has to be updated with the
// text, or the string is cut or reads past the literal.
const std::string kText = std::string("=== crash text start ===\nbytes \0\x89 kept\n=== crash text end ===\n", 62);

std::vector<PendingCrash> Read(const Bytes& bytes) {
    return ReadPendingCrashes(bytes.data(), bytes.size());
}

TEST(PendingCrashFileTest, ACompleteEntryGivesEveryField) {
    std::vector<PendingCrash> entries = Read(Cat({Start(1), SegvFields(), TextField(0x12, kText), End()}));
    ASSERT_EQ(entries.size(), 1u);
    const PendingCrash& e = entries[0];
    EXPECT_TRUE(e.complete);
    EXPECT_EQ(e.handlerEntries, 1);
    EXPECT_EQ(e.timeMs, 1700000000123);
    EXPECT_EQ(e.signal, 11);
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(e.type, "SIGSEGV");
    EXPECT_EQ(e.error, "SEGV_MAPERR");
    EXPECT_EQ(e.address, "0x10");
    EXPECT_FALSE(e.hasException);
    EXPECT_EQ(e.thread, 1);
    EXPECT_EQ(e.errorStack, "0  halvorn 0x1100 0x1000 + 256\n1  <unknown-name> 0x10 0x10 + 0\n");
    EXPECT_EQ(e.addresses, "2560");
    // The repeated 0x0B fields are collected in file order, where the other text fields hold a
    // single value.
    EXPECT_EQ(e.crashStackShortNames, (std::vector<std::string>{"halvorn", "<unknown-name>"}));
    EXPECT_EQ(e.app.name, "halvorn");
    EXPECT_EQ(e.app.arch, "x86_64");
    EXPECT_EQ(e.app.uuid, "00112233445566778899aabbccddeeff");
    ASSERT_EQ(e.bins.size(), 1u);
    EXPECT_EQ(e.bins[0].name, "libc.so.6");
    EXPECT_EQ(e.bins[0].uuid, "0102030405060708090a0b0c0d0e0f10");
    EXPECT_FLOAT_EQ(e.cpu, 10.0f);
    EXPECT_EQ(e.battery, -100);
    EXPECT_EQ(e.freeMem, int64_t{1} << 30);
    EXPECT_EQ(e.freeStorage, int64_t{1} << 32);
    // Compared as whole strings with their lengths, so a text that stopped at its zero byte would
    // fail.
    EXPECT_EQ(e.crashText, kText);
}

// One damaged file and what must be read from it. The three vectors run in parallel with one
// element for each expected entry, so a new row needs all three of the same length; a file without
// entries has three empty ones.
struct DamageCase {
    const char* name;
    Bytes bytes;
    // complete flags of the entries read, in order
    std::vector<bool> complete;
    // Taken from the start mark. Where the file ends before that number, the expected value is 1.
    std::vector<int32_t> handlerEntries;
    std::vector<std::string> types;
};

class PendingCrashDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PendingCrashDamageTest, EntriesAndTheirEnds) {
    const DamageCase& c = GetParam();
    std::vector<PendingCrash> entries = Read(c.bytes);
    // Must stop the test on a mismatch, because the loop indexes the expected vectors by the
    // number of entries read.
    ASSERT_EQ(entries.size(), c.complete.size()) << c.name;
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].complete, c.complete[i]) << c.name << " entry " << i;
        EXPECT_EQ(entries[i].handlerEntries, c.handlerEntries[i]) << c.name << " entry " << i;
        EXPECT_EQ(entries[i].type, c.types[i]) << c.name << " entry " << i;
    }
}

// Contains 0x89 'A' 'N', the first three bytes of the magic, so a search that accepts a partial
// match would report an entry here.
const Bytes kGarbage = {'x', 'y', 0x00, 0x89, 'A', 'N', 0xFF, '\n'};

// Damage ends an entry but not the reading: what was decoded before it is kept with complete
// false, and the search goes on to the next start mark. So 0x7F000000 as a length ends the first
// entry, and the second is still found. A type whose length of 65535 runs past the end stays empty
// and does not become "SIG". Tag 0x40 is merely unknown and is skipped by its length, while tag
// 0x00 ends the entry. A signal of two bytes instead of four also ends it.
INSTANTIATE_TEST_SUITE_P(
    Table, PendingCrashDamageTest,
    ::testing::Values(
        DamageCase{"empty", {}, {}, {}, {}},
        DamageCase{"garbage alone", kGarbage, {}, {}, {}},
        DamageCase{"cut after the start mark", Start(1), {false}, {1}, {""}},
        DamageCase{"cut inside the start mark", Cut(Start(1), 12), {false}, {1}, {""}},
        DamageCase{"cut inside a field's head", Cat({Start(1), TextField(0x04, "SIGBUS"), {0x05, 0x03}}),
                   {false}, {1}, {"SIGBUS"}},
        DamageCase{"two entries",
                   Cat({Start(1), TextField(0x04, "SIGSEGV"), End(), Start(1), TextField(0x04, "SIGABRT"), End()}),
                   {true, true}, {1, 1}, {"SIGSEGV", "SIGABRT"}},
        DamageCase{"garbage before, between and after",
                   Cat({kGarbage, Start(1), TextField(0x04, "SIGSEGV"), End(), kGarbage, Start(1),
                        TextField(0x04, "SIGILL"), End(), kGarbage}),
                   {true, true}, {1, 1}, {"SIGSEGV", "SIGILL"}},
        // The capture entered again while the first entry was being written: its start mark
        // follows the first one's last field, and says it is the second entry.
        DamageCase{"a nested entry after a dead writer",
                   Cat({Start(1), TextField(0x04, "SIGSEGV"), Start(2), TextField(0x04, "SIGBUS"), End(), Start(3)}),
                   {false, true, false}, {1, 2, 3}, {"SIGSEGV", "SIGBUS", ""}},
        DamageCase{"a tag outside the range, then the next entry",
                   Cat({Start(1), TextField(0x04, "SIGSEGV"), {0x00, 0x01}, kGarbage, Start(1),
                        TextField(0x04, "SIGFPE"), End()}),
                   {false, true}, {1, 1}, {"SIGSEGV", "SIGFPE"}},
        DamageCase{"a length past the end",
                   Cat({Start(1), {0x04, 0xFF, 0xFF, 0x00, 0x00, 'S', 'I', 'G'}}), {false}, {1}, {""}},
        DamageCase{"a length over the bound",
                   Cat({Start(1), {0x04, 0x00, 0x00, 0x00, 0x7F, 'S'}, Start(1), End()}), {false, true}, {1, 1},
                   {"", ""}},
        DamageCase{"a fixed-size value of another size",
                   Cat({Start(1), TextField(0x04, "SIGSEGV"), {0x02, 0x02, 0x00, 0x00, 0x00, 0x0B, 0x00}, End()}),
                   {false}, {1}, {"SIGSEGV"}},
        DamageCase{"an end mark of another value",
                   Cat({Start(1), TextField(0x04, "SIGSEGV"), {0x7F, 0x04, 0x00, 0x00, 0x00, 'E', 'N', 'D', '!'}}),
                   {false}, {1}, {"SIGSEGV"}},
        DamageCase{"an unknown tag is skipped",
                   Cat({Start(1), TextField(0x40, "later"), TextField(0x04, "SIGTRAP"), End()}), {true}, {1},
                   {"SIGTRAP"}},
        // A text holding the start magic does not split its entry.
        DamageCase{"a start mark inside a text",
                   Cat({Start(1), TextField(0x12, std::string("\x89" "ANACRSH") + "\x01\x00\x00\x00"),
                        TextField(0x04, "SIGSEGV"), End()}),
                   {true}, {1}, {"SIGSEGV"}}),
    [](const ::testing::TestParamInfo<DamageCase>& info) {
        // Test names may hold only letters, digits and underscores, so "cut inside a field's head"
        // becomes cut_inside_a_field_s_head. Row names have to stay distinct after this
        // replacement, since duplicate test names are rejected.
        std::string name;
        for (const char* c = info.param.name; *c != '\0'; ++c) {
            // The cast matters because isalnum is undefined for negative values, which a plain
            // char can have.
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    });

// Each entry says where its start mark lies, so that a start can keep the entries it did not take.
TEST(PendingCrashFileTest, EachEntryKnowsWhereItStarts) {
    const Bytes first = Cat({Start(1), TextField(0x04, "SIGSEGV"), End()});
    // Has no end mark, so the test also shows that an incomplete entry gets its offset.
    const Bytes second = Cat({Start(1), TextField(0x04, "SIGILL")});
    std::vector<PendingCrash> entries = Read(Cat({kGarbage, first, kGarbage, second}));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].offset, kGarbage.size());
    // The first entry is 16 bytes of start mark, 5 + 7 of text field and 9 of end mark, 37 in all;
    // with 8 bytes of garbage on either side the second starts at 8 + 37 + 8 = 53.
    EXPECT_EQ(entries[1].offset, 2 * kGarbage.size() + first.size());
}

TEST(PendingCrashFileTest, ACutCrashTextKeepsWhatWasWritten) {
    Bytes bytes = Cat({Start(1), SegvFields(), TextField(0x12, kText)});
    // The text is the last field, so the cut falls inside its value: the header still says 62
    // bytes, but 42 are left. Unlike a cut type, which is dropped, the crash text keeps the part
    // that is there, and the entry is marked incomplete.
    bytes.resize(bytes.size() - 20);
    std::vector<PendingCrash> entries = Read(bytes);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0].complete);
    EXPECT_EQ(entries[0].type, "SIGSEGV");
    EXPECT_EQ(entries[0].crashText, kText.substr(0, kText.size() - 20));
}

TEST(PendingCrashFileTest, TheEncoderWritesTheLayout) {
    uint8_t buffer[512];
    // The encoder writes into the caller's buffer, so that buffer must outlive it. Fields come out
    // in call order and not in tag order: battery, 0x0F, is put before cpu, 0x0E, and the expected
    // bytes follow suit.
    pendingcrash::Encoder encoder(buffer, sizeof buffer);
    encoder.startMark(2);
    encoder.putI64(pendingcrash::kTimeMs, 1700000000123);
    encoder.putI32(pendingcrash::kBattery, -100);
    encoder.putF32(pendingcrash::kCpu, 10.0f);
    encoder.putU8(pendingcrash::kHasException, 1);
    encoder.putText(pendingcrash::kType, "SIGSEGV");
    encoder.putImage(pendingcrash::kAppImage, "halvorn", "x86_64", "00ff");
    // Writes just the tag and the length, five bytes, and no value. The caller has to supply
    // exactly the announced 3 bytes after it for a reader to find the next field; here the end
    // mark follows directly because only the encoder's own output is compared.
    encoder.putHeader(pendingcrash::kCrashText, 3);
    encoder.endMark();
    Bytes expected = Cat({Start(2),
                          {0x01, 0x08, 0x00, 0x00, 0x00, 0x7B, 0x68, 0xE5, 0xCF, 0x8B, 0x01, 0x00, 0x00},
                          {0x0F, 0x04, 0x00, 0x00, 0x00, 0x9C, 0xFF, 0xFF, 0xFF},
                          {0x0E, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x41},
                          {0x07, 0x01, 0x00, 0x00, 0x00, 0x01},
                          TextField(0x04, "SIGSEGV"),
                          TextField(0x0C, std::string("halvorn\0x86_64\0", 15) + "00ff"),
                          {0x12, 0x03, 0x00, 0x00, 0x00},
                          End()});
    EXPECT_FALSE(encoder.overflowed());
    EXPECT_EQ(Bytes(encoder.data(), encoder.data() + encoder.size()), expected);
}

TEST(PendingCrashFileTest, TheEncoderDropsAFieldThatDoesNotFitWhole) {
    // After the 16-byte start mark 8 bytes are free. The text field needs 5 + 7 = 12, so its
    // header alone would fit, but nothing of it may be written. The later one-byte field needs 6
    // and would fit, yet it is refused as well, because the overflow state stays set.
    uint8_t buffer[24];
    pendingcrash::Encoder encoder(buffer, sizeof buffer);
    encoder.startMark(1);
    encoder.putText(pendingcrash::kType, "SIGSEGV"); // 12 bytes, 4 left
    EXPECT_TRUE(encoder.overflowed());
    EXPECT_EQ(encoder.size(), pendingcrash::kStartMarkSize);
    // Nothing after an overflow, even what would fit, so no field is missing from the middle.
    encoder.putU8(pendingcrash::kHasException, 1);
    EXPECT_EQ(encoder.size(), pendingcrash::kStartMarkSize);
}

TEST(PendingCrashFileTest, PathAndLeadingMark) {
    EXPECT_EQ(PendingCrashPath("/home/p/Documents"), "/home/p/Documents/.analytics.crash");
    // A slash at the end of the directory must not be doubled.
    EXPECT_EQ(PendingCrashPath("/home/p/Documents/"), "/home/p/Documents/.analytics.crash");
    Bytes entry = Cat({Start(1), End()});
    EXPECT_TRUE(LooksLikePendingCrashes(entry.data(), entry.size()));
    EXPECT_FALSE(LooksLikePendingCrashes(kGarbage.data(), kGarbage.size()));
    // Seven bytes are one short of the magic, so the answer has to be false even though all of
    // them match.
    EXPECT_FALSE(LooksLikePendingCrashes(entry.data(), 7));
}

} // namespace PendingCrashFileTestCases
