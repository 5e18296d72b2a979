#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace HalvornGame {

class MountsModel;
class PetModel;
class PlayerModel;
class SerializableObject;
class ShopModel;

// The server configuration cache: owns the models of the six sets the server may change without
// an application update, keeps each set in a file of home + "/Library/Caches/NetConfig/" with the
// MD5 the server gave for it, and lists those MD5s in "MDCodeList_6.list", so that a request can
// name the copy it holds and be answered *unchanged*.
//
// A cache file is the model's content followed by the SHA-256 of that content: a file that is
// missing, cut or damaged is never read into a model, and its kind loses its MD5 so that the set
// is fetched whole. The files are always opened by their full path in the home folder: they share
// names with shipped tables, which must never be taken for them.
class NetConfigManager {
public:
    enum NetConfigType : uint32_t {
        ROLE_UPGRADE_INFO = 0,
        MOUNT_UPGRADE_INFO = 1,
        PET_INFO = 2,
        SHOP_INFO = 3,
        ROLE_UPGRADE_PARAMS = 4,
        MOUNT_UPGRADE_PARAMS = 5,
        NET_CONFIG_TYPE_COUNT = 6,
    };

    static constexpr const char* CachesFolder = "/Library/Caches/";
    static constexpr const char* ConfigDirectory = "NetConfig/";
    static constexpr const char* MD5CodeListFileName = "MDCodeList_6.list";
    static constexpr uint32_t kDigestSize = 32;
    // The largest cache file or list read; the sets are a few hundred records.
    static constexpr uint32_t kMaxFileBytes = 16u * 1024u * 1024u;

    // Creates the models and reads the list (Init).
    NetConfigManager();
    ~NetConfigManager();
    NetConfigManager(const NetConfigManager&) = delete;
    NetConfigManager& operator=(const NetConfigManager&) = delete;

    // Once: the folder, the models, the list, the version check and the check of every cache file.
    void Init();
    void InitModels();

    // The model of a kind (null for another number); kinds 4 and 5 belong to the models of 0 and 1.
    SerializableObject* GetConfigModel(uint32_t kind) const;
    // The stored MD5 of the kind; empty when none (or another number).
    std::string GetConfigMD5Str(uint32_t kind) const;
    // Starts a pass of the six requests.
    void ResetData();
    // The last page of a new set has arrived: its cache file and MD5 are stored.
    void HandleGetConfigSuccess(uint32_t kind, const std::string& md5);
    // The server says the set is unchanged: the model is read back from its cache file, and keeps
    // its content when that file cannot be used.
    void HandleNoNeedUpdateConfig(uint32_t kind);
    // The set could not be had; the kind keeps its MD5.
    void HandleGetConfigFail(uint32_t kind);

    // Writes the kind's model to its file; the MD5 is stored only when the whole file was written.
    bool SaveConfigData(uint32_t kind, const std::string& md5);
    // Reads the kind's model from its file; false, the model untouched and the MD5 forgotten, when
    // the file is missing, damaged or malformed.
    bool LoadConfigData(uint32_t kind);
    bool LoadConfigMD5Str();
    // Forgets every MD5 when the list was written under another resource version.
    void CheckFilesVersion();
    void ResetMD5Map();
    bool GenerateMD5CodeList();

    uint16_t GetDoneCount() const { return mDoneCount; }
    const std::string& GetCachedVersion() const { return mCachedVersion; }
    // The full path of a kind's cache file or of the list; empty without a home folder.
    std::string GetFilePath(uint32_t kind) const;
    std::string GetListPath() const;

    // "MDCodeList_6.list": u32 count, count {u32 kind, string md5}, string version; numbers
    // little-endian, a string a u32 byte count and the bytes.
    static std::string EncodeMD5CodeList(const std::map<uint32_t, std::string>& md5ByKind,
                                         const std::string& version);
    // Only kinds 0 to 5 are taken; false, with nothing taken, for anything but one whole list.
    static bool DecodeMD5CodeList(const std::string& bytes, std::map<uint32_t, std::string>& md5ByKind,
                                  std::string& version);
    // A cache file's bytes: the content and its SHA-256.
    static std::string SealCacheFile(const std::string& content);
    // The content of a cache file whose SHA-256 holds; false for anything shorter or damaged.
    static bool UnsealCacheFile(const std::string& bytes, std::string& content);

private:
    std::string PathOf(const char* name) const;
    // The content of the kind's file when it is whole.
    bool ReadCacheContent(uint32_t kind, std::string& content) const;
    void CountAnswer();
    bool IsKind(uint32_t kind) const { return kind < NET_CONFIG_TYPE_COUNT; }

    std::unique_ptr<PlayerModel> mPlayerModel;
    std::unique_ptr<MountsModel> mMountsModel;
    std::unique_ptr<PetModel> mPetModel;
    std::unique_ptr<ShopModel> mShopModel;
    // By kind; the last two point into the first two models.
    std::vector<SerializableObject*> mModels;
    std::map<uint32_t, std::string> mMD5ByKind;
    std::string mCachedVersion;
    std::vector<std::string> mFileNames;
    std::string mFolder; // home + caches + "NetConfig/", empty without a home folder
    bool mInitialized = false;
    uint16_t mExpectedCount = NET_CONFIG_TYPE_COUNT;
    uint16_t mDoneCount = 0;
};

} // namespace HalvornGame
