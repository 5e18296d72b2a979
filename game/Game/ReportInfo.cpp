#include "ReportInfo.h"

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
constexpr uint32_t kFontDrawBytes = 18 * 4;
// The least an element or a line takes, so a count the bytes left cannot hold is refused at once.
constexpr uint64_t kMinElementBytes = 4 + 3 * 4 + 3 * 4 + 4;
constexpr uint64_t kMinLineBytes = 4 + kFontDrawBytes;

void PutWord(uint8_t*& at, const void* word) {
    std::memcpy(at, word, 4);
    at += 4;
}

void GetWord(const uint8_t*& at, void* word) {
    std::memcpy(word, at, 4);
    at += 4;
}

void PutColor(uint8_t*& at, const NPColor& color) {
    for (const float* part : {&color.R, &color.G, &color.B, &color.A}) {
        PutWord(at, part);
    }
}

void GetColor(const uint8_t*& at, NPColor& color) {
    for (float* part : {&color.R, &color.G, &color.B, &color.A}) {
        GetWord(at, part);
    }
}

bool WriteFontDraw(NPBinaryStream* stream, const NPFontDraw& draw) {
    uint8_t bytes[kFontDrawBytes];
    uint8_t* at = bytes;
    PutWord(at, &draw.mDrawFlag);
    PutWord(at, &draw.mHorzGrap);
    PutWord(at, &draw.mVertGrap);
    PutColor(at, draw.mNormalColor);
    PutColor(at, draw.mShadowColor);
    PutColor(at, draw.mStrokeColor);
    PutWord(at, &draw.mShadowOrien);
    PutWord(at, &draw.mShadowWidth);
    PutWord(at, &draw.mStrokeWidth);
    return stream->Write(bytes, kFontDrawBytes) == kFontDrawBytes;
}

bool ReadFontDraw(NPBinaryStream* stream, NPFontDraw& draw) {
    uint8_t bytes[kFontDrawBytes];
    if (stream->Read(bytes, kFontDrawBytes) != kFontDrawBytes) {
        return false;
    }
    const uint8_t* at = bytes;
    GetWord(at, &draw.mDrawFlag);
    GetWord(at, &draw.mHorzGrap);
    GetWord(at, &draw.mVertGrap);
    GetColor(at, draw.mNormalColor);
    GetColor(at, draw.mShadowColor);
    GetColor(at, draw.mStrokeColor);
    GetWord(at, &draw.mShadowOrien);
    GetWord(at, &draw.mShadowWidth);
    GetWord(at, &draw.mStrokeWidth);
    return true;
}

bool WriteU32(NPBinaryStream* stream, uint32_t value) {
    return stream->Write(&value, 4) == 4;
}

bool ReadU32(NPBinaryStream* stream, uint32_t& value) {
    return stream->Read(&value, 4) == 4;
}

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
    bool ok = WriteU32(stream, element.kind);
    for (const std::string& text : element.strings) {
        ok = ok && stream->Write(text);
    }
    for (uint32_t number : element.numbers) {
        ok = ok && WriteU32(stream, number);
    }
    ok = ok && WriteU32(stream, static_cast<uint32_t>(element.texts.size()));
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
        while (kept < mFrom->elements.size() && ElementBytes(mFrom->elements[kept]) <= room) {
            room -= ElementBytes(mFrom->elements[kept]);
            ++kept;
        }
        if (kept < mFrom->elements.size()) {
            r3aLog("ReportInfo: %zu of %zu report elements fit in %u bytes; the rest is not saved", kept,
                   mFrom->elements.size(), ReportInfo::kBufferSize);
        }
        bool ok = WriteU32(stream, static_cast<uint32_t>(kept));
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
    shown = true;
    elements.clear();
    ReportInfoFile(nullptr, nullptr).Clear();
}

bool ReportInfo::Write(NPBinaryStream* stream) const {
    return ReportInfoFile(this, nullptr).Serialization(stream, false);
}

bool ReportInfo::Read(NPBinaryStream* stream) {
    return ReportInfoFile(nullptr, this).Serialization(stream, true);
}

} // namespace HalvornGame
