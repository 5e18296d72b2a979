/*
 * Checks how the two registry records, AppSettingItem and AppRegisterInfo, turn into keyed archive
 * values and back. The expected values are built by hand, key by key, so a wrong key cannot hide
 * behind an encode and decode that agree with each other. Each record then also goes through the
 * archive's bytes, and the last checks cover missing fields, fields of the wrong type and values
 * of another class.
 */
#include "OstrellRegistryRecords.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "HostKeyedArchive.h"

namespace OstrellRegistryRecordsTestCases {

namespace {

using host::ArchiveValue;
using namespace ostrell;

// An archived AppRegisterInfo as the app writes it, every field under its archive key.
ArchiveValue FullRegisterInfo() {
    // The class name and its parent list belong to the value, so encode() has to write both to
    // equal this one.
    ArchiveValue info = ArchiveValue::Object("AppRegisterInfo", {"NSObject"});
    // Several keys differ from the fields they fill: "appurl" goes to appInstallUrl, "description"
    // to appDescription and "apptypelist" to appTypeList. Each text is different, so two fields
    // read from each other's key would show.
    const std::pair<const char*, const char*> texts[] = {
        {"appName", "Runner"},
        {"appName4ZhTw", "跑者"},
        {"appName4EnUs", "Runner US"},
        {"appID", "ost1"},
        {"appIdentifier", "com.example.runner"},
        {"description", "d"},
        {"description4EnUs", "d-en"},
        {"description4ZhTw", "d-tw"},
        {"appurl", "https://i"},
        {"appiconurl", "https://c"},
        {"appwatermarkurl", "https://w"},
        {"apptypelist", "1,2"},
        {"appdevinfo", "dev"},
    };
    for (const auto& [key, text] : texts) {
        info.entries[key] = ArchiveValue::String(text);
    }
    info.entries["appInfoVer"] = ArchiveValue::Integer(3);
    // The three times lie one second apart for the same reason: a mix-up between them changes a
    // value.
    info.entries["lastUpdateInfoTime"] = ArchiveValue::Integer(1400000000);
    info.entries["lastUpdateWatermarkTime"] = ArchiveValue::Integer(1400000001);
    info.entries["lastUpdateIconTime"] = ArchiveValue::Integer(1400000002);
    // Negative, so that a flag that lost its sign on the way would be noticed.
    info.entries["appinfoflag"] = ArchiveValue::Integer(-5);
    info.entries["appupdateversion"] = ArchiveValue::Integer(7);
    for (const char* flag : {"needUpdateInfo", "needUpdateIcon", "needUpdateWaterMark", "added", "appcanshownew",
                             "isnewapp"}) {
        // True, because a new record holds false in fields such as isNewApp, and a flag that was
        // not read would otherwise look right.
        info.entries[flag] = ArchiveValue::Boolean(true);
    }
    return info;
}

} // namespace

TEST(OstrellRegistryRecords, NewRecordsHoldTheirDefaults) {
    const AppSettingItem item;
    EXPECT_EQ(item.appID, std::nullopt);
    EXPECT_EQ(item.flag, 0);
    EXPECT_FALSE(item.appAddedByUser);
    const AppRegisterInfo info;
    EXPECT_EQ(info.appInfoVer, 0);
    EXPECT_FALSE(info.isNewApp);
    EXPECT_EQ(info.appName, std::nullopt);
    // A text that is not set is printed as "(null)", so the description can be asked of an empty
    // record.
    EXPECT_EQ(info.description(), "{ name:(null) appid:(null)}");
}

TEST(OstrellRegistryRecords, ASettingItemIsArchivedUnderItsKeys) {
    AppSettingItem item;
    item.appID = "ost1";
    item.openID = "O";
    item.flag = -2;
    item.appAddedByUser = true;
    // Holds the four entries and no more, so the comparison also fails if encode() adds a key or
    // leaves one out.
    ArchiveValue expected = ArchiveValue::Object("AppSettingItem", {"NSObject"});
    expected.entries["appID"] = ArchiveValue::String("ost1");
    expected.entries["openID"] = ArchiveValue::String("O");
    expected.entries["flag"] = ArchiveValue::Integer(-2);
    expected.entries["appAddedByUser"] = ArchiveValue::Boolean(true);
    EXPECT_EQ(item.encode(), expected);
    // decode() gives an optional, and an empty one never equals a record, so this fails as well
    // when nothing was decoded.
    EXPECT_EQ(AppSettingItem::decode(expected), item);

    // Through the archive's bytes and back.
    const std::optional<std::string> bytes = host::WriteKeyedArchive(item.encode());
    // ASSERT rather than EXPECT, as the next step dereferences the optional.
    ASSERT_TRUE(bytes.has_value());
    const std::optional<ArchiveValue> read = host::ReadKeyedArchive(*bytes);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(AppSettingItem::decode(*read), item);
}

TEST(OstrellRegistryRecords, ARegisterInfoReadsEveryKeyAndKeepsDefaultsForWhatIsMissing) {
    // Decoded from the hand-built value, not from encode(), so reading is tested without relying
    // on writing. The result is kept for the round trip further down.
    const std::optional<AppRegisterInfo> info = AppRegisterInfo::decode(FullRegisterInfo());
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->appName, "Runner");
    EXPECT_EQ(info->appName4ZhTw, "跑者");
    EXPECT_EQ(info->appName4EnUs, "Runner US");
    EXPECT_EQ(info->appID, "ost1");
    EXPECT_EQ(info->appIdentifier, "com.example.runner");
    EXPECT_EQ(info->appDescription, "d");
    EXPECT_EQ(info->appDescription4EnUs, "d-en");
    EXPECT_EQ(info->appDescription4ZhTw, "d-tw");
    EXPECT_EQ(info->appInstallUrl, "https://i");
    EXPECT_EQ(info->appIconUrl, "https://c");
    EXPECT_EQ(info->appWatermarkUrl, "https://w");
    EXPECT_EQ(info->appTypeList, "1,2");
    EXPECT_EQ(info->appDevInfo, "dev");
    EXPECT_EQ(info->appInfoVer, 3);
    EXPECT_EQ(info->lastUpdateInfoTime, 1400000000);
    EXPECT_EQ(info->lastUpdateWatermarkTime, 1400000001);
    EXPECT_EQ(info->lastUpdateIconTime, 1400000002);
    EXPECT_EQ(info->appInfoFlag, -5);
    EXPECT_EQ(info->appUpdateVersion, 7);
    EXPECT_TRUE(info->needUpdateInfo && info->needUpdateIcon && info->needUpdateWatermark &&
                info->appAddedByUser && info->appCanShowNew && info->isNewApp);
    EXPECT_EQ(info->description(), "{ name:Runner appid:ost1}");
    // What it writes is what it read.
    EXPECT_EQ(info->encode(), FullRegisterInfo());
    const std::optional<std::string> bytes = host::WriteKeyedArchive(info->encode());
    ASSERT_TRUE(bytes.has_value());
    const std::optional<ArchiveValue> read = host::ReadKeyedArchive(*bytes);
    ASSERT_TRUE(read.has_value());
    // Two optionals are compared, and two empty ones would be equal; the ASSERT above on info
    // rules that out.
    EXPECT_EQ(AppRegisterInfo::decode(*read), info);

    // Missing fields and fields of another type keep their defaults; another class is no record.
    ArchiveValue sparse = ArchiveValue::Object("AppRegisterInfo", {"NSObject"});
    // An integer where a text belongs: appID must stay unset, not become "5", and the rest of the
    // record must still be read, as "added" shows.
    sparse.entries["appID"] = ArchiveValue::Integer(5);
    sparse.entries["added"] = ArchiveValue::Boolean(true);
    const std::optional<AppRegisterInfo> few = AppRegisterInfo::decode(sparse);
    ASSERT_TRUE(few.has_value());
    EXPECT_EQ(few->appID, std::nullopt);
    EXPECT_TRUE(few->appAddedByUser);
    EXPECT_EQ(few->appInfoVer, 0);
    // The class decides before any field is looked at: an object of the other record's class gives
    // none, and so does a plain string, even one whose text is the right class name.
    EXPECT_EQ(AppRegisterInfo::decode(ArchiveValue::Object("AppSettingItem")), std::nullopt);
    EXPECT_EQ(AppSettingItem::decode(ArchiveValue::String("AppSettingItem")), std::nullopt);
}

} // namespace OstrellRegistryRecordsTestCases
