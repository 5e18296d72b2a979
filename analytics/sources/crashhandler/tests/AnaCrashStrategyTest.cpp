/*
 * Checks how the crash module's strategy, a merge flag with an optional map of byte arrays, is
 * decoded from an answer, archived, stored and put in force. Plain tests decode hand-written
 * bodies and archives. Fixture tests pass answers through the query handler, then compare three
 * places that must agree: the module's strategy in memory, its row in the database, and the merge
 * mode reported by the crash reporter. The module, reporter, factory and answer table are
 * process-wide, so the fixture resets the module around each test and registers the real processer
 * and answer type again. Several tests run steps whose order matters, because a step starts from
 * what the one before left behind.
 */
#include "AnaCrashStrategy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../analytics/strategy/tests/AnaStrategyTestSupport.h"
#include "AnaCrashStrategyHandler.h"
#include "AnaCrashStrategyProcesser.h"
#include "AnaLocalStrategy.h"
#include "AnaModuleStrategy.h"
#include "AnaProtocolDataRegister.h"
#include "AnaRequestDataPackage.h"
#include "AnalyticsPeerCrashStrategy.h"
#include "AnalyticsPeerEvents.h"
#include "AnalyticsStrategyQueryHandler.h"
#include "AnalyticsCrashModule.h"
#include "CrashHandler.h"
#include "CrashReporter.h"
#include "NSMixPackage.h"
#include "NSRequestPackage.h"
#include "NSResponsePackage.h"
#include "QuellInputStream.h"
#include "ResponsePackage.h"

namespace AnaCrashStrategyTestCases {

using Bytes = std::vector<uint8_t>;

// Wire bodies of the crash strategy, written out by hand. isMerge is tag 0 (an int8, or the zero
// head 0x0C for 0); valueMap is tag 1, a map (head 0x18): its count (int8 at tag 0), then a text key
// at tag 0 (short string 0x06, length, bytes) and a byte array at tag 1 (0x1D, inner head 0x00,
// the length as int8 at tag 0, the bytes).
const Bytes kMergeOff = {0x0C};
// A head byte holds the tag in its high half and the wire type in its low half. 0x00 is therefore
// tag 0 as an int8, and the byte after it is the value, 1.
const Bytes kMergeOn = {0x00, 0x01};
// Read in order: 00 01 is isMerge 1, 18 opens the map at tag 1, 00 01 is its count of one, 06 01
// 'k' is the key, 1D 00 opens the byte array, 00 02 is its length and 00 FF are its two bytes.
const Bytes kMergeOnWithMap = {0x00, 0x01, 0x18, 0x00, 0x01, 0x06, 0x01, 'k', 0x1D, 0x00, 0x00, 0x02, 0x00, 0xFF};
// The same map with isMerge left out. The map itself is well formed, so a failure to decode this
// body comes from the missing tag 0 alone.
const Bytes kMapOnly = {0x18, 0x00, 0x01, 0x06, 0x01, 'k', 0x1D, 0x00, 0x00, 0x02, 0x00, 0xFF};

// The decoder reports failure through decodeFailed() on the object, not through a return value or
// an exception, so a strategy comes back even for a broken body and the caller has to ask it.
std::shared_ptr<AnaCrashStrategy> Read(const Bytes& body) {
    auto strategy = std::make_shared<AnaCrashStrategy>();
    analyticsvmr::QuellInputStream in(body.data(), body.size());
    strategy->initLocalObjWithPovaBuffer(&in);
    return strategy;
}

// Tag 0 is required and tag 1 optional. A failed decode must leave isMerge false and the map
// absent even when some fields were readable: in the last case the bytes 00 01 precede the cut
// map, yet isMerge is expected to be false.
TEST(AnaCrashStrategyWire, HandMadeBodies) {
    struct WireCase {
        const char* name;
        Bytes body;
        bool failed;
        bool isMerge;
        // Absent and empty are different values here: nullopt means the body had no tag 1.
        std::optional<AnaCrashStrategy::ValueMap> valueMap;
    };
    const AnaCrashStrategy::ValueMap oneEntry = {{"k", {0x00, 0xFF}}};
    // In the NUL case the map counts two entries. The first key, 'a' 00, is dropped without
    // failing the decode, but its value still has to be consumed from the stream, or the following
    // entry "k" would be read from the wrong place. The byte 0x80 is -128 as an int8 and still
    // counts as true, since the test is for non-zero, not for 1 or for positive.
    const std::vector<WireCase> cases = {
        {"zero", kMergeOff, false, false, std::nullopt},
        {"one", kMergeOn, false, true, std::nullopt},
        {"any other non-zero byte", {0x00, 0x80}, false, true, std::nullopt},
        {"with a value map", kMergeOnWithMap, false, true, oneEntry},
        {"a map key holding a NUL byte is not kept",
         {0x00, 0x01, 0x18, 0x00, 0x02, 0x06, 0x02, 'a', 0x00, 0x1D, 0x00, 0x00, 0x01, 0x01, 0x06, 0x01, 'k', 0x1D,
          0x00, 0x00, 0x02, 0x00, 0xFF},
         false, true, oneEntry},
        {"nothing at all", {}, true, false, std::nullopt},
        {"no tag 0", kMapOnly, true, false, std::nullopt},
        {"tag 0 cut short", {0x00}, true, false, std::nullopt},
        {"tag 0 is a text", {0x06, 0x01, '1'}, true, false, std::nullopt},
        {"the map cut short", {0x00, 0x01, 0x18, 0x00, 0x01, 0x06, 0x01, 'k'}, true, false, std::nullopt},
    };
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<AnaCrashStrategy> strategy = Read(c.body);
        EXPECT_EQ(strategy->decodeFailed(), c.failed);
        EXPECT_EQ(strategy->isMerge(), c.isMerge);
        EXPECT_EQ(strategy->valueMap(), c.valueMap);
        // The persist type belongs to the class and does not depend on the body, so it holds after
        // a failed decode too.
        EXPECT_EQ(strategy->type(), AnaCrashStrategy::kPersistType);
    }
    // A null stream is treated like an unreadable body: the object is marked as failed and nothing
    // is thrown.
    AnaCrashStrategy none;
    none.initLocalObjWithPovaBuffer(nullptr);
    EXPECT_TRUE(none.decodeFailed());
}

