/*
 * Checks how AnaLocalStrategy takes on its values and gives them back. Values arrive from the
 * default set, from the wire through initLocalObjWithPovaBuffer, or from a keyed archive through
 * setEncodeData. Reading an archive only filters out values it cannot use, and checkSafe then
 * brings the remaining choices into range, so the tests look at the strategy before and after that
 * call. Small builders at the top produce wire bytes and archive text by hand, which keeps the
 * expected forms independent of the class's own encoder.
 */
#include "AnaLocalStrategy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AnaCipherKeys.h"
#include "AnaModel.h"
#include "QuellInputStream.h"
#include "TestSupport.h"

namespace AnaLocalStrategyTestCases {

namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The entries must bring their own tabs and line ends, because the result is compared byte for
// byte with what encodeData produces. An empty argument gives a well-formed archive with an empty
// dictionary.
std::string Archive(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + entries +
           "</dict>\n</plist>\n";
}

// A common strategy answer with module entries of keys 1 to count, built from the wire layout:
// list<ModuleStrategy> at tag 0 (count as int8), each a struct of key (int8 at tag 0) and an empty
// address (tag 1); security {"", "", DES, gzip} at tag 1; rule 3, 24 hours, no address.
std::vector<uint8_t> StrategyAnswerWithModules(int count) {
    // The count is a single signed byte on the wire, so this builder holds for counts up to 127;
    // the largest one used is 120.
    std::vector<uint8_t> bytes = {0x09, 0x00, static_cast<uint8_t>(count)};
    for (int key = 1; key <= count; ++key) {
        // In each head byte the high half is the tag and the low half the type. For key 2 the
        // entry reads 0A (struct begins), 00 02 (tag 0, value 2), 16 00 (tag 1, text of length 0),
        // 0B (struct ends).
        const std::vector<uint8_t> entry = {0x0A, 0x00, static_cast<uint8_t>(key), 0x16, 0x00, 0x0B};
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
    // 1A opens the security struct and the first 0B closes it. What follows belongs to the
    // strategy itself again: 20 03 is tag 2 with 3, 30 18 is tag 3 with 24, and 46 00 is an empty
    // text at tag 4.
    const std::vector<uint8_t> tail = {0x1A, 0x06, 0x00, 0x16, 0x00, 0x20, 0x01, 0x30,
                                       0x02, 0x0B, 0x20, 0x03, 0x30, 0x18, 0x46, 0x00};
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// An answer naming more modules than there could be is read with its first entries only.
TEST(AnaLocalStrategyTest, AnAnswersModuleEntriesAreCappedWithALogLine) {
    // One count below the limit, one exactly on it, the first one above it, and one far above.
    for (int count : {3, 16, 17, 120}) {
        SCOPED_TRACE(count);
        const std::vector<uint8_t> bytes = StrategyAnswerWithModules(count);
        analyticsvmr::QuellInputStream in(bytes.data(), bytes.size());
        AnaLocalStrategy strategy;
        // The capture has to exist before the strategy is read, since the line it looks for is
        // written during the read.
        testsupport::LogCapture log;
        strategy.initLocalObjWithPovaBuffer(&in);
        const size_t kept = std::min<size_t>(count, AnaLocalStrategy::kMaxModuleStrategies);
        const auto modules = strategy.moduleStrategys();
        ASSERT_EQ(modules.size(), kept);
        // Keys run from 1 upwards, so the largest key left equals the number kept only if the
        // first entries survived: with 17 sent, key 16 is the last and 17 is gone.
        EXPECT_EQ(modules.rbegin()->first, static_cast<int32_t>(kept));
        // The interval comes after the list on the wire. Reading 24 here, and not the initial 6,
        // shows that the surplus entries were stepped over correctly and decoding went on behind
        // them.
        EXPECT_EQ(strategy.queryInterval(), 24);
        // Compared in both directions: the line must appear for 17 and 120 and must be absent for
        // 3 and 16.
        EXPECT_EQ(log.Contains("ERROR: the strategy names " + std::to_string(count) +
                               " modules, the first 16 are read"),
                  static_cast<size_t>(count) > AnaLocalStrategy::kMaxModuleStrategies);
    }
}

TEST(AnaLocalStrategyTest, TheDefaultSetHasTheInitialValuesAndThisRunsFingerprint) {
    const std::shared_ptr<AnaLocalStrategy> strategy = AnaLocalStrategy::getObjWithDefaultSet();
    EXPECT_EQ(strategy->type(), 200);
    // An id of 0 stands for a strategy that has not been given a row in the store.
    EXPECT_EQ(strategy->id(), 0);
    EXPECT_EQ(strategy->md5(), static_cast<int64_t>(AnaModel::getDefualtAnaModel().versionuuid()));
    EXPECT_EQ(strategy->zipAlg(), 2);
    EXPECT_EQ(strategy->encAlg(), 1);
    EXPECT_EQ(strategy->encKey(), AnaCipherKeys::UploadKey());
    EXPECT_EQ(strategy->encPubKey(), AnaCipherKeys::StoreKey());
    EXPECT_EQ(strategy->uploadStrategy(), 3);
    EXPECT_EQ(strategy->queryInterval(), 6);
    EXPECT_EQ(strategy->url(), AnaLocalStrategy::defaultUploadUrl());
    EXPECT_FALSE(strategy->enforceQuery());
    EXPECT_FALSE(strategy->useServer());
    EXPECT_TRUE(strategy->moduleStrategys().empty());
    EXPECT_EQ(strategy->dbMaxSize(), 200);
}

TEST(AnaLocalStrategyTest, ModulesAreEnabledExactlyByTheirEntries) {
    AnaLocalStrategy strategy;
    // A null entry is refused through the return value and leaves the set as it was.
    EXPECT_FALSE(strategy.addModuleStrategy(nullptr));
    auto first = std::make_shared<AnaModuleStrategy>(3);
    first->setUploadUrl("http://first");
    auto second = std::make_shared<AnaModuleStrategy>(3);
    EXPECT_TRUE(strategy.addModuleStrategy(first));
    EXPECT_TRUE(strategy.addModuleStrategy(second));
    // The later entry replaces the earlier one of the same key as a whole. Nothing is merged, so
    // the address set on the first is gone.
    EXPECT_EQ(strategy.getStrategyForKey(3), second);
    EXPECT_TRUE(strategy.isModuleEnabled(3));
    EXPECT_FALSE(strategy.isModuleEnabled(1));
    EXPECT_EQ(strategy.getStrategyForKey(1), nullptr);
}

TEST(AnaLocalStrategyTest, TheStoredFormIsAKeyedArchiveWithoutTheStoreLimit) {
    AnaLocalStrategy strategy;
    strategy.setEncKey("K1234567");
    // An unset text is left out of the archive altogether, which is why the expected text has no
    // encPubKey entry.
    strategy.setEncPubKey(std::nullopt);
    strategy.setUrl("http://a/b");
    strategy.setUploadStrategy(1);
    strategy.setQueryInterval(24);
    strategy.setUseServer(true);
    // 120 lies within the accepted range and differs from the initial 200, so the value read back
    // later tells whether the limit was archived.
    strategy.setDbMaxSize(120);
    auto module = std::make_shared<AnaModuleStrategy>(1);
    module->setUploadUrl("http://e");
    module->setNeedDetail(true);
    strategy.addModuleStrategy(module);
    strategy.addModuleStrategy(std::make_shared<AnaModuleStrategy>(3));
    // Entries stand in alphabetical order of their keys, and each module sits in a nested
    // dictionary under its number written as text. Module 3 has no address, so its uploadUrl entry
    // is missing.
    const std::string expected = Archive("\t<key>encAlg</key>\n\t<integer>1</integer>\n"
                                         "\t<key>encKey</key>\n\t<string>K1234567</string>\n"
                                         "\t<key>enforceQuery</key>\n\t<false/>\n"
                                         "\t<key>moduleStrategys</key>\n\t<dict>\n"
                                         "\t\t<key>1</key>\n\t\t<dict>\n"
                                         "\t\t\t<key>moduleKey</key>\n\t\t\t<integer>1</integer>\n"
                                         "\t\t\t<key>needDetail</key>\n\t\t\t<true/>\n"
                                         "\t\t\t<key>uploadUrl</key>\n\t\t\t<string>http://e</string>\n"
                                         "\t\t</dict>\n"
                                         "\t\t<key>3</key>\n\t\t<dict>\n"
                                         "\t\t\t<key>moduleKey</key>\n\t\t\t<integer>3</integer>\n"
                                         "\t\t\t<key>needDetail</key>\n\t\t\t<false/>\n"
                                         "\t\t</dict>\n"
                                         "\t</dict>\n"
                                         "\t<key>queryInterval</key>\n\t<integer>24</integer>\n"
                                         "\t<key>uploadStrategy</key>\n\t<integer>1</integer>\n"
                                         "\t<key>url</key>\n\t<string>http://a/b</string>\n"
                                         "\t<key>useServer</key>\n\t<true/>\n"
                                         "\t<key>zipAlg</key>\n\t<integer>2</integer>\n");
    const std::optional<std::vector<uint8_t>> encoded = strategy.encodeData();
    ASSERT_TRUE(encoded);
    EXPECT_EQ(std::string(encoded->begin(), encoded->end()), expected);

    AnaLocalStrategy read;
    // Reads the hand-written text and not the encoder's output, so a mistake shared by writer and
    // reader cannot cancel itself out.
    ASSERT_TRUE(read.setEncodeData(Bytes(expected)));
    // A key the archive does not hold keeps its initial value; the rest reads back as written.
    EXPECT_EQ(read.encPubKey(), AnaCipherKeys::StoreKey());
    // The reader still holds the initial store key here. Without clearing it, encoding again would
    // add an encPubKey entry and the texts would differ.
    read.setEncPubKey(std::nullopt);
    EXPECT_EQ(read.encodeData(), Bytes(expected));
    // Not archived: the limit read back is the initial one.
    EXPECT_EQ(read.dbMaxSize(), 200);
    ASSERT_NE(read.getStrategyForKey(1), nullptr);
    EXPECT_TRUE(read.getStrategyForKey(1)->needDetail());
    EXPECT_EQ(read.getStrategyForKey(1)->uploadUrl(), std::optional<std::string>("http://e"));
}

TEST(AnaLocalStrategyTest, AnArchiveGivesOnlyUsableValuesAndIsRepairedBeforeUse) {
    // Choices out of range, a value of the wrong kind, a number too wide for its field, an entry
    // under no number and one that is no dictionary.
    const std::string archive = Archive("\t<key>zipAlg</key>\n\t<integer>0</integer>\n"
                                        "\t<key>encAlg</key>\n\t<integer>5</integer>\n"
                                        "\t<key>uploadStrategy</key>\n\t<integer>-2</integer>\n"
                                        "\t<key>queryInterval</key>\n\t<string>12</string>\n"
                                        "\t<key>url</key>\n\t<integer>4294967296</integer>\n"
                                        "\t<key>enforceQuery</key>\n\t<true/>\n"
                                        "\t<key>moduleStrategys</key>\n\t<dict>\n"
                                        "\t\t<key>x</key>\n\t\t<dict/>\n"
                                        "\t\t<key>1</key>\n\t\t<string>no</string>\n"
                                        "\t\t<key>2</key>\n\t\t<dict>\n"
                                        "\t\t\t<key>moduleKey</key>\n\t\t\t<integer>5</integer>\n"
                                        "\t\t</dict>\n"
                                        "\t</dict>\n");
    AnaLocalStrategy strategy;
    // The archive has no encKey entry, so the key stays unset through the read and checkSafe is
    // what has to fill it in.
    strategy.setEncKey(std::nullopt);
    ASSERT_TRUE(strategy.setEncodeData(Bytes(archive)));
    // Reading does not judge ranges: 0 is a proper integer and is taken as it stands until
    // checkSafe runs.
    EXPECT_EQ(strategy.zipAlg(), 0);
    // The text "12" is not converted to a number, and the integer under url is not turned into
    // text, so both fields keep their initial values.
    EXPECT_EQ(strategy.queryInterval(), 6);
    EXPECT_EQ(strategy.url(), AnaLocalStrategy::defaultUploadUrl());
    EXPECT_TRUE(strategy.enforceQuery());
    // Of the three entries only "2" survives: "x" is no number, and "1" holds a text where a
    // dictionary is needed.
    EXPECT_EQ(strategy.moduleStrategys().size(), 1u);
    // Filed under the dictionary's own key, whatever the entry says.
    EXPECT_TRUE(strategy.isModuleEnabled(2));
    EXPECT_FALSE(strategy.isModuleEnabled(5));
    EXPECT_EQ(strategy.getStrategyForKey(2)->moduleKey(), 5);

    // 99 is one below the smallest limit accepted. It goes back to the initial 200 and is not
    // raised to 100.
    strategy.setDbMaxSize(99);
    strategy.checkSafe();
    EXPECT_EQ(strategy.zipAlg(), -1);
    EXPECT_EQ(strategy.encAlg(), -1);
    EXPECT_EQ(strategy.uploadStrategy(), 3);
    EXPECT_EQ(strategy.encKey(), AnaCipherKeys::UploadKey());
    EXPECT_EQ(strategy.dbMaxSize(), 200);

    // Nothing to read: refused, nothing changed.
    for (const std::string& bad : {std::string(), std::string("zipAlg=0"), Archive("").substr(0, 60),
                                   std::string("<plist version=\"1.0\"><array/></plist>")}) {
        // The four inputs are an empty one, one that is no XML, an archive cut right after the
        // opening plist tag, and a plist whose root is an array.
        EXPECT_FALSE(strategy.setEncodeData(Bytes(bad))) << bad;
    }
    // Still the -1 left by checkSafe. A refused read neither takes values over nor puts the
    // initial 2 back.
    EXPECT_EQ(strategy.zipAlg(), -1);
}

TEST(AnaLocalStrategyTest, CheckSafeKeepsChoicesInRange) {
    struct Case {
        int32_t zipAlg, encAlg, uploadStrategy, dbMaxSize;
        int32_t zipAfter, encAfter, uploadAfter, dbAfter;
    };
    // The first two rows hold values that must stay, including both ends of the ranges 0 to 3 for
    // uploadStrategy and 100 to 200 for dbMaxSize. The last two step just outside: 4 and -1 both
    // become 3, 201 and 99 both become 200, and unknown algorithms become -1.
    const Case cases[] = {
        {2, 1, 0, 100, 2, 1, 0, 100},
        {-1, -1, 3, 200, -1, -1, 3, 200},
        {3, 0, 4, 201, -1, -1, 3, 200},
        {-2, 2, -1, 99, -1, -1, 3, 200},
    };
    for (const Case& c : cases) {
        AnaLocalStrategy strategy;
        strategy.setZipAlg(c.zipAlg);
        strategy.setEncAlg(c.encAlg);
        strategy.setUploadStrategy(c.uploadStrategy);
        strategy.setDbMaxSize(c.dbMaxSize);
        strategy.checkSafe();
        EXPECT_EQ(strategy.zipAlg(), c.zipAfter) << c.zipAlg;
        EXPECT_EQ(strategy.encAlg(), c.encAfter) << c.encAlg;
        EXPECT_EQ(strategy.uploadStrategy(), c.uploadAfter) << c.uploadStrategy;
        EXPECT_EQ(strategy.dbMaxSize(), c.dbAfter) << c.dbMaxSize;
    }
}

} // namespace

} // namespace AnaLocalStrategyTestCases
