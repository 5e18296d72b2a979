#include "ZimoPasteboard.h"
#include "ZimoApiDatastore.h"
#include "ZimoSdkTestScene.h"

#include "HandPlist.h"
#include "HostLog.h"
#include "HostPasteboard.h"
#include "MessagingAppPeerZimo.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ZimoPasteboardTestCases {

using host::ArchiveValue;

class ZimoPasteboardTest : public zimosdktest::ZimoSdkFixture {};

ZimoPluginMetadata Record(const std::string& bundle, const std::string& scheme) {
    ZimoPluginMetadata record;
    record.bundleIdentifier = bundle;
    record.scheme = scheme;
    record.displayName = "Halvorn";
    record.version = "1.0";
    record.iconFiles["icon.png"] = "PNGBYTES";
    return record;
}

std::vector<ZimoPluginMetadata> Registered() {
    auto board = ZimoPasteboardMgr::instance().getArrayPasteboardByName(ZimoApiDatastore::kRegisterAppPlugin);
    std::vector<ZimoPluginMetadata> records;
    for (const ArchiveValue& value : board->objectArray().value_or(std::vector<ArchiveValue>{})) {
        if (auto record = ZimoPluginMetadata::decode(value)) {
            records.push_back(*record);
        }
    }
    return records;
}

TEST_F(ZimoPasteboardTest, RegistrationReplacesItsBundleAndAppendsOthers) {
    ZimoApiDatastore& store = ZimoApiDatastore::instance();
    ASSERT_EQ(store.registerWithMetadata(Record("org.halvorn.game", "ZimoA")), 0);
    ASSERT_EQ(store.registerWithMetadata(Record("org.other.app", "ZimoB")), 0);
    ASSERT_EQ(store.registerWithMetadata(Record("org.halvorn.game", "ZimoC")), 0);
    const auto records = Registered();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].bundleIdentifier, "org.halvorn.game");
    EXPECT_EQ(records[0].scheme, "ZimoC");
    EXPECT_EQ(records[0].iconFiles.at("icon.png"), "PNGBYTES");
    EXPECT_EQ(records[1].scheme, "ZimoB");
    EXPECT_EQ(records[0].description(),
              "ApiVersion: 1\nscheme: ZimoC\ndisplayName: Halvorn\nbundleIdentifier: "
              "org.halvorn.game\nversion: 1.0\niconFiles:\n{\niconname: icon.png\n"
              "iconsize: 8\n}");
}

TEST_F(ZimoPasteboardTest, TheRegistryKeepsOneKindPerName) {
    ZimoPasteboardMgr& boards = ZimoPasteboardMgr::instance();
    EXPECT_EQ(boards.getObjectPasteboardByName(""), nullptr);
    auto object = boards.getObjectPasteboardByName("test.kinds.object");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(boards.getObjectPasteboardByName("test.kinds.object"), object);
    EXPECT_EQ(boards.getArrayPasteboardByName("test.kinds.object"), nullptr);
}

TEST_F(ZimoPasteboardTest, ListsChangeOnlyWithinTheirBounds) {
    auto list = ZimoPasteboardMgr::instance().getArrayPasteboardByName("test.lists");
    list->clear();
    EXPECT_FALSE(list->replaceObjectAtIndex(0, ArchiveValue::String("x"))); // nothing stored
    EXPECT_FALSE(list->removeObjectAtIndex(0));
    EXPECT_FALSE(list->objectArray());
    list->addObject(ArchiveValue::String("a"));
    list->addObject(ArchiveValue::Null()); // ignored
    list->addObject(ArchiveValue::String("b"));
    EXPECT_TRUE(list->replaceObjectAtIndex(1, ArchiveValue::String("c")));
    EXPECT_FALSE(list->replaceObjectAtIndex(2, ArchiveValue::String("d")));
    EXPECT_FALSE(list->replaceObjectAtIndex(0, ArchiveValue::Null()));
    EXPECT_FALSE(list->removeObjectAtIndex(2));
    const auto items = list->objectArray();
    ASSERT_TRUE(items);
    EXPECT_EQ(*items, (std::vector<ArchiveValue>{ArchiveValue::String("a"), ArchiveValue::String("c")}));
    EXPECT_TRUE(list->removeObjectAtIndex(0));
    EXPECT_EQ(list->objectArray()->size(), 1u);
}

TEST_F(ZimoPasteboardTest, AdItemsAndMessagesTravelWhole) {
    ZimoApiDatastore& store = ZimoApiDatastore::instance();
    ZimoApiAdItem first;
    first.title = "one";
    ZimoApiAdItem second;
    second.target = "http://t";
    ASSERT_EQ(store.setAdItemArray({first, second}), 0);
    ASSERT_EQ(store.setAdItemArray({second, first}), 0); // replaces, never appends
    const auto items = store.getAdItemArray();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[0].target, "http://t");
    EXPECT_EQ((*items)[1].title, "one");

    const auto message = ZimoApiMessage::messageWithObject(ZimoApiTextObject::objectWithText("t"), 4);
    ASSERT_EQ(store.setApiMessage(message.get()), 0);
    const auto back = store.getApiMessage();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->type, 4u);
    store.clearApiMessage();
    EXPECT_EQ(store.getApiMessage(), nullptr);
}

