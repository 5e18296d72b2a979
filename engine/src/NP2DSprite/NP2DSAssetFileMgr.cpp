#include "NP2DSAssetFileMgr.h"

#include "NPConfig.h"
#include "NPXmlHelper.h"
#include "r3aFile.h"

NP_IMPLEMENT_RTTI(NP2DSAssetFileMgr, NPObjectRef)

namespace {

// One entry's attributes; an absent attribute leaves the field empty (Guid 0).
NP2DSAssetFileMgr::FileInfo ReadEntry(TiXmlElement* element) {
    NP2DSAssetFileMgr::FileInfo info;
    NPXmlHelper::ImportAttri(element, "Guid", info.mGuid);
    NPXmlHelper::ImportAttri(element, "Path", info.mPath);
    NPXmlHelper::ImportAttri(element, "File", info.mFile);
    return info;
}

} // namespace

NP2DSAssetFileMgr::NP2DSAssetFileMgr() = default;

NP2DSAssetFileMgr::~NP2DSAssetFileMgr() {
    DelFileAll();
    mFiles.clear();
}

void NP2DSAssetFileMgr::LoadMeta(TiXmlElement* section) {
    if (section == nullptr) {
        return;
    }
    for (TiXmlElement* child = section->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        mFiles.push_back(ReadEntry(child));
    }
}

void NP2DSAssetFileMgr::ReloadMeta(TiXmlElement* section) {
    if (section == nullptr) {
        return;
    }
    // Only the Guids held before the reload count: two new entries that share a Guid both join,
    // exactly as a first load would take them.
    std::vector<uint32_t> known;
    known.reserve(mFiles.size());
    for (FileInfo& info : mFiles) {
        known.push_back(info.mGuid);
        info.mLoadFailed = false;
    }
    for (TiXmlElement* child = section->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        FileInfo info = ReadEntry(child);
        bool seen = false;
        for (uint32_t guid : known) {
            if (guid == info.mGuid) {
                seen = true;
                break;
            }
        }
        if (!seen) {
            mFiles.push_back(std::move(info));
        }
    }
}

void NP2DSAssetFileMgr::SaveMeta(TiXmlElement* element) const {
    if (element == nullptr) {
        return;
    }
    for (const FileInfo& info : mFiles) {
        if (info.mPath.empty() && info.mFile.empty()) {
            continue;
        }
        TiXmlElement* child = NPXmlHelper::ExportValue(element, "Meta");
        NPXmlHelper::ExportAttri(child, "Guid", info.mGuid);
        NPXmlHelper::ExportAttri(child, "Path", info.mPath);
        NPXmlHelper::ExportAttri(child, "File", info.mFile);
    }
}

uint32_t NP2DSAssetFileMgr::Clone(const std::string& path, const std::string& file) {
    const uint32_t sourceID = GetFileID(path, file, true);
    if (sourceID == kNone) {
        return kNone;
    }
    if (!mFiles[sourceID].mLoaded) {
        return kNone;
    }
    // The copy needs a Guid of its own so that references by Guid keep resolving to the source:
    // one above the largest in use, or the lowest free one when the largest is already 0xFFFFFFFE.
    uint32_t guid = 0;
    bool any = false;
    for (const FileInfo& info : mFiles) {
        if (info.mGuid != kNone && (!any || info.mGuid > guid)) {
            guid = info.mGuid;
            any = true;
        }
    }
    guid = any ? guid + 1 : 0;
    if (guid == kNone) {
        for (guid = 0; FindGuid(guid) != kNone; ++guid) {
        }
    }
    const uint32_t id = AddFile(guid, mFiles[sourceID].mPath, mFiles[sourceID].mFile + "Backup");
    std::unique_ptr<NP2DSAssetFile> copy = NewFile(id, mFiles[id].GetKey());
    if (!copy) {
        return id;
    }
    copy->Clone(mFiles[sourceID].mLoaded.get());
    mFiles[id].mLoaded = std::move(copy);
    return id;
}

std::unique_ptr<NP2DSAssetFile> NP2DSAssetFileMgr::NewFile(uint32_t fileID, const std::string& key) {
    return mFactory ? mFactory(fileID, key) : nullptr;
}

bool NP2DSAssetFileMgr::FileInfo::KeyEquals(const std::string& path, const std::string& file) const {
    if (mPath.size() + mFile.size() != path.size() + file.size()) {
        return false;
    }
    // The two keys split at different places: walk both joined strings side by side.
    for (size_t i = 0; i < path.size() + file.size(); ++i) {
        const char mine = i < mPath.size() ? mPath[i] : mFile[i - mPath.size()];
        const char theirs = i < path.size() ? path[i] : file[i - path.size()];
        if (mine != theirs) {
            return false;
        }
    }
    return true;
}

