// The server configuration cache: the MD5 list's bytes built by hand, a pass of six answers, the
// resource version, cache files that are missing, cut or damaged, and saves that fail half-way.

#include "NetConfigManager.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "NPBinaryStream.h"
#include "PkgCS.h"
#include "ResourceUpdateServiceCTS.h"
#include "ShopModel.h"
#include "TestSupport.h"

namespace NetConfigManagerTestCases {

namespace {

using HalvornGame::NetConfigManager;
using HalvornGame::ShopModel;

// Two digits make a byte, so "312E" becomes "1.". The second digit is looked at only when the
// first is not the terminator, which keeps the loop inside the text; an odd last digit is ignored.
std::string Hex(const char* digits) {
    std::string bytes;
    for (size_t i = 0; digits[i] != '\0' && digits[i + 1] != '\0'; i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(std::string(digits + i, 2), nullptr, 16)));
    }
    return bytes;
}

// The letters come in both cases, so a change of case on the way through the list would show. The
// 32 characters give the length 0x20 in the expected bytes.
const char* const kMD5 = "0123456789abcdef0123456789ABCDEF";

// SixMD5("old") gives "old0" to "old5". The short marks name both the pass and the kind, so a
// wrong value in a failed check tells where it came from.
std::map<uint32_t, std::string> SixMD5(const std::string& prefix) {
    std::map<uint32_t, std::string> md5;
    for (uint32_t kind = 0; kind < 6; ++kind) {
        md5[kind] = prefix + std::to_string(kind);
    }
    return md5;
}

// A file that cannot be opened reads as an empty string and not as an error, so a caller that
// relies on the content has to check its size.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are on file before
    // a manager is created to read them.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// snprintf cuts a long name to the field and terminates it. The first value follows from the id,
// for example 107 for item 7.
PkgCS::ItemInfo Item(uint32_t id, const char* name) {
    PkgCS::ItemInfo item{};
    item.itemId = id;
    snprintf(item.text1, sizeof(item.text1), "%s", name);
    item.value1 = 100 + id;
    return item;
}

TEST(NetConfigManagerList, EncodesTheHandBuiltBytes) {
    struct Case {
        const char* name;
        std::map<uint32_t, std::string> md5;
        std::string expected;
    };
    // {kind, empty MD5} for kinds 0 to 5.
    const std::string sixEmpty = "00000000"
                                 "00000000"
                                 "01000000"
                                 "00000000"
                                 "02000000"
                                 "00000000"
                                 "03000000"
                                 "00000000"
                                 "04000000"
                                 "00000000"
                                 "05000000"
                                 "00000000";
    const std::string version = "07000000"
                                "312E302E302E30";
    std::map<uint32_t, std::string> empty = {{0, ""}, {1, ""}, {2, ""}, {3, ""}, {4, ""}, {5, ""}};
    std::map<uint32_t, std::string> shop = empty;
    shop[3] = kMD5;
    const Case cases[] = {
        {"six empty", empty, Hex(("06000000" + sixEmpty + version).c_str())},
        {"kind 3 with an MD5", shop,
         Hex(("06000000"
              "00000000"
              "00000000"
              "01000000"
              "00000000"
              "02000000"
              "00000000"
              "03000000"
              "20000000"
              "30313233343536373839616263646566"
              "30313233343536373839414243444546"
              "04000000"
              "00000000"
              "05000000"
              "00000000" +
              version)
                 .c_str())},
    };
    for (const Case& c : cases) {
        const std::string bytes = NetConfigManager::EncodeMD5CodeList(c.md5, "1.0.0.0");
        EXPECT_EQ(bytes, c.expected) << c.name;
        std::map<uint32_t, std::string> md5;
        std::string read;
        // Decoding starts from the hand-built bytes and not from the encoder's output, so a
        // mistake made alike in both directions cannot cancel itself out.
        ASSERT_TRUE(NetConfigManager::DecodeMD5CodeList(c.expected, md5, read)) << c.name;
        EXPECT_EQ(md5, c.md5) << c.name;
        EXPECT_EQ(read, "1.0.0.0") << c.name;
    }
    // The sizes follow from the layout: 4 for the count, 6 * 8 for the empty entries and 4 + 7 for
    // the version make 63. An MD5 of 32 characters brings that to 95.
    EXPECT_EQ(cases[0].expected.size(), 63u);
    EXPECT_EQ(cases[1].expected.size(), 95u);
}

