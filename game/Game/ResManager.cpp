/*
 * Reads from an XML file which textures load at start and which can be dropped later, and does the
 * dropping on request. The constructor runs InitLoadConfigData, which hands each section of the
 * document to its own reader and fills the matching list. Global textures are loaded during that
 * pass and their ids kept; the other sections are only noted down. Each ReqRelease method then
 * walks one list and deletes the textures the cache knows by folder plus name. The texture cache
 * should exist before this manager is made, because global textures skipped for want of it are not
 * tried again.
 */
#include "ResManager.h"

#include <algorithm>
#include <memory>

#include "GameStrDef.h"
#include "NP2DSTextureCache.h"
#include "NPConfig.h"
#include "NPFileNameHelper.h"
#include "NPXmlHelper.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// The id of a texture the cache already knows, kInvalidID otherwise. Asking the cache through
// GetTextureID would reserve a slot (and reset the async flag) for every name a release merely
// checks, so the name table is read instead.
uint32_t FindLoadedTexture(const std::string& path, const std::string& name) {
    const NP2DSTextureCache* cache = NP2DSTextureCache::sInstance;
    if (cache == nullptr) {
        return NPTexturePalette::kInvalidID;
    }
    // The key is the plain joining of folder and name with no separator added, so a path such as
    // "UI/" has to bring its own slash.
    const auto found = cache->GetNameMap().find(path + name);
    return found != cache->GetNameMap().end() ? found->second : NPTexturePalette::kInvalidID;
}

void ReleaseTexture(const std::string& path, const std::string& name) {
    const uint32_t id = FindLoadedTexture(path, name);
    // A valid id also proves that the cache exists, since FindLoadedTexture gives kInvalidID
    // without one. That is why sInstance is used unchecked below.
    if (id != NPTexturePalette::kInvalidID) {
        NP2DSTextureCache::sInstance->DelTexture(id);
    }
}

// With binary loading the texture sources are the ".pzd" containers named after the bare file.
std::string LoadedName(const std::string& name) {
    // mBinaryLoad is read at the moment of the call, so names stored in a list keep the form that
    // applied when the file was read.
    if (!NPConfig::mBinaryLoad) {
        return name;
    }
    return NPFileNameHelper::SafeName(name) + GameStrDef::TEXTURE_FILE_SUFFIX;
}

// Reads "Path" and "Name" into entry; an attribute that is missing keeps what entry held, so a
// run of entries in one folder names the folder once.
void ReadCarriedPos(TiXmlElement* child, TexturePosInfo& entry) {
    NPXmlHelper::ImportAttri(child, "Path", entry.path);
    NPXmlHelper::ImportAttri(child, "Name", entry.name);
}

} // namespace

ResManager::ResManager() : TracedService("ResManager") {
    InitLoadConfigData(GameStrDef::RES_LOAD_CONFIG_PATH);
}

bool ResManager::InitLoadConfigData(const std::string& file) {
    mInGameTextures.clear();
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::LoadDocument(file, R3A_UPDATE_FOLDER);
    if (!doc) {
        r3aLog("ResManager: %s is missing or not XML; no texture stays resident", file.c_str());
        return false;
    }
    // Each section is optional: one that is absent leaves its list alone, and the result is still
    // true.
    if (TiXmlElement* section = doc->FirstChildElement("GlobalTexture")) {
        ReadGlobalTextures(section);
    }
    if (TiXmlElement* section = doc->FirstChildElement("InGameTexture")) {
        ReadInGameTextures(section);
    }
    if (TiXmlElement* section = doc->FirstChildElement("InGameExcludeFiles")) {
        ReadNames(section, mInGameExcludeFiles);
    }
    if (TiXmlElement* section = doc->FirstChildElement("OutGameExcludeFiles")) {
        ReadNames(section, mOutGameExcludeFiles);
    }
    if (TiXmlElement* section = doc->FirstChildElement("MenuFiles")) {
        ReadMenuFiles(section);
    }
    if (TiXmlElement* section = doc->FirstChildElement("CharactersUIFiles")) {
        ReadTypeTextures(section, mCharactersUIFiles);
    }
    if (TiXmlElement* section = doc->FirstChildElement("MountsUIFiles")) {
        ReadTypeTextures(section, mMountsUIFiles);
    }
    return true;
}

