/*
 * Pins the byte layout of a crash record from both directions: a record built in code must encode
 * to bytes written out by hand, and those bytes must decode to the same record. GoldenRecord and
 * kGoldenFields are the two sides of that check and have to change together. Other tests feed
 * short byte strings to the decoder for single rules, wrap the golden record in a package, or send
 * it through a store in a temporary directory. ExpectSameRecord compares two records by encoding
 * both, so it sees just what reaches the wire model.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../common/utils/tests/QuellTestSupport.h"
#include "AnaCipherKeys.h"
#include "AnaSqlitePersistHandler.h"
#include "NSExpUpload.h"
#include "QuellDecodeException.h"
#include "QuellInputStream.h"
#include "QuellOutputStream.h"
#include "TestSupport.h"

namespace NSExpUploadTestCases {

using quelltest::Hex;
using quelltest::ToHex;

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A crash record of fixed facts, every part set.
std::shared_ptr<NSExpUpload> GoldenRecord() {
    // A value changed below has to change in kGoldenFields as well, at the tag of its field. Parts
    // left unset still show up there as defaults: the contact's tel, for one, is stored as
    // "unknown". The md5 is not set here, and the store test derives it from the hash.
    auto record = std::make_shared<NSExpUpload>();
    record->setTime(1700000000000LL);
    record->exceptionType = "SIGSEGV";
    record->excepitonAddress = "0x10";
    record->hash = "AB";
    record->cashTime = 1700000000000LL;
    NSExpAttachment log;
    log.type = 11;
    log.fileName = "crash.log";
    log.data = Bytes("hi");
    record->attachmentList.push_back(log);
    record->threadName = "0";
    record->callStack = "f";
    record->causedBy = "SEGV_MAPERR";
    record->mobileInfo = std::make_shared<NSMobileInfo>();
    record->mobileInfo->symbol = "G";
    record->runInfo = std::make_shared<NSRunInfo>();
    record->runInfo->battery = 50.0f;
    // The two sizes cover different integer widths. -1 fits one signed byte and is stored as 20
    // FF, so reading must extend the sign; 4096 is 0x1000 and needs two bytes, stored as 31 10 00.
    record->runInfo->freeMem = -1;
    record->runInfo->freeStorage = 4096;
    record->contactInfo = std::make_shared<NSContactInfo>();
    record->contactInfo->all = "q;d";
    record->contactInfo->qua = "q";
    record->contactInfo->other = "d";
    NSAppInfo image;
    image.processName = "libx.so";
    image.cpuArchVersion = "x86_64";
    image.processUUID = "ID";
    record->appInfoList.push_back(image);
    record->setCount(3);
    record->memo = "m";
    record->appArch = "x86_64";
    record->appName = "halvorn";
    record->appUUID = "U";
    record->crashType = "100";
    return record;
}

// The stored form of GoldenRecord, from the layout: fields 0 to 18 one after another, no struct
// head; tags 15 to 18 take a second head byte for their tag.
const char* const kGoldenFields =
    "06 07 53 49 47 53 45 47 56 "                   // 0 exceptionType "SIGSEGV"
    "16 04 30 78 31 30 "                            // 1 excepitonAddress "0x10"
    "26 02 41 42 "                                  // 2 hash "AB"
    "33 00 00 01 8B CF E5 68 00 "                   // 3 cashTime, int64
    "49 00 01 "                                     // 4 attachmentList: list, count 1
    "0A 00 0B 16 09 63 72 61 73 68 2E 6C 6F 67 "    //   type 11, fileName "crash.log"
    "2D 00 00 02 68 69 0B "                         //   data: bytes head, int8 head, length 2, "hi"
    "56 01 30 "                                     // 5 threadName "0"
    "66 01 66 "                                     // 6 callStack "f"
    "76 0B 53 45 47 56 5F 4D 41 50 45 52 52 "       // 7 causedBy "SEGV_MAPERR"
    "8A 06 01 47 0B "                               // 8 mobileInfo { symbol "G" }
    "9A 04 42 48 00 00 14 00 00 00 00 20 FF "       // 9 runInfo { 50.0f, 0.0f, -1,
    "31 10 00 4C 0B "                               //   4096, 0 }
    "AA 06 03 71 3B 64 16 07 75 6E 6B 6E 6F 77 6E " // 10 contactInfo { "q;d", "unknown",
    "26 01 71 36 07 75 6E 6B 6E 6F 77 6E "          //   "q", "unknown",
    "46 07 75 6E 6B 6E 6F 77 6E 56 01 64 0B "       //   "unknown", "d" }
    "B6 00 "                                        // 11 reserved, always empty
    "C9 00 01 0A 06 07 6C 69 62 78 2E 73 6F "       // 12 appInfoList: 1 { "libx.so",
    "16 06 78 38 36 5F 36 34 26 02 49 44 0B "       //   "x86_64", "ID" }
    "D0 03 "                                        // 13 count 3
    "E6 01 6D "                                     // 14 memo "m"
    "F6 0F 06 78 38 36 5F 36 34 "                   // 15 appArch "x86_64"
    "F6 10 07 68 61 6C 76 6F 72 6E "                // 16 appName "halvorn"
    "F6 11 01 55 "                                  // 17 appUUID "U"
    "F6 12 03 31 30 30";                            // 18 crashType "100"

// Both records go through createPOVAModel and are compared as hex, so a failure shows the bytes
// that differ. A value that is not copied into the model, such as the md5, can differ unnoticed
// and needs a check of its own.
void ExpectSameRecord(const NSExpUpload& a, const NSExpUpload& b) {
    exceptionupload::ExceptionUpload left;
    exceptionupload::ExceptionUpload right;
    a.createPOVAModel(&left);
    b.createPOVAModel(&right);
    analyticsvmr::QuellOutputStream leftOut;
    analyticsvmr::QuellOutputStream rightOut;
    left.writeTo(leftOut);
    right.writeTo(rightOut);
    EXPECT_EQ(ToHex(leftOut.getBytes()), ToHex(rightOut.getBytes()));
}

// The high four bits of a head byte are the tag and the low four the type: D0 03 is tag 13 as a
// one-byte integer with value 3. Integers are big-endian and take the narrowest form that holds
// them, so a change of value can change the type digit and the length too.
TEST(NSExpUploadTest, StoredBytesAreTheNineteenFieldsWithoutAStructHead) {
    auto bytes = GoldenRecord()->encodeData();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(ToHex(*bytes), ToHex(Hex(kGoldenFields)));
}

// Starts from bytes that no encoder produced, so an error made alike in encoding and decoding
// cannot cancel itself out.
TEST(NSExpUploadTest, HandBuiltBytesReadBackIntoEveryPartCountIncluded) {
    NSExpUpload record;
    ASSERT_TRUE(record.setEncodeData(Hex(kGoldenFields)));
    EXPECT_EQ(record.exceptionType, "SIGSEGV");
    EXPECT_EQ(record.excepitonAddress, "0x10");
    EXPECT_EQ(record.hash, "AB");
    EXPECT_EQ(record.cashTime, 1700000000000LL);
    ASSERT_EQ(record.attachmentList.size(), 1u);
    EXPECT_EQ(record.attachmentList[0].type, 11);
    EXPECT_EQ(record.attachmentList[0].fileName, "crash.log");
    EXPECT_EQ(record.attachmentList[0].data, Bytes("hi"));
    EXPECT_EQ(record.threadName, "0");
    EXPECT_EQ(record.callStack, "f");
    EXPECT_EQ(record.causedBy, "SEGV_MAPERR");
    ASSERT_NE(record.mobileInfo, nullptr);
    EXPECT_EQ(record.mobileInfo->symbol, "G");
    ASSERT_NE(record.runInfo, nullptr);
    EXPECT_EQ(record.runInfo->battery, 50.0f);
    EXPECT_EQ(record.runInfo->freeMem, -1);
    EXPECT_EQ(record.runInfo->freeStorage, 4096);
    ASSERT_NE(record.contactInfo, nullptr);
    EXPECT_EQ(record.contactInfo->all, "q;d");
    EXPECT_EQ(record.contactInfo->tel, "unknown");
    EXPECT_EQ(record.contactInfo->other, "d");
    ASSERT_EQ(record.appInfoList.size(), 1u);
    EXPECT_EQ(record.appInfoList[0].processName, "libx.so");
    EXPECT_EQ(record.appInfoList[0].cpuArchVersion, "x86_64");
    EXPECT_EQ(record.appInfoList[0].processUUID, "ID");
    EXPECT_EQ(record.count(), 3);
    EXPECT_EQ(record.memo, "m");
    EXPECT_EQ(record.appArch, "x86_64");
    EXPECT_EQ(record.appName, "halvorn");
    EXPECT_EQ(record.appUUID, "U");
    EXPECT_EQ(record.crashType, "100");
    // Catches the fields not named above, such as the contact's qua, by encoding the decoded
    // record again.
    ExpectSameRecord(record, *GoldenRecord());
}

TEST(NSExpUploadTest, CountsRoundTripThroughTheWideTagAndComeBackAsTheirLowBits) {
    struct Case {
        const char* bytes; // tag 13 as written
        int32_t count;     // the record's count read back
    };
    // In each head the D is tag 13 and the second digit the width: C is zero with no value bytes,
    // 0 one byte, 2 four bytes, 3 eight bytes. FF is sign-extended to -1. The last value is
    // 0x100000005, or 4294967301, whose low 32 bits are 5.
    const Case cases[] = {
        {"DC", 0},
        {"D0 FF", -1},
        {"D2 7F FF FF FF", 2147483647},
        // A wider stored count keeps its low 32 bits.
        {"D3 00 00 00 01 00 00 00 05", 5},
    };
    for (const Case& c : cases) {
        // The required fields, then the count.
        auto bytes = Hex(std::string("06 00 3C 49 0C ") + c.bytes);
        // The prefix is the smallest record that decodes: 06 00 is an empty exceptionType, 3C a
        // cashTime of zero, and 49 0C an attachment list with a count of zero.
        NSExpUpload record;
        ASSERT_TRUE(record.setEncodeData(bytes)) << c.bytes;
        EXPECT_EQ(record.count(), c.count) << c.bytes;
        // A second trip shows that the narrowed count is stable: the eight-byte 5 is now written
        // from an int32_t and must still read as 5.
        auto again = record.encodeData();
        NSExpUpload back;
        back.setEncodeData(*again);
        EXPECT_EQ(back.count(), c.count) << c.bytes;
    }
}

TEST(NSExpUploadTest, AMissingOrMistypedRequiredFieldIsADecodeError) {
    // Required are tags 0, 3 and 4. In the fourth case tag 3 is there, but 36 marks it as a
    // string, so a matching tag is not enough. In the last one the list holds one struct that
    // closes with 0B right after its type 11, which shows that a required field inside a nested
    // struct fails the whole record.
    const char* const cases[] = {
        "",                     // nothing at all
        "3C 49 0C",             // no exception type
        "06 00 49 0C",          // no crash time
        "06 00 3C",             // no attachment list
        "06 00 36 01 41 49 0C", // crash time as a string
        // an attachment without its data
        "06 00 3C 49 00 01 0A 00 0B 0B",
    };
    for (const char* c : cases) {
        NSExpUpload record;
        // A missing field is reported by the exception and not by a false return, so callers of
        // setEncodeData have to handle both.
        EXPECT_THROW(record.setEncodeData(Hex(c)), analyticsvmr::QuellDecodeException) << c;
    }
}

TEST(NSExpUploadTest, ReservedIsWrittenEmptyAndNeverReadBack) {
    // B6 02 78 79 is tag 11 as a string of two bytes, "xy". It must decode without an error, yet
    // the text must be gone when the record is encoded again.
    auto bytes = Hex(std::string("06 00 3C 49 0C B6 02 78 79"));
    NSExpUpload record;
    ASSERT_TRUE(record.setEncodeData(bytes));
    auto again = record.encodeData();
    // A default record: nested parts at their wire defaults, tag 11 empty.
    exceptionupload::ExceptionUpload model;
    analyticsvmr::QuellInputStream in(again->data(), again->size());
    model.readFrom(in);
    EXPECT_EQ(model.reserved, "");
}

TEST(NSExpUploadTest, APackageIsOneListOfCrashStructsAtTagZero) {
    NSExceptionUploadPackage package;
    package.addPkgElements({GoldenRecord(), std::make_shared<AnalyticsPersistObject>()});
    // Two objects went in, but the plain AnalyticsPersistObject is not a crash record and is left
    // out without an error.
    ASSERT_EQ(package.list.size(), 1u);
    analyticsvmr::QuellOutputStream out;
    package.setDataToBuffer(&out);
    // Inside a package the record does get a struct head and end: 09 00 01 is a list at tag 0 with
    // one element, 0A opens the struct and 0B closes it around the same nineteen fields.
    EXPECT_EQ(ToHex(out.getBytes()), ToHex(Hex(std::string("09 00 01 0A ") + kGoldenFields + " 0B")));

    NSExceptionUploadPackage read;
    // The bytes get a local of their own so that data() and size() refer to one buffer, which
    // stays alive while the stream reads it.
    auto body = out.getBytes();
    analyticsvmr::QuellInputStream in(body.data(), body.size());
    read.readFromBuffer(in);
    ASSERT_EQ(read.list.size(), 1u);
    ExpectSameRecord(*read.list[0], *GoldenRecord());

    package.addPkgElements({});
    // An empty batch adds nothing and must not clear what was added before.
    EXPECT_EQ(package.list.size(), 1u);
    package.setDataToBuffer(nullptr); // logged, nothing written
    NSExceptionUploadPackage empty;
    analyticsvmr::QuellOutputStream emptyOut;
    empty.setDataToBuffer(&emptyOut);
    // An empty package is not zero bytes: the list head is still written, followed by 0C for a
    // count of zero.
    EXPECT_EQ(ToHex(emptyOut.getBytes()), "09 0C");
}

TEST(NSExpUploadTest, TheStoreRebuildsCrashRecordsOfPersistTypeThree) {
    NSExpUpload::registerPersistType();
    AnaCipherKeys::Reset();
    // Declared before the store, so it is destroyed after it, and the directory object outlives
    // the store that works in it.
    testsupport::TempDir dir;
    AnaSqlitePersistHandler store(dir.Path());
    ASSERT_TRUE(store.initDB(nullptr));
    auto record = GoldenRecord();
    record->setMd5(NSExpUpload::md5OfHash(record->hash));
    ASSERT_TRUE(store.saveObject(record, nullptr));

    auto read = store.getObjectsWithCountOfType(NSExpUpload::kPersistType, 10, nullptr);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 1u);
    // The store hands back base pointers. The cast gives null if the row was rebuilt as some other
    // class, so it is checked before use.
    auto back = std::dynamic_pointer_cast<NSExpUpload>(read->front());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->type(), NSExpUpload::kPersistType);
    EXPECT_EQ(back->priority(), NSExpUpload::kPriority);
    EXPECT_EQ(back->time(), 1700000000000LL);
    EXPECT_EQ(back->count(), 3);
    EXPECT_EQ(back->md5(), NSExpUpload::md5OfHash("AB"));
    ExpectSameRecord(*back, *record);
}

// The result is 64 bits wide and must not be sign-extended: 0xE40C292C is 3826002220, but would be
// -468965076 if it passed through a signed 32-bit integer.
TEST(NSExpUploadTest, TheMd5IsTheUnsignedFnv1aOfTheHashText) {
    // FNV-1a of "" is the offset basis; of "a" a known value above 2^31, kept positive.
    EXPECT_EQ(NSExpUpload::md5OfHash(""), 2166136261LL);
    EXPECT_EQ(NSExpUpload::md5OfHash("a"), 0xE40C292CLL);
}

} // namespace NSExpUploadTestCases
