/*
 * Loads, saves and copies a table of frames together with the list of image files their placements
 * use. Both loaders fill the image list first, then register one frame per record, and finish with
 * Restore, which asks the image registry for each listed file. Both savers rebuild the list from
 * the frames before writing, so it follows placements edited since loading. The binary form stores
 * counts ahead of its lists, and the reader checks them before it allocates.
 */
#include "NP2DSFrameFile.h"

#include <algorithm>
#include <memory>

#include "NP2DSFileIO.h"
#include "NP2DSFileRef.h"
#include "NP2DSFrame.h"
#include "NP2DSImageFileMgr.h"
#include "NP2DSImageRef.h"
#include "NPBinHelper.h"
#include "NPBinaryStream.h"
#include "NPXmlHelper.h"
#include "r3aLog.h"

NP_IMPLEMENT_RTTI(NP2DSFrameFile, NP2DSAssetFile)

namespace {

// A sub-file reference is one tagged 32-bit Guid. The smallest frame record: a tagged id, a name
// length, a rectangle of four tagged values, three tagged flags and the two tagged list counts.
constexpr uint32_t kMinFrameSubfileBytes = 5;
// Comes to 45 bytes, with an empty name and both lists empty. ReadBin uses it to bound the frame
// count: 100 remaining bytes can hold at most 2 frames.
constexpr uint32_t kMinFrameBytes = 5 + 4 + 4 * 5 + 3 * 2 + 5 + 5;

} // namespace

NP2DSFrameFile::NP2DSFrameFile(uint32_t fileID, const std::string& key) : NP2DSAssetFile(fileID, key) {}

NP2DSFrameFile::~NP2DSFrameFile() = default;

NP2DSFrame* NP2DSFrameFile::GetFrame(uint32_t frameID) const {
    return NPDynamicCast<NP2DSFrame>(GetAsset(frameID));
}

// Walks the frames in id-list order and searches the result before adding, so files 3, 7, 3 give
// 3, 7. The search is linear, which suits short lists. Placements without a file add kNone once,
// and it is saved as a reference to none.
std::vector<uint32_t> NP2DSFrameFile::CollectSubfile() const {
    std::vector<uint32_t> result;
    for (uint32_t id : mIDList) {
        const NP2DSFrame* frame = GetFrame(id);
        if (frame == nullptr) {
            continue;
        }
        for (uint32_t i = 0; i < frame->GetImageRefCount(); ++i) {
            const uint32_t fileID = frame->GetImageRef(i)->GetImageFileID();
            if (std::find(result.begin(), result.end(), fileID) == result.end()) {
                result.push_back(fileID);
            }
        }
    }
    return result;
}

std::string NP2DSFrameFile::Unusable() const {
    return UnusableAs("frame");
}

bool NP2DSFrameFile::LoadXml(const std::string& path) {
    std::unique_ptr<TiXmlDocument> doc = NP2DSFileIO::LoadDocument(path);
    return doc && ReadXml(*doc);
}

// Takes any parsed document: a missing section just adds nothing, and the result is still true.
// Only LoadXml can report failure, when there is no document.
bool NP2DSFrameFile::ReadXml(TiXmlDocument& doc) {
    NoteForeignRoot(doc, {"ImageFile", "FrameList"});
    if (TiXmlElement* imageFiles = doc.FirstChildElement("ImageFile")) {
        for (TiXmlElement* item = imageFiles->FirstChildElement(); item != nullptr;
             item = item->NextSiblingElement()) {
            // Starts as kNone so that an item without a readable "Resfile" still takes its place
            // in the list; Restore passes over it later.
            uint32_t fileID = kNone;
            NPXmlHelper::ImportImage(item, "Resfile", fileID);
            mSubfiles.push_back(fileID);
        }
    }
    if (TiXmlElement* frames = doc.FirstChildElement("FrameList")) {
        for (TiXmlElement* item = frames->FirstChildElement(); item != nullptr;
             item = item->NextSiblingElement()) {
            auto frame = std::make_unique<NP2DSFrame>(this);
            frame->LoadXml(item);
            RegisterAsset(std::move(frame));
        }
    }
    // A document that lists no image files gets the list from its frames, which is why this comes
    // after they are registered.
    if (mSubfiles.empty()) {
        mSubfiles = CollectSubfile();
    }
    Restore();
    return true;
}

bool NP2DSFrameFile::LoadBin(const std::string& path) {
    std::string bytes;
    if (!NP2DSFileIO::ReadFile(path, bytes)) {
        return false;
    }
    // The buffer is a local that outlives the stream, so it stays valid for the whole of ReadBin.
    NPBinaryStream stream(static_cast<uint32_t>(bytes.size()), bytes.empty() ? nullptr : &bytes[0]);
    return ReadBin(&stream, path);
}

