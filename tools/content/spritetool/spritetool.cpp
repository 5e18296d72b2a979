// spritetool: the content build step of the 2D sprite files.
//
//   spritetool CONTENT_DIR        in the content folder (already holding the copied assets):
//                                 writes "<file>.bin" beside every ".npModule", ".npSprite" and
//                                 ".npAction" with the engine's own readers and writers, and
//                                 writes the resource list "2DSResource.meta" into the folder
//                                 named by the configuration's "ResourceMeta".
//   spritetool --guid KEY         prints the Guid a file with that key (path + file name) gets
//                                 when no resource list names it.
//
// Guids: a resource list already in the folder (copied from the assets) is the source list: the
// files it names keep their Guids and their order. Every other sprite file gets the 32-bit FNV-1a
// hash of its key (the next free number on a clash within its kind), appended in key order. The
// same folder therefore always gives the same bytes.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "../common/EngineContentTool.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSAssetFileMgr.h"
#include "NP2DSFileIO.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageFileMgr.h"
#include "NP2DSTextureCache.h"
#include "NPConfig.h"
#include "NPXmlHelper.h"
#include "r3aAppPath.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kNoGuid = 0xFFFFFFFFu;

uint32_t HashGuid(const std::string& key) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : key) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash == kNoGuid ? kNoGuid - 1 : hash; // 0xFFFFFFFF means "no file" in references
}

struct Kind {
    const char* extension;
    const char* section;
    NP2DSAssetFileMgr* registry;
};

// Relative keys ("Sprite/UI/a.npSprite") of the files with the extension, sorted.
std::vector<std::string> FindFiles(const fs::path& root, const std::string& extension) {
    std::vector<std::string> keys;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; it != end && !error; it.increment(error)) {
        if (it->is_regular_file() && it->path().extension() == extension) {
            keys.push_back(it->path().lexically_relative(root).generic_string());
        }
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

void SplitKey(const std::string& key, std::string& path, std::string& file) {
    const size_t slash = key.rfind('/');
    path = slash == std::string::npos ? std::string() : key.substr(0, slash + 1);
    file = slash == std::string::npos ? key : key.substr(slash + 1);
}

// The entries of the source list first, then every file it does not name.
void Register(const Kind& kind, TiXmlElement* listed, const std::vector<std::string>& keys) {
    NP2DSAssetFileMgr& registry = *kind.registry;
    registry.LoadMeta(listed);
    std::set<uint32_t> used;
    std::set<std::string> known;
    for (uint32_t id = 0; id < registry.GetFileCount(); ++id) {
        used.insert(registry.GetFileInfo(id)->mGuid);
        known.insert(registry.GetFileInfo(id)->GetKey());
    }
    for (const std::string& key : keys) {
        if (known.count(key) != 0) {
            continue;
        }
        uint32_t guid = HashGuid(key);
        while (used.count(guid) != 0 || guid == kNoGuid) {
            ++guid;
        }
        used.insert(guid);
        std::string path;
        std::string file;
        SplitKey(key, path, file);
        registry.AddFile(guid, path, file);
    }
}

bool WriteTwins(const Kind& kind) {
    bool ok = true;
    NP2DSAssetFileMgr& registry = *kind.registry;
    for (uint32_t id = 0; id < registry.GetFileCount(); ++id) {
        const std::string key = registry.GetFileInfo(id)->GetKey();
        if (!fs::exists(fs::path(g_AppPath) / key)) {
            std::fprintf(stderr, "spritetool: %s is listed but missing\n", key.c_str());
            ok = false;
            continue;
        }
        NP2DSAssetFile* file = registry.GetAssetFile(id);
        if (file == nullptr) {
            std::fprintf(stderr, "spritetool: %s could not be read\n", key.c_str());
            ok = false;
            continue;
        }
        if (!file->SaveBin(key + ".bin")) {
            std::fprintf(stderr, "spritetool: %s.bin could not be written\n", key.c_str());
            ok = false;
        }
    }
    return ok;
}

bool Build(const std::string& contentDir) {
    const std::string metaKey = NPConfig::m2DSResourceMeta + NP2DSAssetFileMgr::kMetaFileName;

    NP2DSTextureCache::Init();
    NP2DSImageFileMgr::Init();
    NP2DSFrameFileMgr::Init();
    NP2DSActorFileMgr::Init();
    const Kind kinds[] = {
        {".npModule", NP2DSImageFileMgr::kMetaSection, NP2DSImageFileMgr::sInstance},
        {".npSprite", NP2DSFrameFileMgr::kMetaSection, NP2DSFrameFileMgr::sInstance},
        {".npAction", NP2DSActorFileMgr::kMetaSection, NP2DSActorFileMgr::sInstance},
    };

    std::unique_ptr<TiXmlDocument> source = NPXmlHelper::LoadDocument(metaKey, nullptr);
    for (const Kind& kind : kinds) {
        TiXmlElement* listed = source ? source->FirstChildElement(kind.section) : nullptr;
        Register(kind, listed, FindFiles(contentDir, kind.extension));
    }
    // Every file is registered before any is read: files refer to each other by Guid.
    bool ok = true;
    for (const Kind& kind : kinds) {
        ok = WriteTwins(kind) && ok;
    }

    std::unique_ptr<TiXmlDocument> meta = NPXmlHelper::NewDocument();
    NP2DSFileIO::AddDeclaration(meta.get());
    for (const Kind& kind : kinds) {
        kind.registry->SaveMeta(NPXmlHelper::ExportValue(meta.get(), kind.section));
    }
    if (!NP2DSFileIO::SaveDocument(*meta, metaKey)) {
        std::fprintf(stderr, "spritetool: %s could not be written\n", metaKey.c_str());
        ok = false;
    }
    std::printf("spritetool: %u image, %u frame and %u animation files in %s\n",
                NP2DSImageFileMgr::sInstance->GetFileCount(), NP2DSFrameFileMgr::sInstance->GetFileCount(),
                NP2DSActorFileMgr::sInstance->GetFileCount(), metaKey.c_str());

    NP2DSActorFileMgr::ShutDown();
    NP2DSFrameFileMgr::ShutDown();
    NP2DSImageFileMgr::ShutDown();
    NP2DSTextureCache::ShutDown();
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--guid") == 0) {
        std::printf("%u\n", HashGuid(argv[2]));
        return 0;
    }
    return content::RunOnContentFolder(
        argc, argv, "spritetool", "usage: spritetool CONTENT_DIR\n       spritetool --guid KEY\n", &Build);
}
