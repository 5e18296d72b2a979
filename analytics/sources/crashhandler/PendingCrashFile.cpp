/*
 * Turns crash data into tagged, length-prefixed fields in a caller's buffer, and turns file bytes
 * back into entries. On the writing side the put methods pass through reserve, which guards the
 * shared write position, before putRaw copies anything. On the reading side ReadPendingCrashes
 * finds a start mark, ReadEntry walks the fields behind it and ApplyField stores each value, then
 * the search resumes where ReadEntry says. Writer and reader share the constants and tags of the
 * header, so a change to the layout has to be made on both sides.
 */
#include "PendingCrashFile.h"

#include <cstring>

namespace pendingcrash {

// Overflow is sticky: after one refusal all later puts are dropped too, the end mark included,
// until clear(). The length is compared with the room left, because size_ + length could wrap;
// size_ never exceeds capacity_, so the subtraction cannot.
bool Encoder::reserve(size_t length) {
    if (overflowed_ || length > capacity_ - size_) {
        overflowed_ = true;
        return false;
    }
    return true;
}

// Does no bounds check, so the caller must have reserved the bytes. Skipping a zero length keeps
// memcpy away from the null pointer that putText passes on for a null text.
void Encoder::putRaw(const void* data, size_t length) {
    if (length > 0) {
        std::memcpy(buffer_ + size_, data, length);
        size_ += length;
    }
}

// Shifting the bytes out fixes the order as little-endian on any host: 0x01020304 is stored as 04
// 03 02 01.
void Encoder::putU32Raw(uint32_t value) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    putRaw(bytes, sizeof bytes);
}

void Encoder::startMark(uint32_t handlerEntries) {
    if (reserve(kStartMarkSize)) {
        putRaw(kStartMagic, sizeof kStartMagic);
        putU32Raw(kFormatVersion);
        putU32Raw(handlerEntries);
    }
}

void Encoder::endMark() {
    if (reserve(sizeof kEndMark)) {
        putRaw(kEndMark, sizeof kEndMark);
    }
}

// Reserves the five header bytes alone. When the caller writes the value itself, nothing here
// checks that the value has the announced length.
void Encoder::putHeader(Tag tag, uint32_t length) {
    if (reserve(kFieldHeaderSize)) {
        putRaw(&tag, 1);
        putU32Raw(length);
    }
}

void Encoder::putBytes(Tag tag, const void* data, size_t length) {
    // Keeps the writer within the limit above which ReadEntry takes a length for damage; it also
    // makes the narrowing to 32 bits below lossless.
    if (length > kMaxPendingFieldSize) {
        overflowed_ = true;
        return;
    }
    // Header and value are reserved together, so a field never ends up as a header without its
    // value. putHeader reserves its part again, which succeeds because nothing was written in
    // between.
    if (reserve(kFieldHeaderSize + length)) {
        putHeader(tag, static_cast<uint32_t>(length));
        putRaw(data, length);
    }
}

void Encoder::putI64(Tag tag, int64_t value) {
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    }
    putBytes(tag, bytes, sizeof bytes);
}

void Encoder::putI32(Tag tag, int32_t value) {
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    }
    putBytes(tag, bytes, sizeof bytes);
}

void Encoder::putU8(Tag tag, uint8_t value) {
    putBytes(tag, &value, 1);
}

void Encoder::putF32(Tag tag, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    putI32(tag, static_cast<int32_t>(bits));
}

void Encoder::putText(Tag tag, const char* text) {
    putBytes(tag, text, text != nullptr ? std::strlen(text) : 0);
}

void Encoder::putImage(Tag tag, const char* name, const char* arch, const char* uuid) {
    const char* parts[3] = {name != nullptr ? name : "", arch != nullptr ? arch : "", uuid != nullptr ? uuid : ""};
    size_t lengths[3];
    // Starts at 2 for the zero bytes between the three parts. Name "app", arch "arm64" and a
    // 32-digit uuid give 2 + 3 + 5 + 32 = 42 bytes of value, 47 with the header.
    size_t total = 2;
    for (int i = 0; i < 3; ++i) {
        lengths[i] = std::strlen(parts[i]);
        total += lengths[i];
    }
    if (total > kMaxPendingFieldSize) {
        overflowed_ = true;
        return;
    }
    if (reserve(kFieldHeaderSize + total)) {
        putHeader(tag, static_cast<uint32_t>(total));
        for (int i = 0; i < 3; ++i) {
            if (i > 0) {
                const uint8_t zero = 0;
                putRaw(&zero, 1);
            }
            putRaw(parts[i], lengths[i]);
        }
    }
}

} // namespace pendingcrash

