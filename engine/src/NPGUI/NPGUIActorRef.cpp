/*
 * Copies, loads and saves a control's fire animation. Both loaders start from the current file and
 * actor ids, overwrite them with what the layout holds and pass the pair to SetActor at the end,
 * while trigger and draw-frame value go straight into the members. The binary form has no names,
 * so SaveBin and LoadBin must keep the same order.
 */
#include "NPGUIActorRef.h"

#include <string>

#include "NP2DSActorFileMgr.h"
#include "NP2DSFileRef.h"
#include "NPBinHelper.h"
#include "NPXmlHelper.h"
#include "r3aFile.h"
#include "r3aLog.h"

NP_IMPLEMENT_RTTI(NPGUIActorRef, NP2DSActorRef)

NPGUIActorRef::NPGUIActorRef(uint32_t actorFileID, uint32_t actorID, uint32_t fireEvent, bool drawFrame)
    : NP2DSActorRef(actorFileID, actorID, nullptr), mFireEvent(fireEvent), mDrawFrame(drawFrame) {}

NPGUIActorRef::~NPGUIActorRef() = default;

// The caller receives a new object built from the four settings; playing state is not carried
// over.
NPGUIActorRef* NPGUIActorRef::CloneRef() const {
    return new NPGUIActorRef(mActorFileID, mActorID, mFireEvent, mDrawFrame);
}

void NPGUIActorRef::LoadXml(TiXmlNode* node) {
    TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr) {
        return;
    }
    // Working on copies lets both ids change together in the one SetActor call below.
    uint32_t fileID = mActorFileID;
    uint32_t actorID = mActorID;
    NPXmlHelper::ImportValue(element, "FrameUse", mDrawFrame);
    // The older form names the actor file by its folder and name, which are looked up among the
    // listed files only after the file layer's checks: never an absolute name or "..".
    std::string path;
    std::string file;
    NPXmlHelper::ImportAttri(element, "Path", path);
    NPXmlHelper::ImportAttri(element, "File", file);
    if (!path.empty() || !file.empty()) {
        // Folder and name are checked as one joined string, the way they would form a path. A
        // refused name leaves the file id as it was, and loading goes on.
        if (!r3a::IsContainedName((path + file).c_str())) {
            r3aLog("NPGUIActorRef: actor file name \"%.128s\" refused: absolute or with \"..\"",
                   (path + file).c_str());
        } else if (NP2DSActorFileMgr::sInstance != nullptr) {
            fileID = NP2DSActorFileMgr::sInstance->GetFileID(path, file, true);
        }
        NPXmlHelper::ImportAttri(element, "ID", actorID);
    }
    // Precedence follows from reading order: these imports write the same two locals as the older
    // form, so they must stay after it.
    NPXmlHelper::ImportActor(element, "Resfile", fileID);
    NPXmlHelper::ImportAttri(element, "Actorid", actorID);
    NPXmlHelper::ImportAttri(element, "FireEvent", mFireEvent);
    NPXmlHelper::ImportAttri(element, "DrawFrame", mDrawFrame);
    SetActor(fileID, actorID);
}

void NPGUIActorRef::SaveXml(TiXmlNode* node) const {
    TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr) {
        return;
    }
    NPXmlHelper::ExportActor(element, "Resfile", mActorFileID);
    NPXmlHelper::ExportAttri(element, "Actorid", mActorID);
    NPXmlHelper::ExportAttri(element, "FireEvent", mFireEvent);
    NPXmlHelper::ExportAttri(element, "DrawFrame", mDrawFrame);
}

bool NPGUIActorRef::SaveBin(NPStream* stream) const {
    bool ok = NPBinHelper::ExportActor(stream, mActorFileID);
    // The export stands left of the && so that it runs even after an earlier one failed; the
    // result still reports that failure.
    ok = NPBinHelper::ExportValue(stream, mActorID) && ok;
    ok = NPBinHelper::ExportValue(stream, mFireEvent) && ok;
    return NPBinHelper::ExportValue(stream, mDrawFrame) && ok;
}

bool NPGUIActorRef::LoadBin(NPStream* stream) {
    uint32_t fileID = mActorFileID;
    uint32_t actorID = mActorID;
    bool ok = NPBinHelper::ImportActor(stream, fileID);
    // Here ok comes first, the reverse of SaveBin: after a failed read nothing more is taken from
    // the stream, and the members not reached keep their values.
    ok = ok && NPBinHelper::ImportValue(stream, actorID);
    ok = ok && NPBinHelper::ImportValue(stream, mFireEvent);
    ok = ok && NPBinHelper::ImportValue(stream, mDrawFrame);
    // Binding happens on failure too, with whatever the two locals hold by then.
    SetActor(fileID, actorID);
    return ok;
}
