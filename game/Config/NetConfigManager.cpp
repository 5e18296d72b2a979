/*
 * Keeps the configuration models, a cache file for each and a list of the MD5s that name the
 * files' content. Init builds the models, reads the list and drops the MD5s that the client
 * version or the files do not bear out. The answers for the sets then save a model to its file,
 * load it from there or are merely counted, and the last one expected writes the list. An empty
 * MD5 marks a set to be fetched whole, and a failed save or load falls back to it. The kind
 * indexes models, file names and MD5s alike, so their orders must agree.
 */
#include "NetConfigManager.h"

#include <openssl/evp.h>

#include <cstring>

#include "GameStrDef.h"
#include "MountsModel.h"
#include "NPBinaryStream.h"
#include "PetModel.h"
#include "PlayerModel.h"
#include "RecordStream.h"
#include "ResourceUpdateServiceCTS.h"
#include "SerializableObject.h"
#include "ShopModel.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// A model is written into a block that doubles until it fits, up to the largest file read back.
constexpr uint32_t kFirstContentBytes = 20480;
// An MD5 from the list longer than this is not one the server gave.
constexpr uint32_t kMaxMD5Bytes = 256;

// Gives the 32 raw digest bytes, not hex text, or an empty string when hashing fails.
// UnsealCacheFile tests the length for that case.
std::string Sha256(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1 ||
        size != NetConfigManager::kDigestSize) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(digest), size);
}

} // namespace

NetConfigManager::NetConfigManager() {
    Init();
}

NetConfigManager::~NetConfigManager() = default;

void NetConfigManager::Init() {
    if (mInitialized) {
        return;
    }
    char folder[512];
    // When either step fails mFolder stays empty and PathOf gives empty paths, but the models
    // below are still built from their own tables.
    if (r3aGetAppDirectory(CachesFolder, ConfigDirectory, folder, sizeof(folder)) == 0 &&
        r3aCreateDirectories(folder) == 0) {
        mFolder = folder;
    } else {
        r3aLog("NetConfigManager: no folder for the configuration cache; nothing is cached");
    }
    InitModels();
    // Same order as mModels in InitModels: a kind's file must hold that kind's model.
    mFileNames = {GameStrDef::ROLE_UPGRADE_INFO,
                  GameStrDef::MOUNT_UPGRADE_INFO,
                  GameStrDef::PET_INFO,
                  GameStrDef::SHOP_LOCAL_INFO,
                  GameStrDef::BINFILENAME_PLAYER_UPGRADE_PARAMS,
                  GameStrDef::BINFILENAME_MOUNTS_UPGRADE_PARAMS};
    // Also creates an entry for each kind, so the saved list names them all, even those with an
    // empty MD5.
    ResetMD5Map();
    if (LoadConfigMD5Str()) {
        // Done before the files are looked at: a list from another client version loses its MD5s
        // here, and the loop below then reads no file.
        CheckFilesVersion();
    }
    // An MD5 names the content of its file: without that file whole, the server must send it all.
    for (uint32_t kind = 0; kind < NET_CONFIG_TYPE_COUNT; ++kind) {
        std::string content;
        if (!mMD5ByKind[kind].empty() && !ReadCacheContent(kind, content)) {
            r3aLog("NetConfigManager: %s is missing or damaged; its set is fetched whole",
                   mFileNames[kind].c_str());
            mMD5ByKind[kind].clear();
        }
    }
    mExpectedCount = NET_CONFIG_TYPE_COUNT;
    mDoneCount = 0;
    mInitialized = true;
}

void NetConfigManager::InitModels() {
    mPlayerModel = std::make_unique<PlayerModel>();
    mMountsModel = std::make_unique<MountsModel>();
    mPetModel = std::make_unique<PetModel>();
    mShopModel = std::make_unique<ShopModel>();
    // The last two models are owned by the player and mounts models, not by this class. The mounts
    // one is destroyed by MountsModel's Finalize or a repeated Init, and the pointer kept here
    // would then dangle.
    mModels = {mPlayerModel.get(),
               mMountsModel.get(),
               mPetModel.get(),
               mShopModel.get(),
               mPlayerModel->GetRoleUpdateParam(),
               mMountsModel->GetMountsUpdateParam()};
}

SerializableObject* NetConfigManager::GetConfigModel(uint32_t kind) const {
    return kind < mModels.size() ? mModels[kind] : nullptr;
}

std::string NetConfigManager::GetConfigMD5Str(uint32_t kind) const {
    auto it = mMD5ByKind.find(kind);
    return it != mMD5ByKind.end() ? it->second : std::string();
}

