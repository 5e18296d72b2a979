#include "ZimoPasteboard.h"
#include "ZimoApiDatastore.h"
#include "ZimoSdkTestScene.h"

#include <gtest/gtest.h>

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

} // namespace ZimoPasteboardTestCases
