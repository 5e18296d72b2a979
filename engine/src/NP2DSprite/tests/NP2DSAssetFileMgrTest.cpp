#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSAssetFileMgr.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageFileMgr.h"
#include "NP2DSLib.h"
#include "NPConfig.h"
#include "NPXmlHelper.h"
#include "TestSupport.h"
#include "r3aFile.h"

namespace NP2DSAssetFileMgrTestCases {

namespace {

// Overrides each XML, binary and clone hook with an empty or succeeding body, so only the id and
// name held by the base class matter to a test.
class TestAsset : public NP2DSAsset {
public:
    TestAsset(uint32_t id, const std::string& name) : NP2DSAsset(id, name, nullptr) {}
    void LoadXml(TiXmlNode*) override {}
    void SaveXml(TiXmlNode*) const override {}
    bool LoadBin(NPStream*) override { return true; }
    bool SaveBin(NPStream*) const override { return true; }
    void Clone(const NP2DSAsset*) override {}
};

// A file kind that records what the registry asked of it.
struct LoadLog {
    std::vector<std::string> paths;
    // Read at the moment of each load, so a test can flip it between requests and affect files
    // created before or after.
    bool succeed = true;
};

// Stands in for a real asset file: no disk is touched, the outcome of a load comes from the log,
// and restores and the clone source are kept for the test to inspect. The log is borrowed and must
// outlive the file.
class TestFile : public NP2DSAssetFile {
public:
    TestFile(uint32_t id, const std::string& key, LoadLog* log) : NP2DSAssetFile(id, key), mLog(log) {}
    bool LoadXml(const std::string& path) override { return Load(path); }
    bool LoadBin(const std::string& path) override { return Load(path); }
    bool SaveXml(const std::string&) override { return true; }
    bool SaveBin(const std::string&) override { return true; }
    void Restore() override { ++restores; }
    void Clone(const NP2DSAssetFile* source) override { clonedFrom = source; }
    int restores = 0;
    const NP2DSAssetFile* clonedFrom = nullptr;

private:
    // Shared by the XML and binary loaders, so the log shows which one the registry wanted only
    // through the path, such as a trailing ".bin". The path is recorded before the result is
    // returned, so failed loads count as reads too.
    bool Load(const std::string& path) {
        mLog->paths.push_back(path);
        return mLog->succeed;
    }
    LoadLog* mLog;
};

// The caller owns the document. Elements taken from it are valid only while it lives, so each test
// keeps it in a local during the registry call.
std::unique_ptr<TiXmlDocument> Parse(const std::string& xml) {
    return NPXmlHelper::ParseDocument(xml.data(), xml.size());
}

// The second entry deliberately uses a different element name, and its file name differs in letter
// case from the first one's style. Guids 7 and 9 differ from the positions 0 and 1, so a mix-up of
// the two shows.
const char* kSpriteMeta = "<Sprite>"
                          "<Meta Guid=\"7\" Path=\"Sprite/UI/\" File=\"UI_01.npSprite\"/>"
                          "<Entry Guid=\"9\" Path=\"Sprite/UI/\" File=\"Ui_Icon.npSprite\"/>"
                          "</Sprite>";

class NP2DSRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The setting is a process-wide static, so it is saved here and put back in TearDown,
        // which runs even when an ASSERT ends a test early.
        mSavedBinary = NPConfig::mBinaryLoad;
        NPConfig::mBinaryLoad = false;
        mRegistry.SetFileFactory([this](uint32_t id, const std::string& key) {
            return std::unique_ptr<NP2DSAssetFile>(new TestFile(id, key, &mLog));
        });
        // The document is freed when SetUp returns, so later checks on paths and file names also
        // depend on the registry having its own copies.
        auto doc = Parse(kSpriteMeta);
        mRegistry.LoadMeta(doc->FirstChildElement("Sprite"));
    }
    void TearDown() override { NPConfig::mBinaryLoad = mSavedBinary; }

    // Declared before the registry so that it is destroyed after it: the files the registry owns
    // hold a pointer to this log.
    LoadLog mLog;
    NP2DSAssetFileMgr mRegistry;
    bool mSavedBinary = false;
};

} // namespace