// Anything but one whole list is refused and changes nothing.
TEST(NetConfigManagerList, RefusesListsThatAreNotWhole) {
    // A list with one entry is 4 + 8 + 32 + 4 + 7 = 55 bytes long. Cutting it at 20 leaves the
    // first 12 bytes and 8 of the 32 MD5 characters.
    const std::string good = NetConfigManager::EncodeMD5CodeList({{3, kMD5}}, "1.0.0.0");
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut in the version", good.substr(0, good.size() - 1)},
        {"cut in an MD5", good.substr(0, 20)},
        {"a byte too many", good + "x"},
        {"a count beyond the bytes", Hex("FFFFFFFF") + good.substr(4)},
        {"an MD5 longer than the file", Hex("01000000"
                                            "03000000"
                                            "FFFFFF7F")},
    };
    for (const auto& c : cases) {
        // The outputs hold marks beforehand, so a decoder that filled them in before reaching the
        // damaged place would be caught.
        std::map<uint32_t, std::string> md5 = {{1, "kept"}};
        std::string version = "kept";
        EXPECT_FALSE(NetConfigManager::DecodeMD5CodeList(c.bytes, md5, version)) << c.name;
        EXPECT_EQ(md5.at(1), "kept") << c.name;
        EXPECT_EQ(version, "kept") << c.name;
    }
}

// The shop's cache content: the item table only, texts as a length and their bytes.
TEST(NetConfigManagerModels, TheShopContentHasTheHandBuiltForm) {
    // The item's id is written twice, first as the map key and then as part of the record. Texts
    // carry no terminator, and an empty one is just the length 0.
    const std::string bytes = Hex("01000000" // one item
                                  "07000000"
                                  "07000000" // key, id
                                  "02000000"
                                  "6162"     // name "ab"
                                  "00000000" // no description
                                  "01000000"
                                  "02000000"
                                  "03000000"
                                  "04000000");
    ShopModel written;
    PkgCS::ItemInfo item{};
    item.itemId = 7;
    snprintf(item.text1, sizeof(item.text1), "ab");
    item.value1 = 1;
    item.value2 = 2;
    item.value3 = 3;
    item.value4 = 4;
    written.InsertItem(item);
    NPBinaryStream out(256);
    ASSERT_TRUE(written.DoSerialization(&out, false));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetData()), out.GetPosition()), bytes);

    ShopModel read;
    // Another item is held before the read, so a count of 1 afterwards proves that the stream
    // replaced the items and was not merged into them.
    read.InsertItem(Item(9, "other"));
    std::string copy = bytes;
    NPBinaryStream in(static_cast<uint32_t>(copy.size()), copy.data());
    ASSERT_TRUE(read.DoSerialization(&in, true));
    EXPECT_EQ(read.GetItemCount(), 1u);
    ASSERT_NE(read.GetItemInfo(7), nullptr);
    EXPECT_STREQ(read.GetItemInfo(7)->text1, "ab");
    EXPECT_EQ(read.GetItemInfo(7)->value4, 4u);
}

// Each test gets its own file sandbox and so starts without a cache. What one manager saves stays
// in that sandbox, and a later manager in the same test finds it as the next start of the game
// would.
class NetConfigManagerTest : public ::testing::Test {
protected:
    std::string Folder() const { return files.Home().Path() + "/Library/Caches/NetConfig/"; }
    std::string CurrentVersion() const {
        return client_update_protocpl_old::ResourceUpdateServiceCTS::GetInstance()->GetCurrentVersion();
    }

    // A finished pass in which every kind answered with data, the shop holding one item.
    void CompleteFirstPass() {
        NetConfigManager manager;
        auto* shop = dynamic_cast<ShopModel*>(manager.GetConfigModel(NetConfigManager::SHOP_INFO));
        ASSERT_NE(shop, nullptr);
        // The item has to be in the model before the answers arrive, because the success for the
        // shop's kind is what writes the model's content to its file. The sixth success then
        // writes the list, and the files outlast this manager.
        shop->InsertItem(Item(7, "cached"));
        manager.ResetData();
        for (const auto& [kind, md5] : SixMD5("old")) {
            manager.HandleGetConfigSuccess(kind, md5);
        }
    }