TEST(AnaCrashStrategyStoredForm, ReadsBackWhatItWrote) {
    struct StoredCase {
        const char* name;
        bool isMerge;
        std::optional<AnaCrashStrategy::ValueMap> valueMap;
    };
    // The keys are chosen to strain an XML archive: markup characters, a carriage return that a
    // parser could normalise to a line feed, a key made of blanks alone, and a byte 0xFF that is
    // not valid UTF-8. An empty map must come back as an empty map, not as an absent one.
    const std::vector<StoredCase> cases = {
        {"merging, no map", true, std::nullopt},
        {"not merging, empty map", false, AnaCrashStrategy::ValueMap{}},
        {"raw bytes and awkward keys",
         true,
         AnaCrashStrategy::ValueMap{{"plain", {0x00, 0x01, 0xFF}},
                                    {"<&>\r\n", {}},
                                    {"  ", {'x'}},
                                    {std::string("\xC3\xA9\xFF", 3), {0x0A, 0x0D}}}},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        AnaCrashStrategy written;
        written.setIsMerge(c.isMerge);
        written.setValueMap(c.valueMap);
        const std::optional<Bytes> data = written.encodeData();
        ASSERT_TRUE(data.has_value());
        AnaCrashStrategy read;
        // Starting from the opposite value means the comparison below passes only if setEncodeData
        // really wrote the flag.
        read.setIsMerge(!c.isMerge);
        ASSERT_TRUE(read.setEncodeData(*data));
        EXPECT_EQ(read.isMerge(), c.isMerge);
        EXPECT_EQ(read.valueMap(), c.valueMap);
    }

    // A key the archive could not give back (it holds a NUL byte) is not written.
    AnaCrashStrategy withNul;
    // The explicit length 3 keeps the bytes after the NUL; without it the literal would end there
    // and give the key "a", the same as the second entry. Expecting "a" with the value 2 shows
    // that the first entry was left out whole, not stored under a shortened key.
    withNul.setValueMap(AnaCrashStrategy::ValueMap{{std::string("a\0b", 3), {1}}, {"a", {2}}});
    AnaCrashStrategy read;
    ASSERT_TRUE(read.setEncodeData(*withNul.encodeData()));
    EXPECT_EQ(read.valueMap(), (std::optional<AnaCrashStrategy::ValueMap>(AnaCrashStrategy::ValueMap{{"a", {2}}})));
}