TEST_F(NP2DSRegistryTest, MetaEntriesGetTheirPositionsAndLookupComparesTheJoinedKey) {
    ASSERT_EQ(mRegistry.GetFileCount(), 2u);
    EXPECT_EQ(mRegistry.GetFileInfo(1)->mGuid, 9u); // read under any element name
    EXPECT_EQ(mRegistry.GetFileID("Sprite/UI/", "Ui_Icon.npSprite", false), 1u);
    EXPECT_TRUE(mLog.paths.empty());
    // The split between path and file doesn't matter: "Sprite/" plus "UI/Ui_Icon.npSprite" joins
    // to the same key as the entry's "Sprite/UI/" plus "Ui_Icon.npSprite".
    EXPECT_EQ(mRegistry.GetFileID("Sprite/", "UI/Ui_Icon.npSprite", false), 1u);
    EXPECT_EQ(mRegistry.GetFileID("Sprite/UI/", "Missing.npSprite", true), NP2DSAssetFileMgr::kNone);

    // Two entries with one key: the first wins.
    mRegistry.AddFile(40, "Sprite/", "UI/UI_01.npSprite");
    EXPECT_EQ(mRegistry.GetFileID("Sprite/UI/", "UI_01.npSprite", false), 0u);
}

TEST_F(NP2DSRegistryTest, LookingUpALoadedFileAllocatesNothing) {
    // Keys longer than a short string's inline room, as real sprite paths are: a lookup that
    // joined them would allocate at every entry it passes.
    mRegistry.AddFile(41, "Sprite/Scene/Course/Forest/", "Forest_Background_Far.npSprite");
    mRegistry.AddFile(42, "Sprite/Scene/Course/Forest/", "Forest_Background_Near.npSprite");
    const std::string path = "Sprite/Scene/Course/";
    const std::string file = "Forest/Forest_Background_Near.npSprite";
    // Same length as the real name and different only in the last character, so neither a length
    // check nor an early mismatch can cut the comparison short.
    const std::string missing = "Forest/Forest_Background_Near.npSpritX";
    // The first request loads the file and may allocate, so it happens before the count is taken.
    // The fixture's two entries hold 0 and 1, which puts the added ones at 2 and 3.
    ASSERT_EQ(mRegistry.GetFileID(path, file, true), 3u);
    ASSERT_NE(mRegistry.GetLoadedFile(3), nullptr);

    // Both a hit and a miss fall inside the measured span; the miss has to pass all four entries.
    const uint64_t before = testsupport::ThreadAllocationCount();
    EXPECT_EQ(mRegistry.GetFileID(path, file, true), 3u);
    EXPECT_EQ(mRegistry.GetFileID(path, missing, true), NP2DSAssetFileMgr::kNone);
    EXPECT_EQ(testsupport::ThreadAllocationCount() - before, 0u);
}

TEST_F(NP2DSRegistryTest, FilesLoadOnFirstUseFromTheXmlOrTheBinaryTwin) {
    EXPECT_EQ(mRegistry.GetFileID("Sprite/UI/", "UI_01.npSprite", true), 0u);
    ASSERT_NE(mRegistry.GetLoadedFile(0), nullptr);
    EXPECT_EQ(mRegistry.GetLoadedFile(0)->GetID(), 0u);
    EXPECT_EQ(mRegistry.GetLoadedFile(0)->GetName(), "Sprite/UI/UI_01.npSprite");

    // Switched after file 0 was loaded from XML, so the next first use takes the binary path. The
    // log then holds one path of each form.
    NPConfig::mBinaryLoad = true;
    EXPECT_NE(mRegistry.GetAssetFile(1), nullptr);
    EXPECT_EQ(mLog.paths,
              (std::vector<std::string>{"Sprite/UI/UI_01.npSprite", "Sprite/UI/Ui_Icon.npSprite.bin"}));

    // A loaded file is handed out as it is; ResFile restores it first.
    auto* file = static_cast<TestFile*>(mRegistry.GetAssetFile(0));
    EXPECT_EQ(file->restores, 0);
    EXPECT_EQ(mRegistry.ResFile(0), file);
    EXPECT_EQ(file->restores, 1);
    EXPECT_EQ(mLog.paths.size(), 2u);

    // Drops the loaded files but keeps the list: the count stays 2, and the next request for file
    // 0 is the third read.
    mRegistry.DelFileAll();
    EXPECT_EQ(mRegistry.GetLoadedFile(0), nullptr);
    EXPECT_NE(mRegistry.GetAssetFile(0), nullptr);
    EXPECT_EQ(mLog.paths.size(), 3u);
    EXPECT_EQ(mRegistry.GetFileCount(), 2u);
}