// An app that reads large data from the general pasteboard finds them there; the named
// pasteboard keeps what it held.
TEST_F(ZimoPasteboardTest, LargeDataGoToTheGeneralPasteboardForANewerApp) {
    ZimoApiDatastore& store = ZimoApiDatastore::instance();
    const ArchiveValue older = ArchiveValue::Dict({{"file_data", ArchiveValue::Data("OLD")}});
    const ArchiveValue newer = ArchiveValue::Dict({{"file_data", ArchiveValue::Data("NEW")}});
    ASSERT_EQ(store.setApiLargeData(older), 0);
    InstallApp({"mzimoopensdkapiV2"});
    ASSERT_EQ(store.setApiLargeData(newer), 0);
    EXPECT_EQ(store.getApiLargeData(), older);
    EXPECT_EQ(store.getApiLargeDataByGeneralPastboard(), newer);
    store.clearApiLargeData();
    EXPECT_FALSE(store.getApiLargeData());
    EXPECT_FALSE(store.getApiLargeDataByGeneralPastboard());
}

// The registration list as another app's archiver leaves it, laid out by hand: a "ZimoDataArray"
// whose "array" (an NSArray) holds one data block, the archive of a "ZimoPluginMetadata" with its
// version inline, its texts and an NSDictionary of icons.
std::string HandRegistration() {
    handplist::List r;
    // $objects: 0 "$null", 1 the record, 2 its class, 3-6 its texts, 7 the icons, 8 their class,
    // 9 the icon's name, 10 its bytes.
    const size_t record = r.Fields({{"ApiVersion", r.Integer(1)},
                                    {"scheme", r.Uid(3)},
                                    {"displayName", r.Uid(4)},
                                    {"bundleIdentifier", r.Uid(5)},
                                    {"version", r.Uid(6)},
                                    {"iconFiles", r.Uid(7)},
                                    {"$class", r.Uid(2)}});
    const size_t icons = r.Fields(
        {{"NS.keys", r.Array({r.Uid(9)})}, {"NS.objects", r.Array({r.Uid(10)})}, {"$class", r.Uid(8)}});
    const std::string block = handplist::KeyedArchive(
        r,
        {r.Ascii("$null"), record,
         handplist::ClassRecord(r, "ZimoPluginMetadata", {"ZimoPluginMetadata", "NSObject"}),
         r.Ascii("ZimoOther"), r.Ascii("Other"), r.Ascii("org.other.app"), r.Ascii("2.0"), icons,
         handplist::ClassRecord(r, "NSMutableDictionary",
                                {"NSMutableDictionary", "NSDictionary", "NSObject"}),
         r.Ascii("o.png"), r.Data("PNG")},
        1);
    handplist::List l;
    // $objects: 0 "$null", 1 the list object, 2 its class, 3 the NSArray, 4 its class, 5 the block,
    // 6 the null marker of an element that could not be archived, 7 its class.
    const size_t list = l.Fields({{"array", l.Uid(3)}, {"$class", l.Uid(2)}});
    const size_t array = l.Fields({{"NS.objects", l.Array({l.Uid(5), l.Uid(6)})}, {"$class", l.Uid(4)}});
    return handplist::KeyedArchive(
        l,
        {l.Ascii("$null"), list, handplist::ClassRecord(l, "ZimoDataArray", {"ZimoDataArray", "NSObject"}),
         array, handplist::ClassRecord(l, "NSArray", {"NSArray", "NSObject"}), l.Data(block),
         l.Fields({{"$class", l.Uid(7)}}), handplist::ClassRecord(l, "NSNull", {"NSNull", "NSObject"})},
        1);
}

