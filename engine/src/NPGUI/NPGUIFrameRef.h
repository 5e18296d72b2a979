#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NPBase.h"
#include "NPColor.h"
#include "NPRect.h"
#include "NPXmlNode.h"

class NP2DSFrame;
class NPStream;

/// One frame of a sprite frame file, by (frame file id, frame id); -1 (all bits set) for none.
/// The file id is a position in the frame file registry; files store that entry's Guid instead.
class NPGUIFrameRef : public NPBase {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static const NPGUIFrameRef Invalid;

    NPGUIFrameRef() = default;
    NPGUIFrameRef(uint32_t fileID, uint32_t frameID) : mFileID(fileID), mFrameID(frameID) {}

    uint32_t GetFileID() const { return mFileID; }
    uint32_t GetFrameID() const { return mFrameID; }
    void SetFileID(uint32_t fileID) { mFileID = fileID; }
    void SetFrameID(uint32_t frameID) { mFrameID = frameID; }

    /// The frame, its file loaded on first use; null when either id is none or nothing is there.
    NP2DSFrame* GetFrame() const;
    /// The frame's bounding rectangle, or NPRect::Empty without a frame.
    NPRect GetFrameBounding() const;

    bool operator==(const NPGUIFrameRef& o) const { return mFileID == o.mFileID && mFrameID == o.mFrameID; }
    bool operator!=(const NPGUIFrameRef& o) const { return !(*this == o); }

private:
    uint32_t mFileID = kNone;
    uint32_t mFrameID = kNone;
};

inline const NPGUIFrameRef NPGUIFrameRef::Invalid{};

/// While one is alive, the frame files named by the frame references read on its thread are
/// noted. A page loads those its layout names on the first frame it is drawn, so that a picture
/// first shown later (the revive offer's icon in a run) does not read and decode its file in the
/// middle of play. An inner set hides the outer one until it ends.
class NPGUIFrameFileNotes {
public:
    NPGUIFrameFileNotes();
    ~NPGUIFrameFileNotes();
    NPGUIFrameFileNotes(const NPGUIFrameFileNotes&) = delete;
    NPGUIFrameFileNotes& operator=(const NPGUIFrameFileNotes&) = delete;

    /// Each file once, in the order first read.
    const std::vector<uint32_t>& GetFiles() const { return mFiles; }
    /// Loads each of the frame files that is not loaded yet; returns how many it loaded.
    static size_t LoadFiles(const std::vector<uint32_t>& files);

    /// Notes a frame file in the innermost live set, if any.
    static void Note(uint32_t fileID);

private:
    std::vector<uint32_t> mFiles;
    NPGUIFrameFileNotes* mOuter = nullptr;
};

/// One back frame of a control: a frame reference and the colour that tints it.
class NPGUIFrameRefWrap : public NPBase {
public:
    NPGUIFrameRefWrap() = default;
    NPGUIFrameRefWrap(const NPGUIFrameRef& frame, const NPColor& color) : mFrame(frame), mColor(color) {}

    const NPGUIFrameRef& GetFrameRef() const { return mFrame; }
    NPGUIFrameRef& GetFrameRef() { return mFrame; }
    const NPColor& GetColor() const { return mColor; }
    void SetColor(const NPColor& color) { mColor = color; }

    bool operator==(const NPGUIFrameRefWrap& o) const { return mFrame == o.mFrame && mColor == o.mColor; }
    bool operator!=(const NPGUIFrameRefWrap& o) const { return !(*this == o); }

private:
    NPGUIFrameRef mFrame;
    NPColor mColor = NPColor::White;
};

// The two frame reference types in the engine's value encodings. XML: a frame reference is the
// element key with the attributes "Resfile" (frame file Guid) and "Frameid"; reading also takes
// "Path"/"File" (looked up, loading the file) and "ID". A wrap is the element key holding the
// elements "Frame" and "Color". Binary: the frame file reference and the frame id as tagged
// 32-bit values (10 bytes); a wrap adds its colour (30 bytes).
namespace NPXmlHelper {
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NPGUIFrameRef& value);
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NPGUIFrameRefWrap& value);
/// A missing element leaves the value as it was; returns the element read, or null.
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NPGUIFrameRef& value);
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NPGUIFrameRefWrap& value);
} // namespace NPXmlHelper

namespace NPBinHelper {
bool ExportValue(NPStream* stream, const NPGUIFrameRef& value);
bool ExportValue(NPStream* stream, const NPGUIFrameRefWrap& value);
bool ImportValue(NPStream* stream, NPGUIFrameRef& value);
bool ImportValue(NPStream* stream, NPGUIFrameRefWrap& value);
} // namespace NPBinHelper

/// A list of tinted frames (the back frames, a button's down frames) under one key. XML: the
/// element key + "Root" holding one key element per frame, and, from older layouts, a single frame
/// reference under the key itself, appended in white when it names an existing frame. Binary: a
/// count, then the frames. Reading appends to the list.
namespace NPGUIFrameList {
void ImportXml(TiXmlNode* node, const std::string& key, std::vector<NPGUIFrameRefWrap>& frames);
void ExportXml(TiXmlNode* node, const std::string& key, const std::vector<NPGUIFrameRefWrap>& frames);
bool ImportBin(NPStream* stream, std::vector<NPGUIFrameRefWrap>& frames);
bool ExportBin(NPStream* stream, const std::vector<NPGUIFrameRefWrap>& frames);
} // namespace NPGUIFrameList