TEST_F(NP2DSRegistryTest, AFileThatFailsToLoadIsReadOnceUntilItIsDroppedOrTheMetaReloads) {
    mLog.succeed = false;
    // The id is still returned when the load fails, so a valid id from GetFileID doesn't promise a
    // loaded file; callers must check the pointer.
    EXPECT_EQ(mRegistry.GetFileID("Sprite/UI/", "UI_01.npSprite", true), 0u);
    EXPECT_EQ(mRegistry.GetLoadedFile(0), nullptr);
    // Every later request, of every kind, answers from the remembered failure.
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(mRegistry.GetAssetFile(0), nullptr);
        EXPECT_EQ(mRegistry.ResFile(0), nullptr);
        EXPECT_EQ(mRegistry.GetFileID("Sprite/UI/", "UI_01.npSprite", true), 0u);
    }
    EXPECT_EQ(mLog.paths, std::vector<std::string>{"Sprite/UI/UI_01.npSprite"});
    EXPECT_EQ(mRegistry.GetAssetFile(17), nullptr); // outside the list

    // Dropping the file forgets the failure: the next request reads it again.
    mLog.succeed = true;
    mRegistry.DelFile(0);
    EXPECT_NE(mRegistry.GetAssetFile(0), nullptr);
    EXPECT_EQ(mLog.paths.size(), 2u);

    // So do dropping every file and a reload of the meta file (an update may have mended it).
    mLog.succeed = false;
    EXPECT_EQ(mRegistry.GetAssetFile(1), nullptr);
    // The repeated request adds no read: the log goes from 2 to 3 for the pair, not to 4.
    EXPECT_EQ(mRegistry.GetAssetFile(1), nullptr);
    EXPECT_EQ(mLog.paths.size(), 3u);
    mRegistry.DelFileAll();
    EXPECT_EQ(mRegistry.GetAssetFile(1), nullptr);
    EXPECT_EQ(mLog.paths.size(), 4u);
    auto doc = Parse(kSpriteMeta);
    // Both Guids are already listed, so this reload appends nothing; its effect here is to clear
    // the remembered failure of entry 1, which makes the fifth read possible.
    mRegistry.ReloadMeta(doc->FirstChildElement("Sprite"));
    mLog.succeed = true;
    EXPECT_NE(mRegistry.GetAssetFile(1), nullptr);
    EXPECT_EQ(mLog.paths.size(), 5u);
}

// Guid 7 is known, so its new file name is ignored; Guid 11 is new and lands at position 2. Guid 9
// is absent from the reloaded list yet keeps its place, so ids already handed out stay valid.
TEST_F(NP2DSRegistryTest, ReloadAppendsOnlyNewGuidsAndKeepsLoadedFiles) {
    NP2DSAssetFile* loaded = mRegistry.GetAssetFile(0);
    auto doc = Parse("<Sprite>"
                     "<Meta Guid=\"7\" Path=\"Sprite/UI/\" File=\"Renamed.npSprite\"/>"
                     "<Meta Guid=\"11\" Path=\"Sprite/\" File=\"New.npSprite\"/>"
                     "</Sprite>");
    mRegistry.ReloadMeta(doc->FirstChildElement("Sprite"));
    // A null section, as when the meta file lacks that element, leaves the list as it was.
    mRegistry.ReloadMeta(nullptr);
    ASSERT_EQ(mRegistry.GetFileCount(), 3u);
    EXPECT_EQ(mRegistry.GetFileInfo(0)->mFile, "UI_01.npSprite");
    EXPECT_EQ(mRegistry.GetLoadedFile(0), loaded);
    EXPECT_EQ(mRegistry.GetFileInfo(2)->mGuid, 11u);
    EXPECT_EQ(mRegistry.FindGuid(11), 2u);
    EXPECT_EQ(mRegistry.FindGuid(12345), NP2DSAssetFileMgr::kNone);
}

TEST_F(NP2DSRegistryTest, SaveMetaSkipsEntriesWithoutAPathOrFile) {
    mRegistry.AddFile(3, "", "");
    auto doc = NPXmlHelper::NewDocument();
    TiXmlElement* section = NPXmlHelper::ExportValue(doc.get(), "Sprite");
    mRegistry.SaveMeta(section);
    std::vector<std::string> files;
    for (TiXmlElement* e = section->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        // The second entry was read from an element called "Entry" but is written back as "Meta".
        EXPECT_STREQ(e->Name(), "Meta");
        files.push_back(e->Attribute("File"));
    }
    EXPECT_EQ(files, (std::vector<std::string>{"UI_01.npSprite", "Ui_Icon.npSprite"}));
    EXPECT_STREQ(section->FirstChildElement()->Attribute("Guid"), "7");
}