// Another app's record, laid out by hand, is read and kept; the game's own is added beside it, and
// the app's side reads the whole list back with its own reader.
TEST_F(ZimoPasteboardTest, RegistrationKeepsAnotherAppsRecordAndTheAppReadsTheList) {
    const std::string board = "com.corvane.mzimo.api.registerAppPlugin";
    ASSERT_TRUE(host::SetPasteboardData(board, board, HandRegistration()));
    const auto elements = ZimoPasteboardMgr::instance()
                              .getArrayPasteboardByName(ZimoApiDatastore::kRegisterAppPlugin)
                              ->objectArray();
    ASSERT_TRUE(elements);
    ASSERT_EQ(elements->size(), 2u);
    EXPECT_TRUE((*elements)[1].IsNull());
    const auto before = Registered();
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].ApiVersion, 1);
    EXPECT_EQ(before[0].scheme, "ZimoOther");
    EXPECT_EQ(before[0].displayName, "Other");
    EXPECT_EQ(before[0].bundleIdentifier, "org.other.app");
    EXPECT_EQ(before[0].version, "2.0");
    EXPECT_EQ(before[0].iconFiles, (std::map<std::string, std::string>{{"o.png", "PNG"}}));

    ASSERT_EQ(ZimoApiDatastore::instance().registerWithMetadata(Record("org.halvorn.game", "ZimoA")), 0);
    const auto bytes = host::PasteboardData(board, board);
    ASSERT_TRUE(bytes);
    // The null marker stays, written as the apps write one.
    EXPECT_NE(bytes->find("NSNull"), std::string::npos);
    const auto records = testpeers::zimopeer::PluginRecords(*bytes);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[0].bundleIdentifier, "org.other.app");
    EXPECT_EQ((*records)[1].apiVersion, 1);
    EXPECT_EQ((*records)[1].scheme, "ZimoA");
    EXPECT_EQ((*records)[1].displayName, "Halvorn");
    EXPECT_EQ((*records)[1].bundleIdentifier, "org.halvorn.game");
    EXPECT_EQ((*records)[1].version, "1.0");
    EXPECT_EQ((*records)[1].iconBytes, (std::map<std::string, size_t>{{"icon.png", 8}}));
}

std::vector<std::string> gZimoBoardLog;
void ZimoBoardLogSink(const char* line) {
    gZimoBoardLog.emplace_back(line);
}
bool ZimoBoardSaid(const std::string& fragment) {
    return std::any_of(gZimoBoardLog.begin(), gZimoBoardLog.end(),
                       [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
}

// A registration list whose blocks all name one large data object: read, it would unfold far
// beyond the budget, so it is refused, logged and replaced by a list of the game's record alone.
TEST_F(ZimoPasteboardTest, AListThatUnfoldsBeyondTheBudgetIsReplaced) {
    const testsupport::AddressSpaceBound bound(handplist::kReadGrowthBound);
    handplist::List l;
    const size_t uid = l.Uid(5);
    const size_t list = l.Fields({{"array", l.Uid(3)}, {"$class", l.Uid(2)}});
    const size_t array =
        l.Fields({{"NS.objects", l.Array(std::vector<size_t>(60000, uid))}, {"$class", l.Uid(4)}});
    const std::string hostile = handplist::KeyedArchive(
        l,
        {l.Ascii("$null"), list, handplist::ClassRecord(l, "ZimoDataArray", {"ZimoDataArray", "NSObject"}),
         array, handplist::ClassRecord(l, "NSArray", {"NSArray", "NSObject"}),
         l.Data(std::string(15 << 20, 'x'))},
        1);
    const std::string board = "com.corvane.mzimo.api.registerAppPlugin";
    ASSERT_TRUE(host::SetPasteboardData(board, board, hostile));
    gZimoBoardLog.clear();
    const host::LogLineSink before = host::SetLogLineSink(&ZimoBoardLogSink);
    const int result = ZimoApiDatastore::instance().registerWithMetadata(Record("org.halvorn.game", "ZimoA"));
    host::SetLogLineSink(before);
    EXPECT_EQ(result, 0);
    const auto records = Registered();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].scheme, "ZimoA");
    EXPECT_TRUE(ZimoBoardSaid("keyed archive refused")) << testing::PrintToString(gZimoBoardLog);
    EXPECT_TRUE(
        ZimoBoardSaid("com.corvane.mzimo.api.registerAppPlugin: its list could not be read and is replaced"))
        << testing::PrintToString(gZimoBoardLog);
}