// Starts the next round of answers. Without it the count runs on past the expected number and the
// list is not written again.
void NetConfigManager::ResetData() {
    mDoneCount = 0;
}

void NetConfigManager::CountAnswer() {
    ++mDoneCount;
    // Equality, not "at least", so only the answer that completes the round writes the list.
    if (mDoneCount == mExpectedCount) {
        GenerateMD5CodeList();
    }
}

void NetConfigManager::HandleGetConfigSuccess(uint32_t kind, const std::string& md5) {
    if (!IsKind(kind)) {
        return;
    }
    // What gets saved is the model's present content, so the server's records must be in the model
    // before this call. A failed save still counts as an answer, or the round would not complete.
    SaveConfigData(kind, md5);
    CountAnswer();
}

void NetConfigManager::HandleNoNeedUpdateConfig(uint32_t kind) {
    if (!IsKind(kind)) {
        return;
    }
    LoadConfigData(kind);
    r3aLog("HandleNoNeedUpdateConfig  configType = %d", static_cast<int>(kind));
    CountAnswer();
}

void NetConfigManager::HandleGetConfigFail(uint32_t kind) {
    if (!IsKind(kind)) {
        return;
    }
    // The file and its MD5 are left alone and still belong together; counting the failure lets the
    // list be written for the other sets.
    CountAnswer();
}

bool NetConfigManager::SaveConfigData(uint32_t kind, const std::string& md5) {
    SerializableObject* model = GetConfigModel(kind);
    if (model == nullptr) {
        return false;
    }
    std::string content;
    // Tries 20480, 40960, 81920 bytes and so on, each time in a new block, since a failed attempt
    // may have left part of the model in the old one. The limit leaves room for the digest, so the
    // sealed file is not too large to be read back.
    for (uint32_t size = kFirstContentBytes; size <= kMaxFileBytes - kDigestSize; size *= 2) {
        NPBinaryStream stream(size);
        if (model->DoSerialization(&stream, false)) {
            // Only the bytes written are taken, not the whole block.
            content.assign(reinterpret_cast<const char*>(stream.GetData()), stream.GetPosition());
            break;
        }
    }
    // Content is still empty when no block was large enough. The MD5 is set only after the file is
    // written, because it tells the server that this content is already here.
    if (!content.empty() && r3a::WriteWholeFile(GetFilePath(kind), SealCacheFile(content))) {
        mMD5ByKind[kind] = md5;
        return true;
    }
    r3aLog("NetConfigManager: %s could not be saved; its set is fetched whole next time",
           mFileNames[kind].c_str());
    // The earlier MD5 must go as well: the file can no longer be relied on to hold the content it
    // named.
    mMD5ByKind[kind].clear();
    return false;
}

bool NetConfigManager::LoadConfigData(uint32_t kind) {
    SerializableObject* model = GetConfigModel(kind);
    if (model == nullptr) {
        return false;
    }
    std::string content;
    bool ok = ReadCacheContent(kind, content);
    if (ok) {
        NPBinaryStream stream(static_cast<uint32_t>(content.size()), content.data());
        // A matching digest only shows that the bytes are those once written. The model can still
        // refuse them, and that is treated like a damaged file.
        ok = model->DoSerialization(&stream, true);
    }
    if (!ok) {
        r3aLog("NetConfigManager: %s is missing or damaged; the set keeps its content and is fetched whole "
               "next time",
               mFileNames[kind].c_str());
        mMD5ByKind[kind].clear();
    }
    return ok;
}

bool NetConfigManager::LoadConfigMD5Str() {
    std::string bytes;
    if (!r3a::ReadWholeFile(GetListPath(), nullptr, bytes, kMaxFileBytes)) {
        return false;
    }
    std::map<uint32_t, std::string> md5ByKind;
    std::string version;
    if (!DecodeMD5CodeList(bytes, md5ByKind, version)) {
        r3aLog("NetConfigManager: %s is damaged; every set is fetched whole", MD5CodeListFileName);
        return false;
    }
    // Kinds the list does not name are left with an empty MD5 by this reset.
    ResetMD5Map();
    for (const auto& [kind, md5] : md5ByKind) {
        mMD5ByKind[kind] = md5;
    }
    mCachedVersion = version;
    return true;
}

void NetConfigManager::CheckFilesVersion() {
    const std::string current =
        client_update_protocpl_old::ResourceUpdateServiceCTS::GetInstance()->GetCurrentVersion();
    // An empty cached version counts as a mismatch even when the current one is empty too.
    if (mCachedVersion.empty() || mCachedVersion != current) {
        ResetMD5Map();
    }
}

void NetConfigManager::ResetMD5Map() {
    for (uint32_t kind = 0; kind < NET_CONFIG_TYPE_COUNT; ++kind) {
        mMD5ByKind[kind].clear();
    }
}