// A round trip would still pass if writer and reader changed together. This fixed text pins the
// key names and value forms, so archives already on devices stay readable.
TEST(AnaCrashStrategyStoredForm, ReadsAnArchiveWrittenByHand) {
    // "valueMap" holds "k" -> 00 FF (base64 "AP8=").
    const std::string archive = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
                                "<dict>\n\t<key>isMerge</key>\n\t<true/>\n\t<key>valueMap</key>\n\t<dict>\n"
                                "\t\t<key>k</key>\n\t\t<data>AP8=</data>\n\t</dict>\n</dict>\n</plist>\n";
    AnaCrashStrategy strategy;
    ASSERT_TRUE(strategy.setEncodeData(Bytes(archive.begin(), archive.end())));
    EXPECT_TRUE(strategy.isMerge());
    EXPECT_EQ(strategy.valueMap(), (std::optional<AnaCrashStrategy::ValueMap>(AnaCrashStrategy::ValueMap{{"k", {0x00, 0xFF}}})));
}

// A refusal must be complete: setEncodeData returns false and the object keeps its earlier fields,
// so a damaged row cannot half overwrite a strategy.
TEST(AnaCrashStrategyStoredForm, UnreadableDataIsRefusedAndChangesNothing) {
    const std::string plistHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    struct RefusedCase {
        const char* name;
        std::string data;
    };
    const std::vector<RefusedCase> cases = {
        {"empty", ""},
        {"garbage", "\x01\x02garbage"},
        {"half an archive", plistHead + "<dict>\n\t<key>isMerge</key>\n\t<true/>\n"},
        {"an archive that is no dictionary", plistHead + "<array/>\n</plist>\n"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        AnaCrashStrategy strategy;
        // True is what a fresh strategy does not hold, so a reset to the defaults during a refused
        // read would show up.
        strategy.setIsMerge(true);
        EXPECT_FALSE(strategy.setEncodeData(Bytes(c.data.begin(), c.data.end())));
        EXPECT_TRUE(strategy.isMerge());
        EXPECT_EQ(strategy.valueMap(), std::nullopt);
    }
    // An archive without the keys is readable; the fields keep what they had.
    const std::string bare = plistHead + "<dict/>\n</plist>\n";
    AnaCrashStrategy strategy;
    strategy.setIsMerge(true);
    EXPECT_TRUE(strategy.setEncodeData(Bytes(bare.begin(), bare.end())));
    EXPECT_TRUE(strategy.isMerge());
}

// Gives each test its own store through the base fixture and a reset crash module. The helpers
// cover the path of an answer: Receive feeds it in, Merging reads the resulting mode, and
// StoredStrategyRows looks at what reached the disk.
class AnaCrashStrategyTest : public anastrattest::AnaStrategyTest {
protected:
    AnaCrashStrategyTest() {
        Module().resetForTesting();
        // Earlier tests may have put stand-ins in the factory and the answer table.
        AnaStrategyProcessFactory::sharedInstance().registProcesser(&AnaCrashStrategyProcesser::sharedInstance());
        AnaProtocolDataRegister::sharedInstance().replaceResponseObjectTypeForTesting<AnaCrashStrategy>(
            AnaCrashStrategy::kAnswerCmd);
        // With this switch on, a crash strategy in force decides the merge mode; with it off, or
        // with no strategy, the reporter's own flag does. Tests that expect a strategy to take
        // effect rely on it.
        Common()->setUseServer(true);
    }
    ~AnaCrashStrategyTest() override { Module().resetForTesting(); }

    static AnalyticsCrashModule& Module() { return AnalyticsCrashModule::sharedInstance(); }
    static AnaSqlitePersistHandler* Store() { return AnaSqlitePersistHandler::getDefaultHandler(); }
    static std::shared_ptr<AnaLocalStrategy> Common() { return Analytics::getDefualtAnalytics().localStrategy(); }

    // Counts in the database file directly instead of through the module, because
    // getCurrDBStrategy deletes the rows when it finds more than one and would change the very
    // number being checked.
    int64_t StoredStrategyRows() const {
        persisttest::RawDatabase db(mHome.Path() + "/Documents/.analytics.db");
        return db.Count("type = 203");
    }
    // Saves a new object without a row id, so a second call adds a second row instead of updating
    // the first. A failed ASSERT in here leaves this helper only; the calling test runs on.
    static void StoreStrategy(bool isMerge) {
        auto strategy = std::make_shared<AnaCrashStrategy>();
        strategy->setIsMerge(isMerge);
        AnaError error;
        ASSERT_TRUE(Store()->saveObject(strategy, &error)) << error.description;
    }

    // A fresh handler instance receives the answer, as the handler queue runs one per query.
    static void Receive(const std::shared_ptr<NSResponsePackage>& response) {
        AnaCrashStrategyHandler handler;
        handler.finishWithResponse(response);
    }
    // Returns the reporter's merge mode and checks on the way that the crash handler gives the
    // same answer, so the two cannot drift apart unnoticed.
    static bool Merging() {
        const bool merging = CrashReporter::sharedInstance().isExpMergeUpload();
        // The crash records ask the reporter.
        EXPECT_EQ(CrashHandler::sharedInstance().isExpMergeUpload(), merging);
        return merging;
    }
};

// An answer is put in force and stored even while the server does not decide; just its effect on
// the merge mode is held back. So when useServer goes back on, the last stored answer counts at
// once, without a new query.
TEST_F(AnaCrashStrategyTest, AnswersSwitchMergeModeOnlyWhileTheServerDecides) {
    struct Step {
        const char* name;
        bool useServer;
        bool reporterOwn;
        std::optional<Bytes> answer;
        bool merging;
        // The isMerge of the strategy the module holds, or nullopt when it holds none. The loop
        // expects the stored row to give the same value, so memory and database are checked as
        // one.
        std::optional<bool> inForce;
    };
    // The steps build on each other and cannot be reordered. Example: "the reporter's own flag
    // off" receives 1 while the server does not decide, so merging is false but 1 is in force; the
    // next step sends no answer, turns useServer on, and merging becomes true although the
    // reporter's own flag is still false.
    const std::vector<Step> steps = {
        {"no crash strategy yet: the reporter's own flag", true, true, std::nullopt, true, std::nullopt},
        {"302 with 0 switches merging off", true, true, kMergeOff, false, false},
        {"302 with 1 switches it on again", true, false, kMergeOn, true, true},
        {"302 with 0 again", true, true, kMergeOff, false, false},
        {"the server does not decide: the reporter's own flag", false, true, std::nullopt, true, false},
        {"nor after another answer", false, true, kMergeOff, true, false},
        {"the reporter's own flag off", false, false, kMergeOn, false, true},
        {"the server decides again", true, false, std::nullopt, true, true},
        {"an answer without tag 0 changes nothing", true, false, kMapOnly, true, true},
        {"nor does one cut short", true, false, Bytes{0x00}, true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Common()->setUseServer(s.useServer);
        CrashReporter::sharedInstance().setExpMergeUpload(s.reporterOwn);
        if (s.answer) {
            Receive(WireAnswer(AnaCrashStrategy::kAnswerCmd, *s.answer));
        }
        EXPECT_EQ(Merging(), s.merging);
        const std::shared_ptr<AnaCrashStrategy> inForce = Module().strategy();
        EXPECT_EQ(inForce ? std::optional<bool>(inForce->isMerge()) : std::nullopt, s.inForce);
        const std::shared_ptr<AnaCrashStrategy> row = Module().getCurrDBStrategy();
        EXPECT_EQ(row ? std::optional<bool>(row->isMerge()) : std::nullopt, s.inForce);
    }
    // Five of the answers above decode and two do not. One row at the end means later answers
    // replaced the first one's row.
    EXPECT_EQ(StoredStrategyRows(), 1);

    // Without a common strategy the reporter's own flag decides.
    Analytics::getDefualtAnalytics().setLocalStrategy(nullptr);
    // The strategy still in force says to merge, so a false result can come from the reporter's
    // flag alone.
    CrashReporter::sharedInstance().setExpMergeUpload(false);
    EXPECT_FALSE(Merging());
}

TEST_F(AnaCrashStrategyTest, AStrategyThatDoesNotDecodeIsNeitherAppliedNorStored) {
    const std::shared_ptr<NSResponsePackage> answer = WireAnswer(AnaCrashStrategy::kAnswerCmd, kMapOnly);
    const auto strategy = std::dynamic_pointer_cast<AnaCrashStrategy>(answer->sBuffer);
    // The response carries a strategy object even though its body did not decode. A null check is
    // therefore not enough, and the processer has to look at decodeFailed() before applying or
    // storing it.
    ASSERT_NE(strategy, nullptr);
    EXPECT_FALSE(AnaCrashStrategyProcesser::sharedInstance().processStrategy(strategy));
    Receive(answer);
    EXPECT_EQ(Module().strategy(), nullptr);
    EXPECT_EQ(StoredStrategyRows(), 0);
    EXPECT_TRUE(Merging());
}

// The row id is the link between the strategy in memory and its row. A strategy fresh from the
// wire has none, so applying an answer must take over the id of the existing row; otherwise saving
// would insert another.
TEST_F(AnaCrashStrategyTest, ASecondAnswerUpdatesTheSameRow) {
    Receive(WireAnswer(AnaCrashStrategy::kAnswerCmd, kMergeOff));
    ASSERT_NE(Module().strategy(), nullptr);
    const int32_t firstId = Module().strategy()->id();
    // A non-zero id shows that saving gave the row id back to the object in force.
    EXPECT_NE(firstId, 0);

    Receive(WireAnswer(AnaCrashStrategy::kAnswerCmd, kMergeOnWithMap));
    EXPECT_EQ(Module().strategy()->id(), firstId);
    EXPECT_EQ(StoredStrategyRows(), 1);
    const std::shared_ptr<AnaCrashStrategy> row = Module().getCurrDBStrategy();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->id(), firstId);
    EXPECT_TRUE(row->isMerge());
    EXPECT_EQ(row->valueMap(), (std::optional<AnaCrashStrategy::ValueMap>(AnaCrashStrategy::ValueMap{{"k", {0x00, 0xFF}}})));

    // The module holds none (it was never switched on in this process) or one that never learned
    // its row: the answer still replaces the stored row instead of adding a second, which would
    // make both of them be thrown away.
    for (const bool holdsOne : {false, true}) {
        // In both rounds the module cannot supply the id, so it has to come from the stored row.
        // The answer is the merge-off one, while the row held merge-on before the first round, so
        // the row's content shows that it was overwritten.
        SCOPED_TRACE(holdsOne ? "holds one without a row id" : "holds none");
        Module().setStrategy(holdsOne ? std::make_shared<AnaCrashStrategy>() : nullptr);
        Receive(WireAnswer(AnaCrashStrategy::kAnswerCmd, kMergeOff));
        EXPECT_EQ(StoredStrategyRows(), 1);
        const std::shared_ptr<AnaCrashStrategy> stored = Module().getCurrDBStrategy();
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->id(), firstId);
        EXPECT_FALSE(stored->isMerge());
        EXPECT_EQ(Module().strategy()->id(), firstId);
    }
}