TEST_F(NP2DSRegistryTest, CloneAppendsALoadedBackupWithAGuidOfItsOwn) {
    // No file has been requested before this, so Clone has to work from an entry that is listed
    // but not loaded. The copy takes the next free position, 2.
    EXPECT_EQ(mRegistry.Clone("Sprite/UI/", "UI_01.npSprite"), 2u);
    const NP2DSAssetFileMgr::FileInfo* info = mRegistry.GetFileInfo(2);
    EXPECT_EQ(info->mPath, "Sprite/UI/");
    EXPECT_EQ(info->mFile, "UI_01.npSpriteBackup");
    auto* copy = static_cast<TestFile*>(mRegistry.GetLoadedFile(2));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->clonedFrom, mRegistry.GetLoadedFile(0));
    // References by Guid to the source keep resolving to the source.
    EXPECT_EQ(mRegistry.FindGuid(7), 0u);
    EXPECT_EQ(mRegistry.FindGuid(info->mGuid), 2u);
    EXPECT_EQ(mRegistry.Clone("Sprite/UI/", "Nothing.npSprite"), NP2DSAssetFileMgr::kNone);
}

TEST(NP2DSAssetFileTest, RegisteredAssetsAreFoundByIdAndNameAndBadIdsAreRefused) {
    // Capturing starts before the refusals so that the message naming the bad id can be checked.
    testsupport::LogCapture log;
    LoadLog loadLog;
    TestFile file(0, "f", &loadLog);
    EXPECT_TRUE(file.RegisterAsset(std::make_unique<TestAsset>(5, "walk")));
    EXPECT_TRUE(file.RegisterAsset(std::make_unique<TestAsset>(2, "walk")));
    // 1023 is the highest id accepted and 1024 the first refused, which pins the table's size at
    // 1024.
    EXPECT_TRUE(file.RegisterAsset(std::make_unique<TestAsset>(1023, "last")));
    // An id outside the table and a repeated id are refused without touching the table.
    EXPECT_FALSE(file.RegisterAsset(std::make_unique<TestAsset>(1024, "far")));
    EXPECT_FALSE(file.RegisterAsset(std::make_unique<TestAsset>(0xFFFFFFFFu, "none")));
    EXPECT_FALSE(file.RegisterAsset(std::make_unique<TestAsset>(5, "again")));
    EXPECT_TRUE(log.Contains("1024"));

    // Ids are listed in order of registration, not sorted.
    EXPECT_EQ(file.GetIDList(), (std::vector<uint32_t>{5, 2, 1023}));
    EXPECT_EQ(file.GetAssetID("walk"), 2u); // lowest id of that name
    EXPECT_EQ(file.GetAssetID("again"), NP2DSAssetFile::kNone);
    EXPECT_EQ(file.GetAsset(5)->GetName(), "walk");
    EXPECT_EQ(file.GetAsset(1024), nullptr);
    EXPECT_EQ(file.GetAsset(0xFFFFFFFFu), nullptr);
    EXPECT_TRUE(file.GetIDAllocator().IsTaken(5));
    EXPECT_TRUE(file.GetIDAllocator().IsTaken(1023));
    // Only registered ids are marked as taken; the gaps below 5 and 1023 stay free for the
    // allocator.
    EXPECT_FALSE(file.GetIDAllocator().IsTaken(0));
    EXPECT_FALSE(file.GetIDAllocator().IsTaken(4));
}

