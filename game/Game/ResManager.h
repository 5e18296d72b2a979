#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "NPXmlNode.h"
#include "TracedService.h"

namespace HalvornGame {

/// A texture file of a release list: folder and file name, as the 2D texture cache keys it.
struct TexturePosInfo {
    std::string path;
    std::string name;
};

/// A preview texture of one role or mount type.
struct TypeTextureInfo {
    int32_t type = -1;
    std::string path;
    std::string name;
};

/// The game's textures sorted by when they may be dropped, from "Config/LoadConfig.xml": global
/// textures load at start-up and stay resident across world switches; in-game textures go when a
/// run's results appear; menu textures go when their page hides; role and mount previews go when
/// their selection pages close, except those of the type still chosen. Only the releases touch
/// textures: deleting the manager leaves the cache as it is.
class ResManager : public Zudad::Singleton<ResManager>, private TracedService {
public:
    /// Reads the resource lists from GameStrDef::RES_LOAD_CONFIG_PATH.
    ResManager();
    ~ResManager() override = default;

    /// Reads the lists of file (through the engine's file layer) and loads the global textures;
    /// false, with every list left as it was, when the file is missing or not XML.
    bool InitLoadConfigData(const std::string& file);

    /// Deletes every loaded in-game texture.
    void ReqReleaseInGameTextures();
    /// Deletes every loaded texture of the menu group named group; an unknown group does nothing.
    void ReqReleaseMenuFiles(const std::string& group);
    /// Deletes every loaded role preview whose type is not keepType.
    void ReqReleaseCharactersUIFiles(int keepType);
    /// Deletes every loaded mount preview except those of keepType, and those of type 1 while
    /// keepType is one of the five basic mounts (1 to 5), which share its preview.
    void ReqReleaseMountsUIFiles(int keepType);

    /// Whether id is one of the global textures, which world switches keep.
    bool IsResidentTexture(uint32_t id) const;

    const std::vector<uint32_t>& GetGlobalTextureIDs() const { return mGlobalTextureIDs; }
    const std::list<TexturePosInfo>& GetInGameTextures() const { return mInGameTextures; }
    const std::vector<std::string>& GetInGameExcludeFiles() const { return mInGameExcludeFiles; }
    const std::vector<std::string>& GetOutGameExcludeFiles() const { return mOutGameExcludeFiles; }
    const std::map<std::string, std::vector<TexturePosInfo>>& GetMenuFiles() const { return mMenuFiles; }
    const std::list<TypeTextureInfo>& GetCharactersUIFiles() const { return mCharactersUIFiles; }
    const std::list<TypeTextureInfo>& GetMountsUIFiles() const { return mMountsUIFiles; }

private:
    void ReadGlobalTextures(TiXmlElement* section);
    void ReadInGameTextures(TiXmlElement* section);
    static void ReadNames(TiXmlElement* section, std::vector<std::string>& names);
    void ReadMenuFiles(TiXmlElement* section);
    static void ReadTypeTextures(TiXmlElement* section, std::list<TypeTextureInfo>& list);

    std::list<TexturePosInfo> mInGameTextures;
    std::vector<uint32_t> mGlobalTextureIDs;
    std::vector<std::string> mInGameExcludeFiles;
    std::vector<std::string> mOutGameExcludeFiles;
    std::map<std::string, std::vector<TexturePosInfo>> mMenuFiles;
    std::list<TypeTextureInfo> mCharactersUIFiles;
    std::list<TypeTextureInfo> mMountsUIFiles;
};

} // namespace HalvornGame