// fetchCrashStrategyFormDB returns true whether or not it found something; the strategy held
// afterwards tells which it was.
TEST_F(AnaCrashStrategyTest, TheStoredStrategyIsTakenOnlyWhenItIsTheOnlyOne) {
    // None stored: none taken.
    EXPECT_TRUE(Module().fetchCrashStrategyFormDB());
    EXPECT_EQ(Module().strategy(), nullptr);

    StoreStrategy(false);
    EXPECT_TRUE(Module().fetchCrashStrategyFormDB());
    ASSERT_NE(Module().strategy(), nullptr);
    EXPECT_FALSE(Module().strategy()->isMerge());
    EXPECT_NE(Module().strategy()->id(), 0);
    EXPECT_FALSE(Merging());

    // One in force is kept.
    auto inForce = std::make_shared<AnaCrashStrategy>();
    Module().setStrategy(inForce);
    EXPECT_TRUE(Module().fetchCrashStrategyFormDB());
    // Compares pointers, not values: the row in the store also says merge off, so equal fields
    // would not prove that the strategy in force was kept.
    EXPECT_EQ(Module().strategy(), inForce);

    // Two stored: both deleted, neither taken.
    Module().setStrategy(nullptr);
    StoreStrategy(true);
    // The row from the first StoreStrategy is still there, which makes two. This count has to come
    // before the next line, since getCurrDBStrategy deletes both.
    EXPECT_EQ(StoredStrategyRows(), 2);
    EXPECT_EQ(Module().getCurrDBStrategy(), nullptr);
    EXPECT_EQ(StoredStrategyRows(), 0);
    EXPECT_TRUE(Module().fetchCrashStrategyFormDB());
    EXPECT_EQ(Module().strategy(), nullptr);
}