namespace {

using namespace pendingcrash;

uint32_t LoadU32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

uint64_t LoadU64(const uint8_t* at) {
    return static_cast<uint64_t>(LoadU32(at)) | static_cast<uint64_t>(LoadU32(at + 4)) << 32;
}

// Needs at <= size, since size - at would wrap otherwise.
bool IsStartMark(const uint8_t* data, size_t size, size_t at) {
    return size - at >= sizeof kStartMagic && std::memcmp(data + at, kStartMagic, sizeof kStartMagic) == 0;
}

// The next start magic at or after from; size when there is none.
size_t FindStart(const uint8_t* data, size_t size, size_t from) {
    for (size_t at = from; at < size; ++at) {
        // The first byte is compared here to spare a call for nearly every position.
        if (data[at] == kStartMagic[0] && IsStartMark(data, size, at)) {
            return at;
        }
    }
    return size;
}

PendingCrashImage ParseImage(const uint8_t* value, size_t length) {
    PendingCrashImage image;
    std::string* parts[3] = {&image.name, &image.arch, &image.uuid};
    size_t part = 0;
    for (size_t i = 0; i < length; ++i) {
        // Only the first two zero bytes separate parts; a further one would become part of the
        // uuid. With fewer separators the remaining parts stay empty.
        if (value[i] == 0 && part < 2) {
            ++part;
        } else {
            parts[part]->push_back(static_cast<char>(value[i]));
        }
    }
    return image;
}

// One field's value into the entry; false when a fixed-size value has another size.
bool ApplyField(uint8_t tag, const uint8_t* value, uint32_t length, PendingCrash& entry) {
    auto text = [&] { return std::string(reinterpret_cast<const char*>(value), length); };
    switch (tag) {
    case kTimeMs:
    case kFreeMem:
    case kFreeStorage: {
        if (length != 8) {
            return false;
        }
        auto number = static_cast<int64_t>(LoadU64(value));
        (tag == kTimeMs ? entry.timeMs : tag == kFreeMem ? entry.freeMem : entry.freeStorage) = number;
        return true;
    }
    case kSignal:
    case kCode:
    case kThread:
    case kBattery:
    case kCpu: {
        if (length != 4) {
            return false;
        }
        uint32_t bits = LoadU32(value);
        if (tag == kCpu) {
            // The cpu value travels as the bit pattern of a float, so it is copied bit by bit
            // rather than converted.
            std::memcpy(&entry.cpu, &bits, sizeof bits);
        } else {
            (tag == kSignal ? entry.signal : tag == kCode ? entry.code : tag == kThread ? entry.thread : entry.battery) =
                static_cast<int32_t>(bits);
        }
        return true;
    }
    case kHasException:
        if (length != 1) {
            return false;
        }
        entry.hasException = value[0] != 0;
        return true;
    case kType:
        entry.type = text();
        return true;
    case kError:
        entry.error = text();
        return true;
    case kAddress:
        entry.address = text();
        return true;
    case kErrorStack:
        entry.errorStack = text();
        return true;
    case kAddresses:
        entry.addresses = text();
        return true;
    case kShortName:
        // Repeated fields append, so file order is frame order; the single texts are assigned,
        // which lets the last one win.
        entry.crashStackShortNames.push_back(text());
        return true;
    case kAppImage:
        entry.app = ParseImage(value, length);
        return true;
    case kBinImage:
        entry.bins.push_back(ParseImage(value, length));
        return true;
    case kCrashText:
        entry.crashText = text();
        return true;
    default:
        // A later writer's field: skipped by its length.
        return true;
    }
}

// Reads the entry whose start mark is at start; returns where reading goes on.
size_t ReadEntry(const uint8_t* data, size_t size, size_t start, PendingCrash& entry) {
    size_t at = start + sizeof kStartMagic;
    // The mark was cut before its version and entry count. The caller still gets the entry,
    // incomplete and with its default values.
    if (size - at < 8) {
        return size;
    }
    // The version is read past: a later writer adds fields, which are skipped by their length.
    entry.handlerEntries = static_cast<int32_t>(LoadU32(data + at + 4));
    at += 8;
    while (at < size) {
        // Tested before the tag, because the magic's first byte, 0x89 (137), lies above kEnd and
        // would pass for damage. Returning this position also avoids searching the fields already
        // read for a magic that is merely part of a value.
        if (IsStartMark(data, size, at)) {
            // The writer died after the start mark and a later capture began a new entry.
            return at;
        }
        uint8_t tag = data[at];
        if (tag == 0 || tag > kEnd || size - at < kFieldHeaderSize) {
            break;
        }
        uint32_t length = LoadU32(data + at + 1);
        const uint8_t* value = data + at + kFieldHeaderSize;
        size_t available = size - at - kFieldHeaderSize;
        if (length > kMaxPendingFieldSize) {
            break;
        }
        // Comparing with the bytes left avoids adding an untrusted length to at. Only the crash
        // text is worth keeping when cut.
        if (length > available) {
            if (tag == kCrashText) {
                // Cut while being written: the text as far as it got.
                entry.crashText.assign(reinterpret_cast<const char*>(value), available);
            }
            break;
        }
        if (tag == kEnd) {
            // The tag alone does not complete an entry: length and value must match the end mark
            // as well.
            if (length == 4 && std::memcmp(value, kEndMark + kFieldHeaderSize, 4) == 0) {
                entry.complete = true;
                return at + kFieldHeaderSize + length;
            }
            break;
        }
        // A wrong size ends the walk, but fields stored earlier stay in the entry.
        if (!ApplyField(tag, value, length, entry)) {
            break;
        }
        at += kFieldHeaderSize + length;
    }
    // Damaged or cut: what follows is searched for the next entry.
    return FindStart(data, size, start + sizeof kStartMagic);
}

} // namespace

std::vector<PendingCrash> ReadPendingCrashes(const uint8_t* data, size_t size) {
    std::vector<PendingCrash> entries;
    if (data == nullptr) {
        return entries;
    }
    size_t at = FindStart(data, size, 0);
    while (at < size) {
        PendingCrash entry;
        entry.offset = at;
        // ReadEntry returns a position beyond this entry's magic, so the loop always advances and
        // ends.
        size_t next = ReadEntry(data, size, at, entry);
        entries.push_back(std::move(entry));
        at = FindStart(data, size, next);
    }
    return entries;
}

std::string PendingCrashPath(const std::string& documentsDir) {
    std::string path = documentsDir;
    // Trailing slashes go, so "/data/docs//" gives "/data/docs/.analytics.crash".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path + "/.analytics.crash";
}

bool LooksLikePendingCrashes(const uint8_t* data, size_t size) {
    return data != nullptr && IsStartMark(data, size, 0);
}