bool NetConfigManager::GenerateMD5CodeList() {
    mCachedVersion = client_update_protocpl_old::ResourceUpdateServiceCTS::GetInstance()->GetCurrentVersion();
    if (r3a::WriteWholeFile(GetListPath(), EncodeMD5CodeList(mMD5ByKind, mCachedVersion))) {
        r3aLog("NetConfigManager: saved the checksums of the configuration sets");
        return true;
    }
    // From here GetConfigMD5Str answers with an empty string for each set, in line with the list
    // that could not be written.
    ResetMD5Map();
    mCachedVersion.clear();
    r3aLog("NetConfigManager: %s was not written; every set is fetched whole next time", MD5CodeListFileName);
    return false;
}

std::string NetConfigManager::PathOf(const char* name) const {
    return mFolder.empty() ? std::string() : mFolder + name;
}

std::string NetConfigManager::GetFilePath(uint32_t kind) const {
    return kind < mFileNames.size() ? PathOf(mFileNames[kind].c_str()) : std::string();
}

std::string NetConfigManager::GetListPath() const {
    return PathOf(MD5CodeListFileName);
}

bool NetConfigManager::ReadCacheContent(uint32_t kind, std::string& content) const {
    std::string bytes;
    return r3a::ReadWholeFile(GetFilePath(kind), nullptr, bytes, kMaxFileBytes) && UnsealCacheFile(bytes, content);
}

// Writes a u32 entry count, then for each entry the u32 kind, a u32 length and the MD5's
// characters, and last the version's length and characters. Numbers go lowest byte first, so
// 0x1234 becomes 34 12 00 00. One entry with a 32-character MD5 and a three-character version take
// 4 + 40 + 7 = 51 bytes.
std::string NetConfigManager::EncodeMD5CodeList(const std::map<uint32_t, std::string>& md5ByKind,
                                                const std::string& version) {
    std::string bytes;
    auto u32 = [&bytes](uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<char>(value >> shift));
        }
    };
    auto text = [&](const std::string& value) {
        u32(static_cast<uint32_t>(value.size()));
        bytes += value;
    };
    u32(static_cast<uint32_t>(md5ByKind.size()));
    for (const auto& [kind, md5] : md5ByKind) {
        u32(kind);
        text(md5);
    }
    text(version);
    return bytes;
}

bool NetConfigManager::DecodeMD5CodeList(const std::string& bytes, std::map<uint32_t, std::string>& md5ByKind,
                                         std::string& version) {
    // The stream is given a writable buffer, which the const argument cannot provide.
    std::string copy = bytes;
    NPBinaryStream stream(static_cast<uint32_t>(copy.size()), copy.data());
    RecordStream io(&stream, true);
    uint32_t count = 0;
    // The least an entry can take: its kind and the length of an empty MD5.
    io.Count(count, 8);
    std::map<uint32_t, std::string> entries;
    for (uint32_t i = 0; i < count && io.Ok(); ++i) {
        uint32_t kind = 0;
        io.U32(kind);
        std::string md5;
        if (!io.Ok() || !stream.Read(md5) || md5.size() > kMaxMD5Bytes) {
            return false;
        }
        // An unknown kind is dropped only after its MD5 was read, which keeps the stream at the
        // start of the next entry. For a repeated kind the last MD5 counts.
        if (kind < NET_CONFIG_TYPE_COUNT) {
            entries[kind] = std::move(md5);
        }
    }
    std::string text;
    // Bytes left after the version mean that the list is not one EncodeMD5CodeList wrote, so it is
    // refused.
    if (!io.Ok() || !stream.Read(text) || stream.Remaining() != 0) {
        return false;
    }
    // The caller's map and version change only here, after the whole list was read.
    md5ByKind = std::move(entries);
    version = std::move(text);
    return true;
}

// The digest goes behind the content, so 100 bytes become 132 and the content can be cut off again
// without a stored length.
std::string NetConfigManager::SealCacheFile(const std::string& content) {
    return content + Sha256(content);
}

bool NetConfigManager::UnsealCacheFile(const std::string& bytes, std::string& content) {
    if (bytes.size() < kDigestSize) {
        return false;
    }
    std::string body = bytes.substr(0, bytes.size() - kDigestSize);
    const std::string digest = Sha256(body);
    // The length is compared first: after a failed hash the digest is empty, and memcmp would read
    // past its end.
    if (digest.size() != kDigestSize || memcmp(digest.data(), bytes.data() + body.size(), kDigestSize) != 0) {
        return false;
    }
    content = std::move(body);
    return true;
}

} // namespace HalvornGame