TEST_F(AnaCrashStrategyTest, SwitchingTheModuleOnTakesTheStoredStrategy) {
    StoreStrategy(false);
    // The crash module needs its entry in the common strategy as well as the user's consent before
    // checkAndEnable switches it on; taking the stored strategy is part of that switch.
    Common()->addModuleStrategy(std::make_shared<AnaModuleStrategy>(AnalyticsCrashModule::kKey));
    Module().setUserEnabled(true);
    ASSERT_TRUE(Module().checkAndEnable());
    ASSERT_NE(Module().strategy(), nullptr);
    EXPECT_FALSE(Module().strategy()->isMerge());
    EXPECT_FALSE(Merging());
    // Switched off, the module keeps the strategy; the server still decides merge mode.
    Module().setUserEnabled(false);
    // checkAndEnable also returns true when the outcome is that the module goes off; the result
    // does not say whether it is on.
    ASSERT_TRUE(Module().checkAndEnable());
    EXPECT_NE(Module().strategy(), nullptr);
    EXPECT_FALSE(Merging());
}

// Accepting and applying are separate: processStrategy returns true for a response it merely has
// no use for, and false for a null one. To be applied, an answer needs command 302, a crash
// strategy as its body and a result of 0.
TEST_F(AnaCrashStrategyTest, TheQueryAnswerAppliesOnlyACrashStrategy) {
    auto common = std::make_shared<NSResponsePackage>();
    common->cmd = AnaLocalStrategy::kAnswerCmd;
    common->sBuffer = AnaLocalStrategy::getObjWithDefaultSet();
    auto notAStrategy = std::make_shared<NSResponsePackage>();
    notAStrategy->cmd = AnaCrashStrategy::kAnswerCmd;
    notAStrategy->sBuffer = AnaLocalStrategy::getObjWithDefaultSet();
    auto otherCmd = WireAnswer(AnaCrashStrategy::kAnswerCmd, kMergeOff);
    // The body stays a valid merge-off strategy, so the command number alone keeps it from being
    // applied.
    otherCmd->cmd = 301;
    struct AnswerCase {
        const char* name;
        std::shared_ptr<NSResponsePackage> response;
        bool accepted;
        bool applied;
    };
    const std::vector<AnswerCase> cases = {
        {"none", nullptr, false, false},
        {"a common strategy (300)", common, true, false},
        {"302 holding something else", notAStrategy, true, false},
        {"a crash strategy under another command", otherCmd, true, false},
        {"refused by the server", WireAnswer(AnaCrashStrategy::kAnswerCmd, kMergeOff, 1), true, false},
        {"a crash strategy (302)", WireAnswer(AnaCrashStrategy::kAnswerCmd, kMergeOff), true, true},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        AnaCrashStrategyHandler handler;
        if (c.response == nullptr || c.response->result == 0) {
            EXPECT_EQ(handler.processStrategy(c.response), c.accepted);
            // Clears what the direct call may have applied or stored, so that the checks below
            // show the effect of finishWithResponse alone.
            Module().setStrategy(nullptr);
            ASSERT_TRUE(Store()->deleteObjectsByType(AnaCrashStrategy::kPersistType, nullptr));
        }
        handler.finishWithResponse(c.response);
        EXPECT_EQ(Module().strategy() != nullptr, c.applied);
        EXPECT_EQ(StoredStrategyRows(), c.applied ? 1 : 0);
        // The sample answers say merge off, and the reporter's own flag is on here, so merging
        // stops exactly in the case where the answer was applied.
        EXPECT_EQ(Merging(), !c.applied);
        Module().setStrategy(nullptr);
        ASSERT_TRUE(Store()->deleteObjectsByType(AnaCrashStrategy::kPersistType, nullptr));
    }
    // A transport failure changes nothing either.
    Module().setStrategy(Read(kMergeOff));
    // The strategy put in force above says merge off. If a failure dropped it, the reporter's own
    // flag would take over and merging would be on.
    AnaCrashStrategyHandler().failWithResponse(AnaError{});
    EXPECT_FALSE(Merging());
}