uint32_t NP2DSAssetFileMgr::GetFileID(const std::string& path, const std::string& file, bool load) {
    for (uint32_t id = 0; id < mFiles.size(); ++id) {
        if (mFiles[id].KeyEquals(path, file)) {
            if (load && !mFiles[id].mLoaded) {
                LoadEntry(id);
            }
            return id;
        }
    }
    return kNone;
}

NP2DSAssetFile* NP2DSAssetFileMgr::ResFile(uint32_t fileID) {
    if (fileID >= mFiles.size()) {
        return nullptr;
    }
    if (mFiles[fileID].mLoaded) {
        mFiles[fileID].mLoaded->Restore();
        return mFiles[fileID].mLoaded.get();
    }
    return LoadEntry(fileID);
}

NP2DSAssetFile* NP2DSAssetFileMgr::GetAssetFile(uint32_t fileID) {
    NP2DSAssetFile* file = GetLoadedFile(fileID);
    return file != nullptr ? file : ResFile(fileID);
}

NP2DSAssetFile* NP2DSAssetFileMgr::GetLoadedFile(uint32_t fileID) const {
    return fileID < mFiles.size() ? mFiles[fileID].mLoaded.get() : nullptr;
}

void NP2DSAssetFileMgr::DelFile(uint32_t fileID) {
    if (fileID < mFiles.size()) {
        mFiles[fileID].mLoaded.reset();
        mFiles[fileID].mLoadFailed = false;
    }
}

void NP2DSAssetFileMgr::DelFileAll() {
    for (FileInfo& info : mFiles) {
        info.mLoaded.reset();
        info.mLoadFailed = false;
    }
}

uint32_t NP2DSAssetFileMgr::AddFile(uint32_t guid, const std::string& path, const std::string& file) {
    FileInfo info;
    info.mGuid = guid;
    info.mPath = path;
    info.mFile = file;
    mFiles.push_back(std::move(info));
    return static_cast<uint32_t>(mFiles.size() - 1);
}

uint32_t NP2DSAssetFileMgr::FindGuid(uint32_t guid) const {
    for (uint32_t id = 0; id < mFiles.size(); ++id) {
        if (mFiles[id].mGuid == guid) {
            return id;
        }
    }
    return kNone;
}

uint32_t NP2DSAssetFileMgr::GetGuid(uint32_t fileID) const {
    return fileID < mFiles.size() ? mFiles[fileID].mGuid : kNone;
}

const NP2DSAssetFileMgr::FileInfo* NP2DSAssetFileMgr::GetFileInfo(uint32_t fileID) const {
    return fileID < mFiles.size() ? &mFiles[fileID] : nullptr;
}

NP2DSAssetFile* NP2DSAssetFileMgr::LoadEntry(uint32_t fileID) {
    if (fileID >= mFiles.size()) {
        return nullptr;
    }
    const std::string key = mFiles[fileID].GetKey();
    // A damaged file is asked for by every node that shows it, several times a frame; reading it
    // again each time would only repeat the failure and its log line.
    if (key.empty() || mFiles[fileID].mLoadFailed) {
        return nullptr;
    }
    const std::string path = NPConfig::mBinaryLoad ? key + ".bin" : key;
    const auto load = [this, fileID, &key, &path]() -> std::unique_ptr<NP2DSAssetFile> {
        std::unique_ptr<NP2DSAssetFile> file = NewFile(fileID, key);
        const bool loaded = file && (NPConfig::mBinaryLoad ? file->LoadBin(path) : file->LoadXml(path));
        return loaded ? std::move(file) : nullptr;
    };
    // A downloaded copy that reads but describes nothing of its kind would leave every page drawing
    // from it black for good: the shipped file serves instead.
    const bool updated = r3a::HasUpdateCopy(path.c_str());
    std::unique_ptr<NP2DSAssetFile> file = load();
    if (updated) {
        const std::string why = file ? file->Unusable() : std::string("not a readable sprite file");
        if (!why.empty() && r3a::RefuseUpdateCopy(path, why)) {
            file = load();
        }
    }
    if (!file) {
        mFiles[fileID].mLoadFailed = true;
        return nullptr;
    }
    // Indexed again rather than held across the load: loading may reach the registries.
    mFiles[fileID].mLoaded = std::move(file);
    return mFiles[fileID].mLoaded.get();
}

bool NP2DSAssetFileMgr::ImportLegacyFile(TiXmlElement* element, NP2DSAssetFileMgr* mgr, uint32_t& fileID) {
    std::string path;
    std::string file;
    NPXmlHelper::ImportAttri(element, "Path", path);
    NPXmlHelper::ImportAttri(element, "File", file);
    if (path.empty() && file.empty()) {
        return false;
    }
    fileID = mgr != nullptr ? mgr->GetFileID(path, file, true) : kNone;
    return true;
}