// A failure returns at once: references and frames read before it stay in this object, and Restore
// is not reached, so no image file is requested for a broken file.
bool NP2DSFrameFile::ReadBin(NPStream* stream, const std::string& path) {
    uint32_t subCount = 0;
    if (!NPBinHelper::ImportValue(stream, subCount) ||
        !NP2DSFileIO::CountFits(subCount, kMinFrameSubfileBytes, stream->Remaining())) {
        r3aLog("NP2DSFrameFile: %s: bad image file list", path.c_str());
        return false;
    }
    for (uint32_t i = 0; i < subCount; ++i) {
        uint32_t fileID = kNone;
        if (!NPBinHelper::ImportImage(stream, fileID)) {
            r3aLog("NP2DSFrameFile: %s ends inside image file reference %u", path.c_str(), i);
            return false;
        }
        mSubfiles.push_back(fileID);
    }
    uint32_t frameCount = 0;
    if (!NPBinHelper::ImportValue(stream, frameCount) ||
        !NP2DSFileIO::CountFits(frameCount, kMinFrameBytes, stream->Remaining())) {
        r3aLog("NP2DSFrameFile: %s: bad frame count", path.c_str());
        return false;
    }
    for (uint32_t i = 0; i < frameCount; ++i) {
        auto frame = std::make_unique<NP2DSFrame>(this);
        if (!frame->LoadBin(stream)) {
            r3aLog("NP2DSFrameFile: %s: frame %u is cut short or malformed", path.c_str(), i);
            return false;
        }
        RegisterAsset(std::move(frame));
    }
    Restore();
    return true;
}

bool NP2DSFrameFile::SaveXml(const std::string& path) {
    // Has to precede the writing of "ImageFile"; otherwise the saved list could name files that no
    // placement uses any more, or lack new ones.
    mSubfiles = CollectSubfile();
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::NewDocument();
    NP2DSFileIO::AddDeclaration(doc.get());
    TiXmlElement* imageFiles = NPXmlHelper::ExportValue(doc.get(), "ImageFile");
    for (uint32_t fileID : mSubfiles) {
        NPXmlHelper::ExportImage(NPXmlHelper::ExportValue(imageFiles, "File"), "Resfile", fileID);
    }
    TiXmlElement* frames = NPXmlHelper::ExportValue(doc.get(), "FrameList");
    for (uint32_t id : mIDList) {
        // Empty entries are left out. That loses no numbering, because each frame writes its own
        // "ID".
        if (const NP2DSFrame* frame = GetFrame(id)) {
            frame->SaveXml(NPXmlHelper::ExportValue(frames, "Frame"));
        }
    }
    return NP2DSFileIO::SaveDocument(*doc, path);
}

bool NP2DSFrameFile::SaveBin(const std::string& path) {
    mSubfiles = CollectSubfile();
    NP2DSFileIO::ByteSink sink;
    bool ok = NPBinHelper::ExportValue(&sink, static_cast<uint32_t>(mSubfiles.size()));
    for (uint32_t fileID : mSubfiles) {
        ok = ok && NPBinHelper::ExportImage(&sink, fileID);
    }
    // The count is of the frames actually written, so that a reader stays in step.
    std::vector<NP2DSFrame*> frames;
    // Gathered in a first pass because the count goes ahead of the records. A table of 4 ids with
    // one empty entry writes 3, not 4.
    for (uint32_t id : mIDList) {
        if (NP2DSFrame* frame = GetFrame(id)) {
            frames.push_back(frame);
        }
    }
    ok = ok && NPBinHelper::ExportValue(&sink, static_cast<uint32_t>(frames.size()));
    for (NP2DSFrame* frame : frames) {
        // Brings the bounds in memory into line with those SaveBin writes, which it cannot do
        // itself as a const method. Custom bounds stay as they are.
        frame->RefreshBounding();
        ok = ok && frame->SaveBin(&sink);
    }
    // The bytes are collected in memory first, so a failed export never gets as far as touching
    // the file at path.
    return ok && NP2DSFileIO::WriteFile(path, sink.Bytes());
}

// An empty list is filled from the frames first, which covers a file made by Clone and a binary
// file with no references. Without an image registry the list is still built, but nothing is
// loaded.
void NP2DSFrameFile::Restore() {
    if (mSubfiles.empty()) {
        mSubfiles = CollectSubfile();
    }
    NP2DSImageFileMgr* images = NP2DSImageFileMgr::sInstance;
    if (images == nullptr) {
        return;
    }
    for (uint32_t fileID : mSubfiles) {
        if (fileID != kNone) {
            images->ResFile(fileID);
        }
    }
}

// Ids are kept so that references by frame id mean the same in the copy. The image list is not
// copied.
void NP2DSFrameFile::Clone(const NP2DSAssetFile* source) {
    const NP2DSFrameFile* other = NPDynamicCast<NP2DSFrameFile>(source);
    if (other == nullptr || other == this) {
        return;
    }
    for (uint32_t id : other->GetIDList()) {
        const NP2DSFrame* from = other->GetFrame(id);
        if (from == nullptr) {
            continue;
        }
        auto frame = std::make_unique<NP2DSFrame>(id, std::string(), this);
        // Kept because ownership moves into RegisterAsset on the next line. The pointer may be
        // used only when registration succeeds, since a refused frame need not survive the call.
        NP2DSFrame* copy = frame.get();
        if (RegisterAsset(std::move(frame))) {
            copy->Clone(from);
        }
    }
}