TEST_F(AnaCrashStrategyTest, AMixGivesThisProcesserOnlyItsOwnEntry) {
    AnaCrashStrategyHandler& handler = AnaCrashStrategyHandler::sharedInstance();
    EXPECT_FALSE(handler.processMixStrategy(nullptr));
    EXPECT_FALSE(handler.processMixStrategy(std::make_shared<NSMixPackage>()));
    EXPECT_EQ(Module().strategy(), nullptr);

    // A crash strategy under 301 as well, so that taking the wrong entry would show.
    auto mix = std::make_shared<NSMixPackage>();
    mix->mixMap[301] = Read(kMergeOn);
    const std::shared_ptr<AnaCrashStrategy> own = Read(kMergeOff);
    mix->mixMap[AnaCrashStrategy::kAnswerCmd] = own;
    EXPECT_TRUE(handler.processMixStrategy(mix));
    // The very object from the mix is put in force, not a copy of it.
    EXPECT_EQ(Module().strategy(), own);
    EXPECT_FALSE(Merging());

    // Only a 301 entry: a mix that is not empty, but nothing for this processer.
    Module().setStrategy(nullptr);
    mix->mixMap.erase(AnaCrashStrategy::kAnswerCmd);
    // True says that the mix had entries, not that one was for this processer; a null or an empty
    // mix gives false.
    EXPECT_TRUE(handler.processMixStrategy(mix));
    EXPECT_EQ(Module().strategy(), nullptr);

    // A mixed answer to the common query, as the server peer writes it, reaches the same
    // processer through the factory.
    const std::string peerMix = testpeers::BuildAnalyticsPeerMix(
        {{AnaCrashStrategy::kAnswerCmd, testpeers::BuildAnalyticsPeerCrashStrategy(1)}});
    const Bytes peerBytes(peerMix.begin(), peerMix.end());
    auto decoded = std::make_shared<NSMixPackage>();
    analyticsvmr::QuellInputStream in(peerBytes.data(), peerBytes.size());
    decoded->initLocalObjWithPovaBuffer(&in);
    // With the reporter's own flag off, merging can be on only because the peer's strategy arrived
    // and was applied.
    CrashReporter::sharedInstance().setExpMergeUpload(false);
    EXPECT_TRUE(AnalyticsStrategyQueryHandler::sharedInstance().processMixStrategy(decoded));
    ASSERT_NE(Module().strategy(), nullptr);
    EXPECT_TRUE(Merging());
    EXPECT_EQ(StoredStrategyRows(), 1);
}