TEST(NP2DSLibTest, MetaFileFillsTheThreeRegistriesAndReloadAddsOnlyNewGuids) {
    testsupport::FileSandbox sandbox;
    const std::string saved = NPConfig::m2DSResourceMeta;
    NPConfig::m2DSResourceMeta = "Meta/";
    sandbox.Bundle().Write("Meta/2DSResource.meta",
                           "<Module><Meta Guid=\"1\" Path=\"Module/\" File=\"a.npModule\"/></Module>"
                           "<Sprite><Meta Guid=\"2\" Path=\"Sprite/\" File=\"b.npSprite\"/></Sprite>"
                           "<Action><Meta Guid=\"3\" Path=\"Action/\" File=\"c.npAction\"/></Action>"
                           "<Scene><Meta Guid=\"4\" Path=\"Scene/\" File=\"d.npScene\"/></Scene>");
    // The registries without the GL parts of the library.
    NP2DSImageFileMgr::Init();
    NP2DSFrameFileMgr::Init();
    NP2DSActorFileMgr::Init();
    // The registries must exist by now, since the call fills them through their static instances.
    // The Scene entry ends up in none of the three.
    NP2DSLib::Reload();
    EXPECT_EQ(NP2DSImageFileMgr::sInstance->GetFileID("Module/", "a.npModule", false), 0u);
    EXPECT_EQ(NP2DSFrameFileMgr::sInstance->GetFileInfo(0)->mGuid, 2u);
    EXPECT_EQ(NP2DSActorFileMgr::sInstance->GetFileInfo(0)->mFile, "c.npAction");
    EXPECT_EQ(NP2DSActorFileMgr::sInstance->GetFileCount(), 1u);
    // No animation file class is plugged in yet: its entries are listed but do not load.
    EXPECT_EQ(NP2DSActorFileMgr::sInstance->GetFile(0), nullptr);

    // Guid 1 comes back with another path and Guid 5 is new, so the count becomes 2 while entry 0
    // keeps "Module/". The Sprite and Action sections are gone, and the sprite registry still
    // keeps its entry.
    sandbox.Bundle().Write("Meta/2DSResource.meta",
                           "<Module><Meta Guid=\"1\" Path=\"Other/\" File=\"a.npModule\"/>"
                           "<Meta Guid=\"5\" Path=\"Module/\" File=\"e.npModule\"/></Module>");
    NP2DSLib::Reload();
    EXPECT_EQ(NP2DSImageFileMgr::sInstance->GetFileCount(), 2u);
    EXPECT_EQ(NP2DSImageFileMgr::sInstance->GetFileInfo(0)->mPath, "Module/");
    EXPECT_EQ(NP2DSImageFileMgr::sInstance->GetFileInfo(1)->mGuid, 5u);
    EXPECT_EQ(NP2DSFrameFileMgr::sInstance->GetFileCount(), 1u);

    NP2DSActorFileMgr::ShutDown();
    NP2DSFrameFileMgr::ShutDown();
    NP2DSImageFileMgr::ShutDown();
    // The checks above are EXPECTs, which carry on after a failure, so this restore is still
    // reached and later tests see the old setting.
    NPConfig::m2DSResourceMeta = saved;
}

// A list from the update folder that names no file at all would leave every page black: it is
// refused with the update folder's one line, and the shipped list serves.
TEST(NP2DSLibTest, AnUpdatedListNamingNoFileGivesWayToTheShippedOne) {
    testsupport::FileSandbox sandbox;
    const std::string saved = NPConfig::m2DSResourceMeta;
    NPConfig::m2DSResourceMeta = "Meta/";
    sandbox.Bundle().Write("Meta/2DSResource.meta", "<Module><Meta Guid=\"1\" Path=\"M/\" File=\"a.npModule\"/></Module>");
    // Well-formed sections with no entries in them: the file can be read, so it is the lack of any
    // listed file that gets it refused.
    sandbox.Home().Write("Library/Caches/Upgrade/Meta/2DSResource.meta",
                         "<?xml version=\"1.0\"?>\n<Module/>\n<Sprite></Sprite>\n<Action/>\n");
    sandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list", "Meta/2DSResource.meta\n");
    // The update list is written after the sandbox is set up, so it has to be read again before
    // the updated copy can be considered.
    r3aFileReloadUpdateList();
    NP2DSImageFileMgr::Init();
    testsupport::LogCapture log;
    NP2DSLib::Reload();
    // The one entry comes from the shipped copy; had the updated list been used, the count would
    // be 0.
    EXPECT_EQ(NP2DSImageFileMgr::sInstance->GetFileCount(), 1u);
    EXPECT_TRUE(log.Contains("the update folder's Meta/2DSResource.meta is refused (it lists no sprite file); the "
                             "shipped copy is read"));
    NP2DSImageFileMgr::ShutDown();
    NPConfig::m2DSResourceMeta = saved;
}

} // namespace NP2DSAssetFileMgrTestCases
