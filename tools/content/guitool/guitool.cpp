// guitool: the content build step of the GUI files.
//
//   guitool CONTENT_DIR     in the content folder (already holding the copied assets and the
//                           sprite resource list), with the engine's own readers and writers:
//                           - the language table's binary twin "Language.csv.bin" beside
//                             "Language.csv" in the folder named by the configuration's
//                             "LanguagePath";
//                           - the binary template file "Template/GUITemplate.bin" in the folder
//                             named by "TemplatePath", from every class's ".npMap" list;
//                           - "<layout>.bin" beside every ".npLayout" of the folder.
//
// The twins list the language lines in key order, the templates in class and list order and the
// layouts' controls in document order, and layouts are visited in name order: the same sources
// always give the same bytes. Labels keep their text keys in the twins; no language is applied.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "../common/EngineContentTool.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageFileMgr.h"
#include "NPConfig.h"
#include "NPGUIControlFactory.h"
#include "NPGUILanguage.h"
#include "NPGUIWindow.h"
#include "NPXmlHelper.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kLayoutExtension = ".npLayout";
constexpr const char* kBinSuffix = ".bin";

bool WriteLanguageTwin() {
    const std::string source = NPConfig::mGUILanguagePath + NPGUILanguage::kFileName;
    const std::string twin = source + NPGUILanguage::kBinSuffix;
    NPGUILanguage table;
    if (!table.LoadCSV(source)) {
        std::fprintf(stderr, "guitool: %s could not be read\n", source.c_str());
        return false;
    }
    if (!table.SaveBin(twin)) {
        std::fprintf(stderr, "guitool: %s could not be written\n", twin.c_str());
        return false;
    }
    std::printf("guitool: %zu language lines in %s\n", table.GetLines().size(), twin.c_str());
    return true;
}

// Layouts and templates name sprite frame, image and animation files by Guid: the registries
// must hold the resource list, so that the twins keep the same Guids.
class SpriteRegistries {
public:
    SpriteRegistries() {
        NP2DSImageFileMgr::Init();
        NP2DSFrameFileMgr::Init();
        NP2DSActorFileMgr::Init();
    }
    ~SpriteRegistries() {
        NP2DSActorFileMgr::ShutDown();
        NP2DSFrameFileMgr::ShutDown();
        NP2DSImageFileMgr::ShutDown();
    }
    SpriteRegistries(const SpriteRegistries&) = delete;
    SpriteRegistries& operator=(const SpriteRegistries&) = delete;

    bool Load() {
        const std::string path = NPConfig::m2DSResourceMeta + NP2DSAssetFileMgr::kMetaFileName;
        std::unique_ptr<TiXmlDocument> meta = NPXmlHelper::LoadDocument(path, nullptr);
        if (!meta) {
            std::fprintf(stderr, "guitool: %s could not be read\n", path.c_str());
            return false;
        }
        NP2DSImageFileMgr::sInstance->LoadMeta(meta->FirstChildElement(NP2DSImageFileMgr::kMetaSection));
        NP2DSFrameFileMgr::sInstance->LoadMeta(meta->FirstChildElement(NP2DSFrameFileMgr::kMetaSection));
        NP2DSActorFileMgr::sInstance->LoadMeta(meta->FirstChildElement(NP2DSActorFileMgr::kMetaSection));
        return true;
    }
};

// Relative names ("Layout/Demo.npLayout") of the layouts in the folder, sorted.
std::vector<std::string> FindLayouts(const std::string& contentDir) {
    std::vector<std::string> names;
    std::error_code error;
    const fs::path root(contentDir);
    for (fs::recursive_directory_iterator it(root, error), end; it != end && !error; it.increment(error)) {
        if (it->is_regular_file() && it->path().extension() == kLayoutExtension) {
            names.push_back(it->path().lexically_relative(root).generic_string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool WriteTemplateFile(const std::string& contentDir) {
    const std::string path = NPConfig::mGUITemplatePath + NPGUIControlFactory::kTemplateFile;
    // A content set without template lists has no folder for the file yet.
    std::error_code error;
    fs::create_directories(fs::path(contentDir) / fs::path(path).parent_path(), error);
    if (!NPGUIControlFactory::SaveBinTemplates(path.c_str())) {
        std::fprintf(stderr, "guitool: %s could not be written\n", path.c_str());
        return false;
    }
    std::printf("guitool: templates in %s\n", path.c_str());
    return true;
}

bool WriteLayoutTwin(const std::string& name) {
    NPGUIWindow window;
    if (!window.LoadXmlFile(name)) {
        std::fprintf(stderr, "guitool: %s could not be read\n", name.c_str());
        return false;
    }
    if (!window.SaveBinFile(name + kBinSuffix)) {
        std::fprintf(stderr, "guitool: %s%s could not be written\n", name.c_str(), kBinSuffix);
        return false;
    }
    std::printf("guitool: %s%s\n", name.c_str(), kBinSuffix);
    return true;
}

bool Build(const std::string& contentDir) {
    bool ok = WriteLanguageTwin();
    SpriteRegistries sprites;
    ok = sprites.Load() && ok;
    // Layouts link templates by name: the templates come first, from the text lists.
    NPGUIControlFactory::RegisterAll();
    NPGUIControlFactory::AllTempLoad();
    ok = WriteTemplateFile(contentDir) && ok;
    for (const std::string& name : FindLayouts(contentDir)) {
        ok = WriteLayoutTwin(name) && ok;
    }
    NPGUIControlFactory::DelTempList();
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    return content::RunOnContentFolder(argc, argv, "guitool", "usage: guitool CONTENT_DIR\n", &Build);
}
