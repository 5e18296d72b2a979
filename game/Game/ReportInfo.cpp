/*
 * Stores the daily report as a small binary file and reads it back. ReportInfo's methods each
 * build a short-lived ReportInfoFile, which supplies the name, size and version to the common save
 * frame and does the content in DoSerialization. The content is the version text, the shown flag,
 * an element count and the elements, each with its strings, numbers and text lines. Writer and
 * reader must go through these fields in the same order, and the size constants must follow the
 * layout. Writing trims the report to the room there is; reading checks each count against the
 * bytes left.
 */
#include "ReportInfo.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

#include "LocalSaveBase.h"
#include "NPBinaryStream.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

constexpr uint32_t kVersionLength = 3;
// Three flag and spacing words, three colours of four floats, three words.
constexpr size_t kFontDrawWords = 18;
constexpr uint32_t kFontDrawBytes = kFontDrawWords * 4;
// The least an element or a line takes, so a count the bytes left cannot hold is refused at once.
constexpr uint64_t kMinElementBytes = 4 + 3 * 4 + 3 * 4 + 4;
// 4 bytes of text length and 72 of drawing settings make 76 for a line with empty text.
constexpr uint64_t kMinLineBytes = 4 + kFontDrawBytes;

// The eighteen 32-bit words of the drawing settings in file order, so that reading and writing
// share one list.
std::array<void*, kFontDrawWords> FontDrawWords(NPFontDraw& draw) {
    return {&draw.mDrawFlag,      &draw.mHorzGrap,      &draw.mVertGrap,      &draw.mNormalColor.R,
            &draw.mNormalColor.G, &draw.mNormalColor.B, &draw.mNormalColor.A, &draw.mShadowColor.R,
            &draw.mShadowColor.G, &draw.mShadowColor.B, &draw.mShadowColor.A, &draw.mStrokeColor.R,
            &draw.mStrokeColor.G, &draw.mStrokeColor.B, &draw.mStrokeColor.A, &draw.mShadowOrien,
            &draw.mShadowWidth,   &draw.mStrokeWidth};
}

// draw is taken by value because FontDrawWords needs an object it may change, while the element
// being saved is const.
bool WriteFontDraw(NPBinaryStream* stream, NPFontDraw draw) {
    uint8_t bytes[kFontDrawBytes];
    uint8_t* at = bytes;
    for (const void* word : FontDrawWords(draw)) {
        std::memcpy(at, word, 4);
        at += 4;
    }
    return stream->Write(bytes, kFontDrawBytes) == kFontDrawBytes;
}

bool ReadFontDraw(NPBinaryStream* stream, NPFontDraw& draw) {
    uint8_t bytes[kFontDrawBytes];
    // All 72 bytes are read before any word is copied, so a short read leaves draw untouched.
    if (stream->Read(bytes, kFontDrawBytes) != kFontDrawBytes) {
        return false;
    }
    const uint8_t* at = bytes;
    for (void* word : FontDrawWords(draw)) {
        std::memcpy(word, at, 4);
        at += 4;
    }
    return true;
}

bool ReportWriteU32(NPBinaryStream* stream, uint32_t value) {
    return stream->Write(&value, 4) == 4;
}

bool ReadU32(NPBinaryStream* stream, uint32_t& value) {
    return stream->Read(&value, 4) == 4;
}

// Has to match what WriteElement puts out, since WriteContent decides by this sum what fits.
// Strings of 2, 0 and 0 bytes with one line of 5 bytes give 32 + 2 + 76 + 5 = 115.
uint64_t ElementBytes(const ReportElement& element) {
    uint64_t bytes = kMinElementBytes;
    for (const std::string& text : element.strings) {
        bytes += text.size();
    }
    for (const TextElement& line : element.texts) {
        bytes += kMinLineBytes + line.text.size();
    }
    return bytes;
}

bool WriteElement(NPBinaryStream* stream, const ReportElement& element) {
    // Once a write fails, ok stays false and the && skips the writes that follow.
    bool ok = ReportWriteU32(stream, element.kind);
    for (const std::string& text : element.strings) {
        ok = ok && stream->Write(text);
    }
    for (uint32_t number : element.numbers) {
        ok = ok && ReportWriteU32(stream, number);
    }
    ok = ok && ReportWriteU32(stream, static_cast<uint32_t>(element.texts.size()));
    for (const TextElement& line : element.texts) {
        ok = ok && stream->Write(line.text) && WriteFontDraw(stream, line.fontDraw);
    }
    return ok;
}