    testsupport::FileSandbox files;
};

TEST_F(NetConfigManagerTest, FirstStartAsksForEverySetAndListsAllSixAfterTheSixthAnswer) {
    NetConfigManager manager;
    for (uint32_t kind = 0; kind < 6; ++kind) {
        EXPECT_EQ(manager.GetConfigMD5Str(kind), "") << kind;
        ASSERT_NE(manager.GetConfigModel(kind), nullptr) << kind;
    }
    // Kinds run from 0 to 5, so 6 is the first one without a model.
    EXPECT_EQ(manager.GetConfigModel(6), nullptr);
    manager.ResetData();
    const std::map<uint32_t, std::string> md5 = SixMD5(kMD5);
    for (uint32_t kind = 0; kind < 6; ++kind) {
        // The check comes before each answer, so it covers zero to five answers. A list that
        // appeared early would name sets that have not been answered yet.
        EXPECT_FALSE(access(manager.GetListPath().c_str(), F_OK) == 0)
            << "written after " << kind << " answers";
        manager.HandleGetConfigSuccess(kind, md5.at(kind));
    }
    EXPECT_EQ(ReadFile(Folder() + "MDCodeList_6.list"),
              NetConfigManager::EncodeMD5CodeList(md5, CurrentVersion()));
    for (const char* name : {"PlayerUpgradeInfo.bin", "MountsUpgradeInfo.bin", "PetInfo.bin",
                             "ShopLocalInfo.bin", "PlayerUpgradeParams.bin", "MountsUpgradeParams.bin"}) {
        std::string content;
        // Unsealing succeeds only for a file whose digest fits its content, so this also catches
        // files that exist but are incomplete.
        EXPECT_TRUE(NetConfigManager::UnsealCacheFile(ReadFile(Folder() + name), content)) << name;
    }
    // The next start names the stored copies.
    NetConfigManager next;
    for (uint32_t kind = 0; kind < 6; ++kind) {
        EXPECT_EQ(next.GetConfigMD5Str(kind), md5.at(kind)) << kind;
    }
}

