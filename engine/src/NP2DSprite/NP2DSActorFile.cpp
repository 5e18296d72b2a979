/*
 * Reads and writes a set of animations together with the ids of the frame files their keys use.
 * LoadXml and LoadBin fetch the content by path and hand it to ReadXml and ReadBin, which register
 * one actor per record and finish in Restore, where the frame file manager is asked for the listed
 * files. Saving first rebuilds mSubfiles from the keys, then writes the references ahead of the
 * actors. The savers reach the actors through mIDList and skip an id that yields none.
 */
#include "NP2DSActorFile.h"

#include <algorithm>
#include <memory>

#include "NP2DSActor.h"
#include "NP2DSFileIO.h"
#include "NP2DSFileRef.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSFrameRef.h"
#include "NP2DSLayer.h"
#include "NPBinHelper.h"
#include "NPBinaryStream.h"
#include "NPXmlHelper.h"
#include "r3aLog.h"

NP_IMPLEMENT_RTTI(NP2DSActorFile, NP2DSAssetFile)

namespace {

// A sub-file reference is one tagged 32-bit Guid. The smallest actor record: a tagged id, a name
// length, the tagged Loop flag, the tagged LoopStart and the tagged layer count.
constexpr uint32_t kMinSubfileBytes = 5;
// This adds up to 19 bytes, so 100 bytes left can hold no more than 5 actors.
constexpr uint32_t kMinActorBytes = 5 + 4 + 2 + 3 + 5;

} // namespace

NP2DSActorFile::NP2DSActorFile(uint32_t fileID, const std::string& key) : NP2DSAssetFile(fileID, key) {}

NP2DSActorFile::~NP2DSActorFile() = default;

NP2DSActor* NP2DSActorFile::GetActor(uint32_t actorID) const {
    return NPDynamicCast<NP2DSActor>(GetAsset(actorID));
}

// Walks each key of each layer and keeps a file id the first time it is met: keys using 7, 3, 7
// give 7, 3. An id of kNone is not filtered out here; Restore passes over it.
std::vector<uint32_t> NP2DSActorFile::CollectSubfile() const {
    std::vector<uint32_t> result;
    for (uint32_t id : mIDList) {
        const NP2DSActor* actor = GetActor(id);
        if (actor == nullptr) {
            continue;
        }
        for (uint32_t l = 0; l < actor->GetLayerCount(); ++l) {
            const NP2DSLayer* layer = actor->GetLayerAt(l);
            for (uint32_t k = 0; k < layer->GetKeyCount(); ++k) {
                const uint32_t fileID = layer->GetKey(k)->GetFrameFileID();
                if (std::find(result.begin(), result.end(), fileID) == result.end()) {
                    result.push_back(fileID);
                }
            }
        }
    }
    return result;
}

std::string NP2DSActorFile::Unusable() const {
    return UnusableAs("animation");
}

bool NP2DSActorFile::LoadXml(const std::string& path) {
    std::unique_ptr<TiXmlDocument> doc = NP2DSFileIO::LoadDocument(path);
    return doc && ReadXml(*doc);
}

bool NP2DSActorFile::ReadXml(TiXmlDocument& doc) {
    NoteForeignRoot(doc, {"FrameFile", "ActorList"});
    if (TiXmlElement* frameFiles = doc.FirstChildElement("FrameFile")) {
        for (TiXmlElement* item = frameFiles->FirstChildElement(); item != nullptr;
             item = item->NextSiblingElement()) {
            // Starts as kNone, so an entry from which no id is read makes Restore request nothing.
            uint32_t fileID = kNone;
            NPXmlHelper::ImportFrame(item, "Resfile", fileID);
            mSubfiles.push_back(fileID);
        }
    }
    if (TiXmlElement* actors = doc.FirstChildElement("ActorList")) {
        for (TiXmlElement* item = actors->FirstChildElement(); item != nullptr;
             item = item->NextSiblingElement()) {
            auto actor = std::make_unique<NP2DSActor>(this);
            actor->LoadXml(item);
            // Registered only after loading, because the actor's id comes from the element.
            RegisterAsset(std::move(actor));
        }
    }
    if (mSubfiles.empty()) {
        mSubfiles = CollectSubfile();
    }
    Restore();
    return true;
}

bool NP2DSActorFile::LoadBin(const std::string& path) {
    std::string bytes;
    if (!NP2DSFileIO::ReadFile(path, bytes)) {
        return false;
    }
    // The string is left untouched until ReadBin returns, so the pointer given to the stream stays
    // valid for the whole read.
    NPBinaryStream stream(static_cast<uint32_t>(bytes.size()), bytes.empty() ? nullptr : &bytes[0]);
    return ReadBin(&stream, path);
}