// A registration list whose entries all name one inner archive, the inner naming one large text or
// data object again and again: the list alone and the inner alone stay within a read's budget, the
// whole unfolds to four times it. One read of the list shares its budget with every archive inside:
// the list is refused whole with a log line, nothing from it is kept, and a registration replaces
// it. A list of the same shape that stays within the budget is read.
TEST_F(ZimoPasteboardTest, AListAndTheArchivesInsideItShareOneBudget) {
    const testsupport::AddressSpaceBound bound(handplist::kReadGrowthBound);
    const std::string board = ZimoApiDatastore::kRegisterAppPlugin;
    auto list = ZimoPasteboardMgr::instance().getArrayPasteboardByName(board);
    for (const bool text : {false, true}) {
        // 64 KiB named 256 times: 16 MiB for each use of the inner archive.
        const std::string inner =
            handplist::RepeatingArchive(std::string(64 << 10, text ? 't' : 'd'), text, 256);
        ASSERT_TRUE(host::ReadKeyedArchive(inner));
        const std::string readable = handplist::RepeatingArchive(inner, false, 1, ZimoDataArray::kClassName);
        ASSERT_TRUE(host::SetPasteboardData(board, board, readable));
        const auto items = list->objectArray();
        ASSERT_TRUE(items) << text;
        ASSERT_EQ(items->size(), 1u);
        EXPECT_EQ((*items)[0], *host::ReadKeyedArchive(inner));

        const std::string hostile = handplist::RepeatingArchive(inner, false, 8, ZimoDataArray::kClassName);
        ASSERT_TRUE(host::ReadKeyedArchive(hostile));
        ASSERT_TRUE(host::SetPasteboardData(board, board, hostile));
        gZimoBoardLog.clear();
        const host::LogLineSink before = host::SetLogLineSink(&ZimoBoardLogSink);
        EXPECT_FALSE(list->objectArray()) << text;
        const int result =
            ZimoApiDatastore::instance().registerWithMetadata(Record("org.halvorn.game", "ZimoA"));
        host::SetLogLineSink(before);
        EXPECT_EQ(result, 0);
        const auto records = Registered();
        ASSERT_EQ(records.size(), 1u) << text;
        EXPECT_EQ(records[0].scheme, "ZimoA");
        EXPECT_TRUE(ZimoBoardSaid("keyed archive refused")) << testing::PrintToString(gZimoBoardLog);
        EXPECT_TRUE(
            ZimoBoardSaid(board + ": its list, with the archives inside it, exceeds one read's budget"))
            << testing::PrintToString(gZimoBoardLog);
        EXPECT_TRUE(ZimoBoardSaid(board + ": its list could not be read and is replaced"))
            << testing::PrintToString(gZimoBoardLog);
    }
}

// The message on its pasteboard and the object archived inside it are one read: a message whose
// own text and whose object each stay within a read's budget but together exceed it is refused
// whole; with a smaller text it is read.
TEST_F(ZimoPasteboardTest, AMessageAndTheObjectInsideItShareOneBudget) {
    const testsupport::AddressSpaceBound bound(handplist::kReadGrowthBound);
    const std::string board = ZimoApiDatastore::kApiMessage;
    // The object: a list naming 64 KiB of text 384 times, 24 MiB.
    const std::string object = handplist::RepeatingArchive(std::string(64 << 10, 'o'), true, 384);
    const std::pair<size_t, bool> cases[] = {{size_t(10) << 20, false}, {size_t(1) << 20, true}};
    for (const auto& [padding, read] : cases) {
        handplist::List l;
        // $objects: "$null", the message, its record, the object's archive, the padding text.
        const size_t message = l.Fields({{"ApiVersion", l.Integer(1)},
                                         {"type", l.Integer(4)},
                                         {"object", l.Uid(3)},
                                         {"padding", l.Uid(4)},
                                         {"$class", l.Uid(2)}});
        const std::string bytes = handplist::KeyedArchive(
            l,
            {l.Ascii("$null"), message,
             handplist::ClassRecord(l, ZimoApiMessage::kClassName, {ZimoApiMessage::kClassName, "NSObject"}),
             l.Data(object), l.Ascii(std::string(padding, 'p'))},
            1);
        ASSERT_TRUE(host::ReadKeyedArchive(bytes));
        ASSERT_TRUE(host::SetPasteboardData(board, board, bytes));
        gZimoBoardLog.clear();
        const host::LogLineSink before = host::SetLogLineSink(&ZimoBoardLogSink);
        const auto back = ZimoApiDatastore::instance().getApiMessage();
        host::SetLogLineSink(before);
        EXPECT_EQ(back != nullptr, read) << padding;
        if (back) {
            EXPECT_EQ(back->type, 4u);
        }
        EXPECT_EQ(ZimoBoardSaid("keyed archive refused"), !read) << testing::PrintToString(gZimoBoardLog);
    }
}

// The pasteboards' names as the apps agree on them.
TEST_F(ZimoPasteboardTest, TheDatastoresPasteboardsHaveTheAgreedNames) {
    EXPECT_STREQ(ZimoApiDatastore::kRegisterAppPlugin, "com.corvane.mzimo.api.registerAppPlugin");
    EXPECT_STREQ(ZimoApiDatastore::kAdItems, "com.corvane.mzimo.api.aditems");
    EXPECT_STREQ(ZimoApiDatastore::kApiMessage, "com.corvane.mzimo.api.apiMessage");
    EXPECT_STREQ(ZimoApiDatastore::kApiLargeData, "com.corvane.mzimo.api.apiLargeData");
    EXPECT_STREQ(ZimoDataArray::kClassName, "ZimoDataArray");
    EXPECT_STREQ(ZimoPluginMetadata::kClassName, "ZimoPluginMetadata");
}

} // namespace ZimoPasteboardTestCases