TEST_F(NetConfigManagerTest, AFailedKindStillWritesTheListOnceAndKeepsItsMD5) {
    CompleteFirstPass();
    testsupport::LogCapture log;
    // This manager starts from the list of the first pass, which is where the MD5s "old2" and
    // "old4" come from.
    NetConfigManager manager;
    manager.ResetData();
    const std::map<uint32_t, std::string> fresh = SixMD5("new");
    // All three kinds of answer are mixed in one pass, and each must count towards the six. If a
    // failure or an unchanged answer did not, the list would never be written.
    for (uint32_t kind = 0; kind < 6; ++kind) {
        if (kind == NetConfigManager::PET_INFO) {
            manager.HandleGetConfigFail(kind);
        } else if (kind == NetConfigManager::ROLE_UPGRADE_PARAMS) {
            manager.HandleNoNeedUpdateConfig(kind);
        } else {
            manager.HandleGetConfigSuccess(kind, fresh.at(kind));
        }
    }
    // The result is new0, new1, old2, new3, old4, new5: the failed kind and the unchanged one keep
    // what the previous list named.
    std::map<uint32_t, std::string> expected = fresh;
    expected[NetConfigManager::PET_INFO] = "old2";
    expected[NetConfigManager::ROLE_UPGRADE_PARAMS] = "old4";
    EXPECT_EQ(ReadFile(manager.GetListPath()),
              NetConfigManager::EncodeMD5CodeList(expected, CurrentVersion()));
    // The log is counted because the file's content cannot show whether it was written once or
    // several times.
    size_t writes = 0;
    for (const std::string& line : log.Lines()) {
        writes += line.find("saved the checksums of the configuration sets") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(writes, 1u);
}

TEST_F(NetConfigManagerTest, ANewResourceVersionForgetsEveryMD5) {
    CompleteFirstPass();
    const std::string listed = ReadFile(Folder() + "MDCodeList_6.list");
    const struct {
        const char* name;
        std::string version;
        bool kept;
    } cases[] = {{"same version", CurrentVersion(), true},
                 {"other version", "0.0.0.1", false},
                 {"no version", "", false}};
    for (const auto& c : cases) {
        // Only the version differs between the rounds. The cache files of the first pass stay
        // whole, so a lost MD5 can come only from the version check.
        WriteFile(Folder() + "MDCodeList_6.list",
                  NetConfigManager::EncodeMD5CodeList(SixMD5("old"), c.version));
        NetConfigManager manager;
        for (uint32_t kind = 0; kind < 6; ++kind) {
            EXPECT_EQ(manager.GetConfigMD5Str(kind), c.kept ? "old" + std::to_string(kind) : "")
                << c.name << kind;
        }
    }
}

// The file of a kind is cut, flipped or gone: the kind asks for everything, and should the server
// still answer unchanged the model keeps what it holds. The other kinds are untouched.
TEST_F(NetConfigManagerTest, ADamagedCacheFileClearsItsMD5AndUnchangedKeepsTheModel) {
    CompleteFirstPass();
    const std::string path = Folder() + "ShopLocalInfo.bin";
    const std::string whole = ReadFile(path);
    // The damaged copies below rely on the length: byte 5 must exist, and a cut at 31 must really
    // shorten the file.
    ASSERT_GT(whole.size(), 40u);
    std::string flipped = whole;
    // One flipped bit is enough. Byte 5 lies in the content and the last byte in the digest behind
    // it, so both sides of the comparison are damaged once.
    flipped[5] ^= 0x01;
    std::string flippedDigest = whole;
    flippedDigest.back() ^= 0x80;
    const struct {
        const char* name;
        std::string bytes; // empty: the file is deleted
    } cases[] = {
        {"content flipped", flipped},
        {"digest flipped", flippedDigest},
        {"cut", whole.substr(0, whole.size() - 1)},
        {"shorter than a digest", whole.substr(0, 31)},
        {"deleted", ""},
    };
    for (const auto& c : cases) {
        if (c.bytes.empty()) {
            std::remove(path.c_str());
        } else {
            WriteFile(path, c.bytes);
        }
        // The manager is created after the damage because it checks the files against the list
        // when it starts. Only the shop's MD5 may be cleared; the one for PET_INFO shows that the
        // others are kept.
        NetConfigManager manager;
        EXPECT_EQ(manager.GetConfigMD5Str(NetConfigManager::SHOP_INFO), "") << c.name;
        EXPECT_EQ(manager.GetConfigMD5Str(NetConfigManager::PET_INFO), "old2") << c.name;
        auto* shop = dynamic_cast<ShopModel*>(manager.GetConfigModel(NetConfigManager::SHOP_INFO));
        // Item 9 exists only in the live model and item 7 only in the cache file, so the two ids
        // tell which content the model ends up with.
        shop->InsertItem(Item(9, "live"));
        manager.HandleNoNeedUpdateConfig(NetConfigManager::SHOP_INFO);
        ASSERT_NE(shop->GetItemInfo(9), nullptr) << c.name;
        EXPECT_STREQ(shop->GetItemInfo(9)->text1, "live") << c.name;
        EXPECT_EQ(shop->GetItemInfo(7), nullptr) << c.name;
        // The whole file is put back so that each case damages only one thing, and so that the
        // check after the loop finds it intact.
        WriteFile(path, whole);
    }
    // The whole file is read back on unchanged, in place of what the model held.
    NetConfigManager manager;
    EXPECT_EQ(manager.GetConfigMD5Str(NetConfigManager::SHOP_INFO), "old3");
    auto* shop = dynamic_cast<ShopModel*>(manager.GetConfigModel(NetConfigManager::SHOP_INFO));
    shop->InsertItem(Item(9, "live"));
    manager.HandleNoNeedUpdateConfig(NetConfigManager::SHOP_INFO);
    // Item 9 vanishes because loading the cache replaces the model's items and does not add to
    // them.
    EXPECT_EQ(shop->GetItemInfo(9), nullptr);
    ASSERT_NE(shop->GetItemInfo(7), nullptr);
    EXPECT_STREQ(shop->GetItemInfo(7)->text1, "cached");
}

// A shipped table or a downloaded one of the same name is never taken for the cache.
TEST_F(NetConfigManagerTest, NeverReadsATableOfTheSameNameOutsideItsFolder) {
    CompleteFirstPass();
    const std::string cached = ReadFile(Folder() + "ShopLocalInfo.bin");
    std::remove((Folder() + "ShopLocalInfo.bin").c_str());
    // The copies are byte for byte the valid cache file and would pass the digest check, so only
    // the place the manager looks in can make the load fail.
    files.Bundle().Write("ShopLocalInfo.bin", cached);
    files.Home().Write("Library/Caches/ShopLocalInfo.bin", cached);
    files.Home().Write("Library/Caches/Upgrade/ShopLocalInfo.bin", cached);
    NetConfigManager manager;
    EXPECT_FALSE(manager.LoadConfigData(NetConfigManager::SHOP_INFO));
    auto* shop = dynamic_cast<ShopModel*>(manager.GetConfigModel(NetConfigManager::SHOP_INFO));
    EXPECT_EQ(shop->GetItemInfo(7), nullptr);
}

// A write cut short (here: the file size limit) leaves the previous file whole, and the kind
// without an MD5 that names content it does not have; a failed list forgets every MD5.
TEST_F(NetConfigManagerTest, ASaveThatFailsHalfWayLeavesThePreviousFileWhole) {
    CompleteFirstPass();
    NetConfigManager manager;
    auto* shop = dynamic_cast<ShopModel*>(manager.GetConfigModel(NetConfigManager::SHOP_INFO));
    // The 45 items take at least 32 bytes each for their numbers and text lengths, 1440 in all, so
    // the write is certain to run into the limit of 40 bytes.
    for (uint32_t id = 100; id < 145; ++id) {
        shop->InsertItem(Item(id, "a long enough name to pass the limit"));
    }
    const std::string shopPath = Folder() + "ShopLocalInfo.bin";
    const std::string listPath = manager.GetListPath();
    // Both files are read while the limit is still off, to be compared byte for byte at the end.
    const std::string oldShop = ReadFile(shopPath);
    const std::string oldList = ReadFile(listPath);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process can raise the soft one
    // again without special rights.
    small.rlim_cur = 40;
    // The default action of SIGXFSZ ends the process. Ignored, the signal lets the write return an
    // error instead, so it must be set before the limit takes effect.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit holds for the whole process, including any report the test program writes. The
    // results are therefore only collected here and checked after the limit is lifted, as a failed
    // ASSERT in between would return with it still in place.
    const bool shopSaved = manager.SaveConfigData(NetConfigManager::SHOP_INFO, "new3");
    // Both MD5s are read before the list is generated, because the failing list clears them all
    // and "old2" could no longer be seen.
    const std::string shopMD5 = manager.GetConfigMD5Str(NetConfigManager::SHOP_INFO);
    const std::string petMD5 = manager.GetConfigMD5Str(NetConfigManager::PET_INFO);
    // The counts, kinds and lengths of six entries alone take 4 + 6 * 8 = 52 bytes, so the list
    // cannot fit within 40 either.
    const bool listSaved = manager.GenerateMD5CodeList();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(shopSaved);
    // Neither "new3" nor the earlier "old3" may remain: the file does not hold the new content,
    // and with no MD5 the kind asks for its full data again.
    EXPECT_EQ(shopMD5, "");
    EXPECT_EQ(petMD5, "old2");
    EXPECT_FALSE(listSaved);
    // Equal bytes show that the old file was neither emptied nor partly overwritten by the failed
    // save.
    EXPECT_EQ(ReadFile(shopPath), oldShop);
    EXPECT_EQ(ReadFile(listPath), oldList);
    for (uint32_t kind = 0; kind < 6; ++kind) {
        EXPECT_EQ(manager.GetConfigMD5Str(kind), "") << kind;
    }
    // The version is forgotten together with the MD5s, so the manager keeps no part of a list that
    // it could not store.
    EXPECT_EQ(manager.GetCachedVersion(), "");
}

} // namespace

} // namespace NetConfigManagerTestCases