// The rule behind the table: without an entry for the crash module there is never a need. With
// one, a strategy is needed when none is in force, or when the entry asks for detail and the
// common strategy enforces queries, both together.
TEST_F(AnaCrashStrategyTest, NeedStrategyCases) {
    struct NeedCase {
        const char* name;
        bool entry;
        bool inForce;
        bool needDetail;
        bool enforceQuery;
        bool need;
    };
    const std::vector<NeedCase> cases = {
        {"no entry for the crash module", false, false, true, true, false},
        {"no entry, one in force", false, true, true, true, false},
        {"an entry, none in force", true, false, false, false, true},
        {"one in force, detail asked and enforced", true, true, true, true, true},
        {"one in force, detail not asked", true, true, false, true, false},
        {"one in force, not enforced", true, true, true, false, false},
    };
    for (const NeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto common = AnaLocalStrategy::getObjWithDefaultSet();
        common->setEnforceQuery(c.enforceQuery);
        if (c.entry) {
            auto entry = std::make_shared<AnaModuleStrategy>(AnalyticsCrashModule::kKey);
            entry->setNeedDetail(c.needDetail);
            common->addModuleStrategy(entry);
        }
        Analytics::getDefualtAnalytics().setLocalStrategy(common);
        Module().setStrategy(c.inForce ? std::make_shared<AnaCrashStrategy>() : nullptr);
        EXPECT_EQ(Module().needStrategy(), c.need);
    }
    Analytics::getDefualtAnalytics().setLocalStrategy(nullptr);
    // Without a common strategy there is nowhere to find an entry, so this counts as having none.
    EXPECT_FALSE(Module().needStrategy());
}

