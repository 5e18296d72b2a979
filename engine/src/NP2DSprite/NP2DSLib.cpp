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

std::unique_ptr<TiXmlDocument> LoadMetaDocument() {
    const std::string path = NPConfig::m2DSResourceMeta + NP2DSAssetFileMgr::kMetaFileName;
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::LoadDocument(path, R3A_UPDATE_FOLDER);
    if (doc && !ListsAnyFile(*doc) && r3a::HasUpdateCopy(path.c_str()) &&
        r3a::RefuseUpdateCopy(path, "it lists no sprite file")) {
        doc = NPXmlHelper::LoadDocument(path, R3A_UPDATE_FOLDER);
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
