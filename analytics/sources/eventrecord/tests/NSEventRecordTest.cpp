/*
 * Pins the byte layout of a stored event record and of the package that carries records in an
 * upload. A golden byte string fixes the encoding, hand-made bytes fix the decoding, and shortened
 * ones show which fields are required. The last test takes a record through a real store in a
 * temporary directory and reads it back by its persist type.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../common/utils/tests/QuellTestSupport.h"
#include "AnaCipherKeys.h"
#include "AnaSqlitePersistHandler.h"
#include "NSEventRecord.h"
#include "QuellDecodeException.h"
#include "QuellInputStream.h"
#include "QuellOutputStream.h"
#include "TestSupport.h"

namespace NSEventRecordTestCases {

using quelltest::Hex;
using quelltest::ToHex;

// The record's fields written one after another, from the layout:
//   tag 0 string "WiFi", tag 1 string "", tag 2 string "e", tag 3 int8 1, tag 4 int64 0 (zero),
//   tag 5 int64 0 (zero), tag 6 string "A1=10000&", tag 7 int64 1700000000000, tag 8 int32 0 (zero).
const char* const kRecordFields = "06 04 57 69 46 69 "
                                  "16 00 "
                                  "26 01 65 "
                                  "30 01 "
                                  "4C "
                                  "5C "
                                  "66 09 41 31 3D 31 30 30 30 30 26 "
                                  "73 00 00 01 8B CF E5 68 00 "
                                  "8C";

// The record behind kRecordFields. Its two zeros are the elapse and the package size, which the
// layout writes as a head byte alone, without a value.
std::shared_ptr<NSEventRecord> GoldenRecord() {
    return NSEventRecord::initWithEName("e", "A1=10000&", "WiFi", "", 1700000000000LL, 0, 0, true);
}

// On its own a record is written without the 0A and 0B marks that enclose a struct. The package
// test expects the same bytes inside those marks.
TEST(NSEventRecordTest, StoredBytesAreTheFieldsWithoutStructMarks) {
    auto bytes = GoldenRecord()->encodeData();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(ToHex(*bytes), ToHex(Hex(kRecordFields)));
}

TEST(NSEventRecordTest, APackageIsOneListOfStructsAtTagZero) {
    NSEventRecordPackage package;
    package.addPkgElements({GoldenRecord()});
    analyticsvmr::QuellOutputStream out;
    package.setDataToBuffer(&out);
    // list head at tag 0, count 1 at tag 0, then the record as a struct at tag 0.
    EXPECT_EQ(ToHex(out.getBytes()), ToHex(Hex(std::string("09 00 01 0A ") + kRecordFields + " 0B")));

    // Reads the package back from its own bytes. The bytes sit in a named local because the stream
    // is given a pointer into them and is used on the next line.
    NSEventRecordPackage read;
    auto body = out.getBytes();
    analyticsvmr::QuellInputStream in(body.data(), body.size());
    read.readFromBuffer(in);
    ASSERT_EQ(read.list.size(), 1u);
    EXPECT_EQ(read.list[0]->eventName(), "e");
    EXPECT_EQ(read.list[0]->eventTime(), 1700000000000LL);
}

// The sizes of the integers differ from those the encoder would choose. Tag 4 is the package size
// in eight bytes, 00 00 00 01 00 00 00 00, which is 4294967296. Tag 7, the event time, comes in
// four bytes and must widen to 7, and FF FF FF FE at tag 5 must keep its sign and read as -2.
TEST(NSEventRecordTest, HandBuiltBytesDecodeIntoEveryField) {
    // Success 2 reads as YES; a merged type at tag 8 and wide sizes come back as they were.
    auto bytes = Hex("06 01 33 16 03 31 2E 32 26 01 78 30 02 43 00 00 00 01 00 00 00 00 "
                     "52 FF FF FF FE 66 01 76 72 00 00 00 07 80 01");
    NSEventRecord record;
    EXPECT_TRUE(record.setEncodeData(bytes));
    EXPECT_EQ(record.apn(), "3");
    EXPECT_EQ(record.srcIp(), "1.2");
    EXPECT_EQ(record.eventName(), "x");
    EXPECT_TRUE(record.isSuccess());
    EXPECT_EQ(record.packageSize(), 4294967296LL);
    EXPECT_EQ(record.elapse(), -2);
    EXPECT_EQ(record.eventValue(), "v");
    EXPECT_EQ(record.eventTime(), 7);
    EXPECT_EQ(record.eventType(), NSEventRecord::kEventTypeMerged);
}

// Each case cuts whole fields from the golden bytes. The last ten bytes are the event time, a head
// and eight bytes, plus the one-byte type; the first six are the access point with its head and
// length. Decoding must throw rather than return a half-filled record.
TEST(NSEventRecordTest, AMissingRequiredFieldIsADecodeError) {
    auto full = Hex(kRecordFields);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"no event time", std::vector<uint8_t>(full.begin(), full.end() - 10)},
        {"no apn", std::vector<uint8_t>(full.begin() + 6, full.end())},
    };
    for (const Case& c : cases) {
        NSEventRecord record;
        EXPECT_THROW(record.setEncodeData(c.bytes), analyticsvmr::QuellDecodeException) << c.name;
    }
    // The optional type may be missing.
    NSEventRecord record;
    // Dropping just the final byte, 8C, removes the type and nothing else, and the record then
    // counts as plain.
    EXPECT_TRUE(record.setEncodeData(std::vector<uint8_t>(full.begin(), full.end() - 1)));
    EXPECT_EQ(record.eventType(), NSEventRecord::kEventTypePlain);
}

// An element that is not an event record is skipped without losing those around it, so two of
// three remain. Adding an empty array keeps what is already in the list.
TEST(NSEventRecordTest, PackagesTakeOnlyEventRecordsAndIgnoreAnEmptyArray) {
    NSEventRecordPackage package;
    package.addPkgElements({GoldenRecord(), std::make_shared<AnalyticsPersistObject>(), GoldenRecord()});
    EXPECT_EQ(package.getPkgElements().size(), 2u);
    package.addPkgElements({});
    EXPECT_EQ(package.list.size(), 2u);
    package.setDataToBuffer(nullptr); // logged, nothing written, no crash
}

TEST(NSEventRecordTest, TheStoreRebuildsRecordsOfPersistTypeTwo) {
    // The store holds bytes and a type number, so the type has to be registered before a row can
    // come back as an event record.
    NSEventRecord::registerPersistType();
    AnaCipherKeys::Reset();
    testsupport::TempDir dir;
    AnaSqlitePersistHandler store(dir.Path());
    ASSERT_TRUE(store.initDB(nullptr));
    auto record =
        NSEventRecord::initWithEName("name", "k=v&", "WiFi", "10.0.0.1", 1700000000123LL, -5, 70000, false);
    record->setEventType(NSEventRecord::kEventTypeMerged);
    // Set in memory to show that the typed parameters are not part of the stored layout. They come
    // back empty below, while the value text survives.
    record->params()["k"] = int64_t(1);
    ASSERT_TRUE(store.saveObjects({record}, nullptr));

    auto read = store.getObjectsWithCountOfType(NSEventRecord::kPersistType, 10, nullptr);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 1u);
    // The store returns the base type, and the cast gives null if the row was rebuilt as something
    // else.
    auto back = std::dynamic_pointer_cast<NSEventRecord>(read->front());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->type(), NSEventRecord::kPersistType);
    EXPECT_EQ(back->eventName(), "name");
    EXPECT_EQ(back->eventValue(), "k=v&");
    EXPECT_EQ(back->apn(), "WiFi");
    EXPECT_EQ(back->srcIp(), "10.0.0.1");
    EXPECT_EQ(back->eventTime(), 1700000000123LL);
    EXPECT_EQ(back->elapse(), -5);
    EXPECT_EQ(back->packageSize(), 70000);
    EXPECT_FALSE(back->isSuccess());
    EXPECT_EQ(back->eventType(), NSEventRecord::kEventTypeMerged);
    EXPECT_TRUE(back->params().empty());
    // The length is not among the encoded fields; the record has it after being read from its row.
    EXPECT_GT(back->encLength(), 0);
}

} // namespace NSEventRecordTestCases
