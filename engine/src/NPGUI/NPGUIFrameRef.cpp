/*
 * Turns pairs of frame file id and frame id into sprite frames through the frame file registry,
 * and carries them, alone or with a tint, through the XML and binary encodings. The two readers of
 * a single reference also report the file id to the innermost note set alive on the thread; tinted
 * references and lists reach it through them. A list of ids gathered that way can later go to
 * LoadFiles, which loads what is not in memory yet.
 */
#include "NPGUIFrameRef.h"

#include <algorithm>

#include "NP2DSFileRef.h"
#include "NP2DSFrame.h"
#include "NP2DSFrameFile.h"
#include "NP2DSFrameFileMgr.h"
#include "NPBinHelper.h"
#include "NPXmlHelper.h"

// Resolved anew on each call: the reference holds only ids, no pointer. An unset id is answered
// before the registry is asked.
NP2DSFrame* NPGUIFrameRef::GetFrame() const {
    if (mFileID == kNone || mFrameID == kNone || NP2DSFrameFileMgr::sInstance == nullptr) {
        return nullptr;
    }
    NP2DSFrameFile* file = NP2DSFrameFileMgr::sInstance->GetFile(mFileID);
    return file != nullptr ? file->GetFrame(mFrameID) : nullptr;
}

NPRect NPGUIFrameRef::GetFrameBounding() const {
    const NP2DSFrame* frame = GetFrame();
    return frame != nullptr ? frame->GetBounding() : NPRect::Empty;
}

namespace {

// Head of a per-thread stack linked through mOuter. Sets must end in the reverse order of their
// creation, or this would point at a set that is gone.
thread_local NPGUIFrameFileNotes* tNotes = nullptr;

} // namespace

NPGUIFrameFileNotes::NPGUIFrameFileNotes() : mOuter(tNotes) {
    tNotes = this;
}

// Files noted here are not handed on to the outer set, which only resumes collecting.
NPGUIFrameFileNotes::~NPGUIFrameFileNotes() {
    tNotes = mOuter;
}

void NPGUIFrameFileNotes::Note(uint32_t fileID) {
    if (tNotes == nullptr || fileID == NPGUIFrameRef::kNone) {
        return;
    }
    std::vector<uint32_t>& files = tNotes->mFiles;
    // Reading ids 5, 2, 5 leaves 5, 2.
    if (std::find(files.begin(), files.end(), fileID) == files.end()) {
        files.push_back(fileID);
    }
}

// Counts only files that this call brought in: of three ids, one already loaded and one failing,
// the result is 1.
size_t NPGUIFrameFileNotes::LoadFiles(const std::vector<uint32_t>& files) {
    NP2DSFrameFileMgr* registry = NP2DSFrameFileMgr::sInstance;
    if (registry == nullptr) {
        return 0;
    }
    size_t loaded = 0;
    for (const uint32_t fileID : files) {
        // A file that fails to load is marked by the registry and not read again on draw.
        if (registry->GetLoadedFile(fileID) == nullptr && registry->GetFile(fileID) != nullptr) {
            ++loaded;
        }
    }
    return loaded;
}

namespace NPXmlHelper {

TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NPGUIFrameRef& value) {
    TiXmlElement* element = ExportValue(node, key);
    if (element != nullptr) {
        ExportFrameRef(element, value.GetFileID(), value.GetFrameID());
    }
    return element;
}

TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NPGUIFrameRefWrap& value) {
    TiXmlElement* element = ExportValue(node, key);
    if (element != nullptr) {
        ExportValue(element, "Frame", value.GetFrameRef());
        ExportValue(element, "Color", value.GetColor());
    }
    return element;
}

TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NPGUIFrameRef& value) {
    TiXmlElement* element = ImportValue(node, key);
    if (element != nullptr) {
        // Seeded with the current ids, so whatever ImportFrameRef does not write keeps its value.
        uint32_t fileID = value.GetFileID();
        uint32_t frameID = value.GetFrameID();
        ImportFrameRef(element, fileID, frameID);
        value = NPGUIFrameRef(fileID, frameID);
        NPGUIFrameFileNotes::Note(fileID);
    }
    return element;
}

TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NPGUIFrameRefWrap& value) {
    TiXmlElement* element = ImportValue(node, key);
    if (element != nullptr) {
        ImportValue(element, "Frame", value.GetFrameRef());
        // The wrap gives only const access to its colour, so it is read into a copy and stored
        // back.
        NPColor color = value.GetColor();
        ImportValue(element, "Color", color);
        value.SetColor(color);
    }
    return element;
}

} // namespace NPXmlHelper

namespace NPBinHelper {

bool ExportValue(NPStream* stream, const NPGUIFrameRef& value) {
    return ExportFrameRef(stream, value.GetFileID(), value.GetFrameID());
}

bool ExportValue(NPStream* stream, const NPGUIFrameRefWrap& value) {
    const bool ok = ExportValue(stream, value.GetFrameRef());
    // The colour comes before ok in the expression so that it is written even when the frame
    // failed; the other way round, && would skip it.
    return ExportValue(stream, value.GetColor()) && ok;
}

bool ImportValue(NPStream* stream, NPGUIFrameRef& value) {
    uint32_t fileID = value.GetFileID();
    uint32_t frameID = value.GetFrameID();
    const bool ok = ImportFrameRef(stream, fileID, frameID);
    value = NPGUIFrameRef(fileID, frameID);
    // The ids are stored even after a failed read, but only a successful one is noted.
    if (ok) {
        NPGUIFrameFileNotes::Note(fileID);
    }
    return ok;
}

bool ImportValue(NPStream* stream, NPGUIFrameRefWrap& value) {
    const bool ok = ImportValue(stream, value.GetFrameRef());
    NPColor color = value.GetColor();
    // Read even when the frame failed; both must succeed for a true result.
    const bool colorOk = ImportValue(stream, color);
    value.SetColor(color);
    return ok && colorOk;
}

} // namespace NPBinHelper

namespace NPGUIFrameList {

void ImportXml(TiXmlNode* node, const std::string& key, std::vector<NPGUIFrameRefWrap>& frames) {
    NPXmlHelper::ImportArrayWith(
        node, key.c_str(), frames, NPGUIFrameRefWrap(),
        [](TiXmlNode* item, NPGUIFrameRefWrap& frame) { NPXmlHelper::ImportValue(item, "", frame); });
    // Older layouts hold a single frame reference under the key itself.
    NPGUIFrameRef single;
    // GetFrame may load the file right here, during the import. A reference that resolves to no
    // frame adds nothing to the list.
    if (NPXmlHelper::ImportValue(node, key.c_str(), single) != nullptr && single.GetFrame() != nullptr) {
        frames.emplace_back(single, NPColor::White);
    }
}

void ExportXml(TiXmlNode* node, const std::string& key, const std::vector<NPGUIFrameRefWrap>& frames) {
    NPXmlHelper::ExportArrayWith(node, key.c_str(), frames,
                                 [](TiXmlNode* root, const char* itemKey, const NPGUIFrameRefWrap& frame) {
                                     NPXmlHelper::ExportValue(root, itemKey, frame);
                                 });
}

bool ImportBin(NPStream* stream, std::vector<NPGUIFrameRefWrap>& frames) {
    return NPBinHelper::ImportArrayWith(
        stream, frames, NPGUIFrameRefWrap(),
        [](NPStream* s, NPGUIFrameRefWrap& frame) { return NPBinHelper::ImportValue(s, frame); });
}

bool ExportBin(NPStream* stream, const std::vector<NPGUIFrameRefWrap>& frames) {
    // ExportValue is overloaded, so a lambda picks the version for tinted frames.
    return NPBinHelper::ExportArrayWith(stream, frames, [](NPStream* s, const NPGUIFrameRefWrap& frame) {
        return NPBinHelper::ExportValue(s, frame);
    });
}

} // namespace NPGUIFrameList
