#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NP2DSAssetFile.h"
#include "NPConfig.h"
#include "NPObjectRef.h"
#include "NPXmlNode.h"

/// The registry of one kind of sprite file: the list of every file of the kind named by
/// "2DSResource.meta", each loaded on first use and kept until it is deleted. A file id is a
/// position in the list; entries are only ever appended, so an id names the same file for the
/// whole run. Main thread only.
class NP2DSAssetFileMgr : public NPObjectRef {
public:
    NP_DECLARE_RTTI

    static constexpr uint32_t kNone = NP2DSAssetFile::kNone;
    /// The name the meta file is read from, after the folder NPConfig::m2DSResourceMeta.
    static constexpr const char* kMetaFileName = NPConfig::kResourceMetaFileName;

    /// One registered file. Its key is mPath followed directly by mFile.
    struct FileInfo {
        uint32_t mGuid = 0;
        std::string mPath;                       // folder part, with its trailing separator
        std::string mFile;                       // file name with extension
        std::unique_ptr<NP2DSAssetFile> mLoaded; // null while not loaded
        bool mLoadFailed = false;                // the last load failed; not tried again until dropped

        std::string GetKey() const { return mPath + mFile; }
        /// Whether the key equals path + file, without joining either (lookups run mid-frame).
        bool KeyEquals(const std::string& path, const std::string& file) const;
    };

    /// Makes the empty file object of a kind (file id, registry key).
    using FileFactory = std::function<std::unique_ptr<NP2DSAssetFile>(uint32_t, const std::string&)>;

    NP2DSAssetFileMgr();
    /// Unloads every file (DelFileAll), then frees the list.
    ~NP2DSAssetFileMgr() override;
    NP2DSAssetFileMgr(const NP2DSAssetFileMgr&) = delete;
    NP2DSAssetFileMgr& operator=(const NP2DSAssetFileMgr&) = delete;

    /// Appends one entry per child element of section (any element name) from its attributes
    /// "Guid", "Path" and "File". Null (a missing section) does nothing; duplicates are kept.
    virtual void LoadMeta(TiXmlElement* section);
    /// As LoadMeta, but appends only entries whose Guid the list does not hold yet: positions and
    /// loaded files of existing entries are untouched. Files that failed to load get one more try,
    /// since the reload follows an update that may have replaced them.
    virtual void ReloadMeta(TiXmlElement* section);
    /// Appends one "Meta" child per entry whose path or file name is not empty.
    virtual void SaveMeta(TiXmlElement* element) const;
    /// Appends a loaded copy of the file (path, file): same path, file name followed by "Backup",
    /// and a Guid no other entry holds. Returns the new file id, kNone when the source is unknown or
    /// does not load.
    virtual uint32_t Clone(const std::string& path, const std::string& file);
    /// The empty file object of this kind; the base asks the factory (null without one).
    virtual std::unique_ptr<NP2DSAssetFile> NewFile(uint32_t fileID, const std::string& key);

    /// The file id of the first entry whose key equals path + file (only the joined key counts),
    /// or kNone. With load set, an unloaded entry is loaded first (unless it failed before); its id
    /// is returned whether the load worked or not.
    uint32_t GetFileID(const std::string& path, const std::string& file, bool load);
    /// The older form of a reference names the file by its "Path" and "File" attributes: when
    /// either is given, fileID becomes that file of mgr, loaded on the way (none without a
    /// manager). Answers whether either was given.
    static bool ImportLegacyFile(TiXmlElement* element, NP2DSAssetFileMgr* mgr, uint32_t& fileID);
    /// The loaded file of the entry, loading it when needed, or calling its Restore when it was
    /// loaded already. Null for an unknown id or a file that does not load: a failed file is read
    /// once, not at every request, until DelFile, DelFileAll or ReloadMeta forgets the failure.
    NP2DSAssetFile* ResFile(uint32_t fileID);
    /// The entry's file if loaded, else ResFile.
    NP2DSAssetFile* GetAssetFile(uint32_t fileID);
    /// The entry's file if loaded, else null; never loads.
    NP2DSAssetFile* GetLoadedFile(uint32_t fileID) const;
    /// Deletes the entry's loaded file; the entry stays, and a failed load is forgotten so that the
    /// next request reads the file again.
    void DelFile(uint32_t fileID);
    /// Unloads every entry and forgets failed loads; the list stays.
    void DelFileAll();

    /// Appends an entry (not loaded) and returns its file id.
    uint32_t AddFile(uint32_t guid, const std::string& path, const std::string& file);
    /// The position of the first entry holding guid, or kNone. Never loads.
    uint32_t FindGuid(uint32_t guid) const;
    /// The Guid of the entry at fileID, or kNone (0xFFFFFFFF) for an id outside the list.
    uint32_t GetGuid(uint32_t fileID) const;
    uint32_t GetFileCount() const { return static_cast<uint32_t>(mFiles.size()); }
    /// Null for an id outside the list.
    const FileInfo* GetFileInfo(uint32_t fileID) const;

    /// Replaces the factory that the base NewFile asks: kinds without a file class of their own
    /// yet (and tests) plug theirs in here.
    void SetFileFactory(FileFactory factory) { mFactory = std::move(factory); }

protected:
    /// Loads the entry: NewFile, then LoadBin(key + ".bin") with NPConfig::mBinaryLoad, else
    /// LoadXml(key); kept on success, deleted and marked failed on failure (the reader has logged
    /// why). Does nothing for an empty key or an entry marked failed.
    NP2DSAssetFile* LoadEntry(uint32_t fileID);

    std::vector<FileInfo> mFiles;
    FileFactory mFactory;
};