bool ReadElement(NPBinaryStream* stream, ReportElement& element) {
    if (!ReadU32(stream, element.kind)) {
        return false;
    }
    for (std::string& text : element.strings) {
        if (!stream->Read(text)) {
            return false;
        }
    }
    for (uint32_t& number : element.numbers) {
        if (!ReadU32(stream, number)) {
            return false;
        }
    }
    uint32_t lines = 0;
    // Checked before the resize, so a damaged count cannot ask for a huge allocation. With 100
    // bytes left, 100 / 76 allows one line and a count of 2 is refused.
    if (!ReadU32(stream, lines) || lines > stream->Remaining() / kMinLineBytes) {
        return false;
    }
    element.texts.resize(lines);
    for (TextElement& line : element.texts) {
        if (!stream->Read(line.text) || !ReadFontDraw(stream, line.fontDraw)) {
            return false;
        }
    }
    return true;
}

// The file has no numeric version of its own but begins with the version text's byte count, so
// the caches folder's common frame reads it with that count as its version and the text after it.
class ReportInfoFile : public LocalSaveBase {
public:
    // Saving needs only from and loading only to, so callers pass null for the other. Neither
    // object is owned, and the one in use must outlive the call.
    ReportInfoFile(const ReportInfo* from, ReportInfo* to) : mFrom(from), mTo(to) {}

    uint32_t GetBufferSize() const override { return ReportInfo::kBufferSize; }
    std::string GetSavedPathName() const override { return ReportInfo::FILE_NAME; }
    uint32_t GetDataVersion() const override { return kVersionLength; }

    bool DoSerialization(NPBinaryStream* stream, bool read) override {
        return read ? ReadContent(stream) : WriteContent(stream);
    }

private:
    bool WriteContent(NPBinaryStream* stream) const {
        const uint8_t shown = mFrom->shown ? 1 : 0;
        if (stream->Write(ReportInfo::VERSION, kVersionLength) != kVersionLength ||
            stream->Write(&shown, 1) != 1) {
            return false;
        }
        // A report longer than the file keeps its first elements whole: a cut element would make
        // the whole file unreadable.
        uint64_t room = stream->Remaining() < 4 ? 0 : stream->Remaining() - 4;
        size_t kept = 0;
        // Stops at the first element that does not fit, even if a later, smaller one would, so the
        // saved elements are an unbroken run from the start.
        while (kept < mFrom->elements.size() && ElementBytes(mFrom->elements[kept]) <= room) {
            room -= ElementBytes(mFrom->elements[kept]);
            ++kept;
        }
        if (kept < mFrom->elements.size()) {
            r3aLog("ReportInfo: %zu of %zu report elements fit in %u bytes; the rest is not saved", kept,
                   mFrom->elements.size(), ReportInfo::kBufferSize);
        }
        bool ok = ReportWriteU32(stream, static_cast<uint32_t>(kept));
        for (size_t i = 0; i < kept; ++i) {
            ok = ok && WriteElement(stream, mFrom->elements[i]);
        }
        return ok;
    }

    bool ReadContent(NPBinaryStream* stream) {
        char version[kVersionLength];
        uint8_t shown = 0;
        uint32_t count = 0;
        if (stream->Read(version, kVersionLength) != kVersionLength ||
            std::memcmp(version, ReportInfo::VERSION, kVersionLength) != 0 || stream->Read(&shown, 1) != 1 ||
            !ReadU32(stream, count) || count > stream->Remaining() / kMinElementBytes) {
            return false;
        }
        // Elements are read into a local vector and moved over only after the last one succeeds. A
        // failure halfway therefore leaves both the flag and the list of the target as they were.
        std::vector<ReportElement> elements(count);
        for (ReportElement& element : elements) {
            if (!ReadElement(stream, element)) {
                return false;
            }
        }
        mTo->shown = shown != 0;
        mTo->elements = std::move(elements);
        return true;
    }

    const ReportInfo* mFrom;
    ReportInfo* mTo;
};

} // namespace

bool ReportInfo::Save() const {
    return ReportInfoFile(this, nullptr).Save();
}

bool ReportInfo::Load() {
    return ReportInfoFile(nullptr, this).Load();
}

void ReportInfo::Clear() {
    // An empty report counts as shown, the same state a new ReportInfo starts in.
    shown = true;
    elements.clear();
    ReportInfoFile(nullptr, nullptr).Clear();
}

bool ReportInfo::Write(NPBinaryStream* stream) const {
    // The bool picks the direction in DoSerialization: false writes from mFrom, true reads into
    // mTo.
    return ReportInfoFile(this, nullptr).Serialization(stream, false);
}

bool ReportInfo::Read(NPBinaryStream* stream) {
    return ReportInfoFile(nullptr, this).Serialization(stream, true);
}

} // namespace HalvornGame