// The address is looked up in order: the module's own upload address, the common strategy's, then
// the bundle's. The first one set wins, and with none no query is built.
TEST_F(AnaCrashStrategyTest, TheQueryGoesToTheModulesAddressElseTheCommonOne) {
    Common()->setUrl(std::string("http://common/analytics/upload"));
    AnaCrashStrategyHandler& handler = AnaCrashStrategyHandler::sharedInstance();
    std::shared_ptr<AnaRequestDataPackage> query = handler.buildStrategyQuery();
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->serverUrl, std::optional<std::string>("http://common/analytics/upload"));
    EXPECT_EQ(query->requestPackage->cmd, AnaCrashStrategyHandler::kQueryCmd);
    // The query is just its command number; it carries no body.
    EXPECT_EQ(query->requestPackage->sBuffer, nullptr);
    EXPECT_EQ(query->priority, AnaRequestDataPackage::kPriorityHigh);
    EXPECT_EQ(query->handlerKey, std::optional<std::string>(AnaCrashStrategyHandler::kHandlerKey));

    Module().setUploadUrl(std::string("http://crash/analytics/upload"));
    query = handler.buildStrategyQuery();
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->serverUrl, std::optional<std::string>("http://crash/analytics/upload"));

    // With neither, the bundle's upload address, as for crash uploads; the test bundle names none.
    Module().setUploadUrl(std::nullopt);
    Common()->setUrl(std::nullopt);
    // A precondition of the next checks: if the bundle named an address, the query would fall back
    // to it and not be null.
    ASSERT_EQ(AnaLocalStrategy::defaultUploadUrl(), std::nullopt);
    EXPECT_EQ(handler.buildStrategyQuery(), nullptr);
    EXPECT_FALSE(handler.startStrategyQuery());
    // The module's queryStrategy returns true even here, where startStrategyQuery reports that no
    // query was started.
    EXPECT_TRUE(Module().queryStrategy());
}

} // namespace AnaCrashStrategyTestCases
