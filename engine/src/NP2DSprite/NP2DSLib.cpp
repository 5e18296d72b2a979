#include "NP2DSLib.h"

#include <memory>
#include <string>

#include "NP2DSActorFileMgr.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageFileMgr.h"
#include "NP2DSRenderStep.h"
#include "NP2DSRenderUtil.h"
#include "NP2DSSceneFileMgr.h"
#include "NP2DSTextureCache.h"
#include "NPConfig.h"
#include "NPXmlHelper.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace {

// True when the list names a file in any of its sections. A list of none leaves every image,
// frame and animation unknown, and the pages black: from the update folder it is refused.
bool ListsAnyFile(TiXmlDocument& doc) {
    for (const char* section :
         {NP2DSImageFileMgr::kMetaSection, NP2DSFrameFileMgr::kMetaSection, NP2DSActorFileMgr::kMetaSection}) {
        TiXmlElement* element = doc.FirstChildElement(section);
        if (element != nullptr && element->FirstChildElement() != nullptr) {
            return true;
        }
    }
    return false;
}

// Why a list from the update folder cannot stand in for the shipped one: it lists no file, or a
// file it lists does not open (the pages drawing from that file would be black, and from the
// files the shipped list gives that this one lacks). Empty when it may serve.
std::string UnusableList(TiXmlDocument& doc) {
    if (!ListsAnyFile(doc)) {
        return "it lists no sprite file";
    }
    size_t entries = 0;
    size_t shut = 0;
    std::string first;
    for (const char* section :
         {NP2DSImageFileMgr::kMetaSection, NP2DSFrameFileMgr::kMetaSection, NP2DSActorFileMgr::kMetaSection}) {
        TiXmlElement* element = doc.FirstChildElement(section);
        for (TiXmlElement* entry = element != nullptr ? element->FirstChildElement() : nullptr; entry != nullptr;
             entry = entry->NextSiblingElement()) {
            std::string folder;
            std::string file;
            NPXmlHelper::ImportAttri(entry, "Path", folder);
            NPXmlHelper::ImportAttri(entry, "File", file);
            const std::string name = folder + file + (NPConfig::mBinaryLoad ? ".bin" : "");
            ++entries;
            if (!r3a::Opens(name, R3A_UPDATE_FOLDER)) {
                first = first.empty() ? name : first;
                ++shut;
            }
        }
    }
    if (shut == 0) {
        return std::string();
    }
    return std::to_string(shut) + " of its " + std::to_string(entries) + " entries do not open, " +
           r3a::LoggedName(first) + " among them";
}

std::unique_ptr<TiXmlDocument> LoadMetaDocument() {
    const std::string path = NPConfig::m2DSResourceMeta + NP2DSAssetFileMgr::kMetaFileName;
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::LoadDocument(path, R3A_UPDATE_FOLDER);
    if (doc && r3a::HasUpdateCopy(path.c_str())) {
        const std::string why = UnusableList(*doc);
        if (!why.empty() && r3a::RefuseUpdateCopy(path, why)) {
            doc = NPXmlHelper::LoadDocument(path, R3A_UPDATE_FOLDER);
        }
    }
    if (!doc) {
        r3aLog("NP2DSLib: %s could not be read; no sprite files registered", path.c_str());
    }
    return doc;
}

} // namespace

void NP2DSLib::Init() {
    NP2DSRenderUtil::Init();
    NP2DSRenderStep::Init();
    NP2DSImageFileMgr::Init();
    NP2DSFrameFileMgr::Init();
    NP2DSActorFileMgr::Init();
    NP2DSTextureCache::Init();
    NP2DSSceneFileMgr::Init();

    std::unique_ptr<TiXmlDocument> doc = LoadMetaDocument();
    if (doc) {
        NP2DSImageFileMgr::sInstance->LoadMeta(doc->FirstChildElement(NP2DSImageFileMgr::kMetaSection));
        NP2DSFrameFileMgr::sInstance->LoadMeta(doc->FirstChildElement(NP2DSFrameFileMgr::kMetaSection));
        NP2DSActorFileMgr::sInstance->LoadMeta(doc->FirstChildElement(NP2DSActorFileMgr::kMetaSection));
    }
}

void NP2DSLib::LoadArtFonts() {
    if (NP2DSImageFileMgr::sInstance == nullptr) {
        return;
    }
    // Bitmap fonts draw from image files that are listed under their plain name.
    for (const std::string& name : NPConfig::mArtFontVec) {
        NP2DSImageFileMgr::sInstance->GetFileID("", name, true);
    }
}

void NP2DSLib::Reload() {
    std::unique_ptr<TiXmlDocument> doc = LoadMetaDocument();
    if (!doc) {
        return;
    }
    if (NP2DSImageFileMgr::sInstance != nullptr) {
        NP2DSImageFileMgr::sInstance->ReloadMeta(doc->FirstChildElement(NP2DSImageFileMgr::kMetaSection));
    }
    if (NP2DSFrameFileMgr::sInstance != nullptr) {
        NP2DSFrameFileMgr::sInstance->ReloadMeta(doc->FirstChildElement(NP2DSFrameFileMgr::kMetaSection));
    }
    if (NP2DSActorFileMgr::sInstance != nullptr) {
        NP2DSActorFileMgr::sInstance->ReloadMeta(doc->FirstChildElement(NP2DSActorFileMgr::kMetaSection));
    }
}

void NP2DSLib::ShutDown() {
    NP2DSRenderUtil::ShutDown();
    NP2DSRenderStep::ShutDown();
    NP2DSImageFileMgr::ShutDown();
    NP2DSFrameFileMgr::ShutDown();
    NP2DSActorFileMgr::ShutDown();
    NP2DSTextureCache::ShutDown();
    NP2DSSceneFileMgr::ShutDown();
}
