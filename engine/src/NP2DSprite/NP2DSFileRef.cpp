/*
 * Translates references between sprite files as they are saved and loaded. In memory a reference
 * is a file id, a position in a registry's list that can differ once the list is built in another
 * order, so what gets stored is the entry's Guid. The public functions pick the registry of their
 * kind and pass it to the shared ExportRef and ImportRef, which convert through ToGuid and
 * FromGuid. The registry pointer is read at each call, and a null one turns the reference into
 * none.
 */
#include "NP2DSFileRef.h"

#include <string>

#include "NP2DSActorFileMgr.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageFileMgr.h"
#include "NPBinHelper.h"
#include "NPXmlHelper.h"

namespace {

// The same value means none for file ids and for Guids, so either converter can return it.
constexpr uint32_t kNoFileIndex = NP2DSAssetFileMgr::kNone;

// An entry at position 3 with Guid 700 is stored as 700; if a later run lists it at position 5,
// FromGuid gives 5.
uint32_t ToGuid(const NP2DSAssetFileMgr* registry, uint32_t fileID) {
    if (fileID == kNoFileIndex || registry == nullptr) {
        return kNoFileIndex;
    }
    return registry->GetGuid(fileID); // kNoFileIndex for an id outside the list
}

uint32_t FromGuid(const NP2DSAssetFileMgr* registry, uint32_t guid) {
    // 0xFFFFFFFF means none even if some entry were listed under it.
    if (guid == kNoFileIndex || registry == nullptr) {
        return kNoFileIndex;
    }
    // The first match wins, so entries sharing a Guid all resolve to the earliest of them. The
    // file itself is not loaded here.
    return registry->FindGuid(guid);
}

void ExportRef(const NP2DSAssetFileMgr* registry, TiXmlElement* element, const char* key, uint32_t fileID) {
    NPXmlHelper::ExportAttri(element, key, ToGuid(registry, fileID));
}

bool ImportRef(const NP2DSAssetFileMgr* registry, TiXmlElement* element, const char* key, uint32_t& fileID) {
    uint32_t guid = 0;
    // With nothing read, fileID keeps the caller's value, which ImportFrameRef relies on.
    if (!NPXmlHelper::ImportAttri(element, key, guid)) {
        return false;
    }
    // A Guid that was read but is not listed still overwrites fileID, with none, and counts as
    // success.
    fileID = FromGuid(registry, guid);
    return true;
}

bool ExportRef(const NP2DSAssetFileMgr* registry, NPStream* stream, uint32_t fileID) {
    return NPBinHelper::ExportValue(stream, ToGuid(registry, fileID));
}

bool ImportRef(const NP2DSAssetFileMgr* registry, NPStream* stream, uint32_t& fileID) {
    uint32_t guid = 0;
    if (!NPBinHelper::ImportValue(stream, guid)) {
        return false;
    }
    fileID = FromGuid(registry, guid);
    return true;
}

} // namespace

namespace NPXmlHelper {

void ExportActor(TiXmlElement* element, const char* key, uint32_t fileID) {
    ExportRef(NP2DSActorFileMgr::sInstance, element, key, fileID);
}
void ExportFrame(TiXmlElement* element, const char* key, uint32_t fileID) {
    ExportRef(NP2DSFrameFileMgr::sInstance, element, key, fileID);
}
void ExportImage(TiXmlElement* element, const char* key, uint32_t fileID) {
    ExportRef(NP2DSImageFileMgr::sInstance, element, key, fileID);
}
bool ImportActor(TiXmlElement* element, const char* key, uint32_t& fileID) {
    return ImportRef(NP2DSActorFileMgr::sInstance, element, key, fileID);
}
bool ImportFrame(TiXmlElement* element, const char* key, uint32_t& fileID) {
    return ImportRef(NP2DSFrameFileMgr::sInstance, element, key, fileID);
}
bool ImportImage(TiXmlElement* element, const char* key, uint32_t& fileID) {
    return ImportRef(NP2DSImageFileMgr::sInstance, element, key, fileID);
}

void ExportFrameRef(TiXmlElement* element, uint32_t fileID, uint32_t frameID) {
    ExportFrame(element, "Resfile", fileID);
    ExportAttri(element, "Frameid", frameID);
}

void ImportFrameRef(TiXmlElement* element, uint32_t& fileID, uint32_t& frameID) {
    if (element == nullptr) {
        return;
    }
    // Older attributes are read first so that the newer ones override them: "ID" 4 with "Frameid"
    // 7 gives 7, and "ID" 4 alone gives 4. In the same way "Resfile" replaces a file found by
    // path, even when its Guid resolves to none.
    ImportAttri(element, "ID", frameID);
    NP2DSAssetFileMgr::ImportLegacyFile(element, NP2DSFrameFileMgr::sInstance, fileID);
    ImportFrame(element, "Resfile", fileID);
    ImportAttri(element, "Frameid", frameID);
}

} // namespace NPXmlHelper

namespace NPBinHelper {

bool ExportActor(NPStream* stream, uint32_t fileID) {
    return ExportRef(NP2DSActorFileMgr::sInstance, stream, fileID);
}
bool ExportFrame(NPStream* stream, uint32_t fileID) {
    return ExportRef(NP2DSFrameFileMgr::sInstance, stream, fileID);
}
bool ExportImage(NPStream* stream, uint32_t fileID) {
    return ExportRef(NP2DSImageFileMgr::sInstance, stream, fileID);
}
bool ImportActor(NPStream* stream, uint32_t& fileID) {
    return ImportRef(NP2DSActorFileMgr::sInstance, stream, fileID);
}
bool ImportFrame(NPStream* stream, uint32_t& fileID) {
    return ImportRef(NP2DSFrameFileMgr::sInstance, stream, fileID);
}
bool ImportImage(NPStream* stream, uint32_t& fileID) {
    return ImportRef(NP2DSImageFileMgr::sInstance, stream, fileID);
}

bool ExportFrameRef(NPStream* stream, uint32_t fileID, uint32_t frameID) {
    const bool ok = ExportFrame(stream, fileID);
    // The frame id is written even if the file reference failed, because the call stands before ok
    // in the condition; the result is true only when both succeed.
    return ExportValue(stream, frameID) && ok;
}

bool ImportFrameRef(NPStream* stream, uint32_t& fileID, uint32_t& frameID) {
    // File first, then frame id, matching the order ExportFrameRef writes.
    const bool ok = ImportFrame(stream, fileID);
    return ImportValue(stream, frameID) && ok;
}

} // namespace NPBinHelper