void ResManager::ReadGlobalTextures(TiXmlElement* section) {
    NP2DSTextureCache* cache = NP2DSTextureCache::sInstance;
    // Declared outside the loop so that folder and name carry over from one element to the next.
    // The async flag is set anew for each element and does not carry.
    TexturePosInfo entry;
    for (TiXmlElement* child = section->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        ReadCarriedPos(child, entry);
        bool async = false;
        NPXmlHelper::ImportAttri(child, "Asycn", async);
        if (cache == nullptr) {
            r3aLog("ResManager: no texture cache; global texture %s%s not loaded", entry.path.c_str(),
                   entry.name.c_str());
            continue;
        }
        const uint32_t id = cache->GetTextureID(entry.path, LoadedName(entry.name), true, async);
        // Only valid ids reach mGlobalTextureIDs, so IsResidentTexture never takes kInvalidID for
        // a resident texture.
        if (id == NPTexturePalette::kInvalidID) {
            r3aLog("ResManager: the texture table is full; %s%s is not resident", entry.path.c_str(),
                   entry.name.c_str());
            continue;
        }
        mGlobalTextureIDs.push_back(id);
    }
}

void ResManager::ReadInGameTextures(TiXmlElement* section) {
    TexturePosInfo entry;
    for (TiXmlElement* child = section->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        ReadCarriedPos(child, entry);
        // The name is stored in its loaded form, the one the cache was asked for, so that the
        // later release finds the same key.
        mInGameTextures.push_back({entry.path, LoadedName(entry.name)});
    }
}

void ResManager::ReadNames(TiXmlElement* section, std::vector<std::string>& names) {
    for (TiXmlElement* child = section->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        std::string name;
        // An element without "Name" still adds an empty string, so the list has one item per
        // element.
        NPXmlHelper::ImportAttri(child, "Name", name);
        names.push_back(name);
    }
}

void ResManager::ReadMenuFiles(TiXmlElement* section) {
    for (TiXmlElement* group = section->FirstChildElement(); group != nullptr;
         group = group->NextSiblingElement()) {
        // The element's own tag is the group name that ReqReleaseMenuFiles looks up. Two groups
        // with the same tag are joined into one list.
        std::vector<TexturePosInfo>& files = mMenuFiles[group->Name()];
        for (TiXmlElement* child = group->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement()) {
            // A fresh entry per file means nothing carries over here: each file must name its own
            // "Path".
            TexturePosInfo entry;
            ReadCarriedPos(child, entry);
            files.push_back(entry);
        }
    }
}

void ResManager::ReadTypeTextures(TiXmlElement* section, std::list<TypeTextureInfo>& list) {
    // Type, folder and name all carry over, so a run of previews of one type needs "TypeID" only
    // on its first element. Until one is given, the type is -1.
    TypeTextureInfo entry;
    for (TiXmlElement* child = section->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        NPXmlHelper::ImportAttri(child, "TypeID", entry.type);
        NPXmlHelper::ImportAttri(child, "Path", entry.path);
        NPXmlHelper::ImportAttri(child, "Name", entry.name);
        list.push_back(entry);
    }
}

void ResManager::ReqReleaseInGameTextures() {
    for (const TexturePosInfo& texture : mInGameTextures) {
        ReleaseTexture(texture.path, texture.name);
    }
}

void ResManager::ReqReleaseMenuFiles(const std::string& group) {
    const auto found = mMenuFiles.find(group);
    if (found == mMenuFiles.end()) {
        return;
    }
    for (const TexturePosInfo& texture : found->second) {
        ReleaseTexture(texture.path, texture.name);
    }
}

void ResManager::ReqReleaseCharactersUIFiles(int keepType) {
    // A keepType that matches no entry releases the whole list.
    for (const TypeTextureInfo& texture : mCharactersUIFiles) {
        if (texture.type != keepType) {
            ReleaseTexture(texture.path, texture.name);
        }
    }
}

void ResManager::ReqReleaseMountsUIFiles(int keepType) {
    // With keepType 3 the previews of types 3 and 1 stay and those of 2, 4 and 5 go. With keepType
    // 6 only type 6 stays, and type 1 is released too.
    const bool basicMount = keepType >= 1 && keepType <= 5;
    for (const TypeTextureInfo& texture : mMountsUIFiles) {
        if (texture.type == keepType || (basicMount && texture.type == 1)) {
            continue;
        }
        ReleaseTexture(texture.path, texture.name);
    }
}

bool ResManager::IsResidentTexture(uint32_t id) const {
    return std::find(mGlobalTextureIDs.begin(), mGlobalTextureIDs.end(), id) != mGlobalTextureIDs.end();
}

} // namespace HalvornGame