// Expects the reference count, the references, the actor count and the actors, in that order. On
// failure it returns at once without calling Restore, and what was already added to the file stays
// there.
bool NP2DSActorFile::ReadBin(NPStream* stream, const std::string& path) {
    uint32_t subCount = 0;
    if (!NPBinHelper::ImportValue(stream, subCount) ||
        !NP2DSFileIO::CountFits(subCount, kMinSubfileBytes, stream->Remaining())) {
        r3aLog("NP2DSActorFile: %s: bad frame file list", path.c_str());
        return false;
    }
    for (uint32_t i = 0; i < subCount; ++i) {
        uint32_t fileID = kNone;
        if (!NPBinHelper::ImportFrame(stream, fileID)) {
            r3aLog("NP2DSActorFile: %s ends inside frame file reference %u", path.c_str(), i);
            return false;
        }
        mSubfiles.push_back(fileID);
    }
    uint32_t actorCount = 0;
    if (!NPBinHelper::ImportValue(stream, actorCount) ||
        !NP2DSFileIO::CountFits(actorCount, kMinActorBytes, stream->Remaining())) {
        r3aLog("NP2DSActorFile: %s: bad actor count", path.c_str());
        return false;
    }
    for (uint32_t i = 0; i < actorCount; ++i) {
        auto actor = std::make_unique<NP2DSActor>(this);
        if (!actor->LoadBin(stream)) {
            r3aLog("NP2DSActorFile: %s: actor %u is cut short or malformed", path.c_str(), i);
            // The unfinished actor is deleted on return, as it has not been registered yet.
            return false;
        }
        RegisterAsset(std::move(actor));
    }
    Restore();
    return true;
}

bool NP2DSActorFile::SaveXml(const std::string& path) {
    // Replaces the list that was loaded, so a reference no key uses is gone after a save: a list
    // of 3, 7, 9 with keys on 7 and 3 becomes 7, 3 if 7 is met first.
    mSubfiles = CollectSubfile();
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::NewDocument();
    NP2DSFileIO::AddDeclaration(doc.get());
    TiXmlElement* frameFiles = NPXmlHelper::ExportValue(doc.get(), "FrameFile");
    for (uint32_t fileID : mSubfiles) {
        NPXmlHelper::ExportFrame(NPXmlHelper::ExportValue(frameFiles, "File"), "Resfile", fileID);
    }
    TiXmlElement* actors = NPXmlHelper::ExportValue(doc.get(), "ActorList");
    for (uint32_t id : mIDList) {
        if (const NP2DSActor* actor = GetActor(id)) {
            actor->SaveXml(NPXmlHelper::ExportValue(actors, "Actor"));
        }
    }
    return NP2DSFileIO::SaveDocument(*doc, path);
}

bool NP2DSActorFile::SaveBin(const std::string& path) {
    mSubfiles = CollectSubfile();
    // Everything is gathered in memory first, and WriteFile is reached only if each export
    // succeeded, so a failed export leaves the file at path as it was.
    NP2DSFileIO::ByteSink sink;
    bool ok = NPBinHelper::ExportValue(&sink, static_cast<uint32_t>(mSubfiles.size()));
    for (uint32_t fileID : mSubfiles) {
        ok = ok && NPBinHelper::ExportFrame(&sink, fileID);
    }
    // The count is of the actors actually written, so that a reader stays in step.
    std::vector<const NP2DSActor*> actors;
    for (uint32_t id : mIDList) {
        if (const NP2DSActor* actor = GetActor(id)) {
            actors.push_back(actor);
        }
    }
    ok = ok && NPBinHelper::ExportValue(&sink, static_cast<uint32_t>(actors.size()));
    for (const NP2DSActor* actor : actors) {
        ok = ok && actor->SaveBin(&sink);
    }
    return ok && NP2DSFileIO::WriteFile(path, sink.Bytes());
}

void NP2DSActorFile::Restore() {
    // A file that lists no references still gets its frame files, worked out from the keys of its
    // actors, which must therefore be registered before this call.
    if (mSubfiles.empty()) {
        mSubfiles = CollectSubfile();
    }
    NP2DSFrameFileMgr* frames = NP2DSFrameFileMgr::sInstance;
    // Without a manager the list is still filled in, but no frame file is requested.
    if (frames == nullptr) {
        return;
    }
    for (uint32_t fileID : mSubfiles) {
        if (fileID != kNone) {
            frames->ResFile(fileID);
        }
    }
}

// Adds copies to the actors already here rather than replacing them, and leaves mSubfiles as it
// is.
void NP2DSActorFile::Clone(const NP2DSAssetFile* source) {
    const NP2DSActorFile* other = NPDynamicCast<NP2DSActorFile>(source);
    if (other == nullptr || other == this) {
        return;
    }
    for (uint32_t id : other->GetIDList()) {
        const NP2DSActor* from = other->GetActor(id);
        if (from == nullptr) {
            continue;
        }
        // The id goes in through the constructor because the actor's own Clone does not copy it;
        // the empty name is overwritten by that call.
        auto actor = std::make_unique<NP2DSActor>(id, std::string(), this);
        // Taken before the move, which empties actor. It is used only if RegisterAsset accepted
        // the actor, since a refused one may no longer exist.
        NP2DSActor* copy = actor.get();
        if (RegisterAsset(std::move(actor))) {
            copy->Clone(from);
        }
    }
}
