#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The pending crash file: what the crash capture writes from inside a fatal-signal handler and the
// next start turns into a crash record. The file is only ever appended to, so it holds zero or
// more entries one after the other (a second entry follows when a crash happens while an earlier
// one was not taken yet, or when the capture runs again in a dying process).
//
// Byte layout; integers little-endian, texts raw bytes (any bytes; their length says where they end):
//
//   entry      := start-mark field* end-mark?
//   start-mark := 89 41 4E 41 43 52 53 48       ("\x89ANACRSH", 8 bytes)
//                 u32 format version            (1)
//                 u32 handler entries           (the capture's entry count in that process, 1 first)
//   field      := u8 tag (1..126)  u32 length  length bytes of value
//   end-mark   := 7F 04 00 00 00 45 4E 44 0A    (the field of tag 127 with the value "END\n")
//
// Field tags and values (a field may be missing; the last one of a tag wins, except the repeated ones):
//    1 time ms (i64)        2 signal (i32)          3 code (i32)           4 type (text)
//    5 error (text)         6 address (text)        7 has exception (u8)   8 thread (i32)
//    9 error stack (text)  10 addresses (text)     11 short name (text, one field per frame, in order)
//   12 app image           13 bin image (one field per image)
//                           (image := name 00 arch 00 uuid, three texts split by NUL bytes)
//   14 cpu (f32 bits, u32) 15 battery (i32)        16 free memory (i64)   17 free storage (i64)
//   18 crash text (text)
// Unknown tags are skipped by their length; fixed-size values of another size damage the entry.
//
// The start mark is written alone before anything else, so a writer that dies later leaves an
// entry without its end mark. A reader walks an entry's fields by their lengths; an entry that
// reaches its end mark is complete. An entry that does not (cut by the end of the data, a tag
// outside 1..127, a length past the end or over kMaxPendingFieldSize, or a start mark where a
// field was due) comes back incomplete with the fields read before the damage; reading goes on
// at the next start mark found after the damaged entry's own, and the bytes before it are
// skipped as garbage. A cut crash-text field keeps the text up to where it stopped.

/// One loaded image as the record names it: short name, "x86_64" or "arm64", 32 lower-hex digits.
struct PendingCrashImage {
    std::string name, arch, uuid;
};

struct PendingCrash {
    size_t offset = 0;              // where its start mark lies in the bytes read
    bool complete = false;          // the end mark was reached
    int32_t handlerEntries = 1;     // times the capture was entered in that process (2: it faulted once inside itself, 3+: it failed)
    int64_t timeMs = 0;             // crash time, ms since 1970
    int32_t signal = 0;
    int32_t code = 0;
    std::string type;               // signal name ("SIGSEGV"), or the uncaught exception's type
    std::string error;              // code name ("SEGV_MAPERR", "-6", "0"), or the exception's what()
    std::string address;            // the fault address as "0x10"
    bool hasException = false;
    int32_t thread = -1;            // the crashed thread's index in the text
    std::string errorStack;         // the crashed thread's frame lines (the exception's when one was recorded)
    std::string addresses;          // the frames' offsets in their images, decimal, run together
    std::vector<std::string> crashStackShortNames; // one per frame, "<unknown-name>" outside images
    PendingCrashImage app;          // the executable image
    std::vector<PendingCrashImage> bins; // other images named in crashStackShortNames
    float cpu = 0.0f;               // device state at the crash (what can be read safely then,
    int32_t battery = 0;            // else the install snapshot)
    int64_t freeMem = 0;
    int64_t freeStorage = 0;
    std::string crashText;          // the crash text as written (start mark to end mark, or to where it stopped)
};

/// Every entry in the file's bytes, in order; damaged or cut entries come back incomplete, garbage is skipped.
std::vector<PendingCrash> ReadPendingCrashes(const uint8_t* data, size_t size);

/// Documents/.analytics.crash under the given home's Documents folder.
std::string PendingCrashPath(const std::string& documentsDir);

/// Whether the bytes begin with an entry's start mark (how a tool tells a pending file).
bool LooksLikePendingCrashes(const uint8_t* data, size_t size);

namespace pendingcrash {

constexpr uint8_t kStartMagic[8] = {0x89, 'A', 'N', 'A', 'C', 'R', 'S', 'H'};
constexpr uint32_t kFormatVersion = 1;
constexpr size_t kStartMarkSize = 16;
constexpr size_t kFieldHeaderSize = 5;
constexpr uint8_t kEndMark[9] = {0x7F, 4, 0, 0, 0, 'E', 'N', 'D', '\n'};
/// A longer field is taken for damage.
constexpr uint32_t kMaxPendingFieldSize = 16u << 20;

enum Tag : uint8_t {
    kTimeMs = 1,
    kSignal = 2,
    kCode = 3,
    kType = 4,
    kError = 5,
    kAddress = 6,
    kHasException = 7,
    kThread = 8,
    kErrorStack = 9,
    kAddresses = 10,
    kShortName = 11,
    kAppImage = 12,
    kBinImage = 13,
    kCpu = 14,
    kBattery = 15,
    kFreeMem = 16,
    kFreeStorage = 17,
    kCrashText = 18,
    kEnd = 127,
};

/// Encodes an entry's parts into a caller-given buffer: no heap, no locks, so the crash handler
/// builds its fields with it. What does not fit is dropped whole (a field is written entirely or
/// not at all) and overflowed() says so.
class Encoder {
public:
    Encoder(uint8_t* buffer, size_t capacity) : buffer_(buffer), capacity_(capacity) {}

    void startMark(uint32_t handlerEntries);
    void endMark();
    void putI32(Tag tag, int32_t value);
    void putI64(Tag tag, int64_t value);
    void putU8(Tag tag, uint8_t value);
    void putF32(Tag tag, float value);
    void putBytes(Tag tag, const void* data, size_t length);
    /// A zero-terminated text (null writes an empty value).
    void putText(Tag tag, const char* text);
    void putImage(Tag tag, const char* name, const char* arch, const char* uuid);
    /// Only a field's head, for a value the caller writes itself right after (the crash text).
    void putHeader(Tag tag, uint32_t length);

    const uint8_t* data() const { return buffer_; }
    size_t size() const { return size_; }
    bool overflowed() const { return overflowed_; }
    void clear() {
        size_ = 0;
        overflowed_ = false;
    }

private:
    bool reserve(size_t length);
    void putRaw(const void* data, size_t length);
    void putU32Raw(uint32_t value);

    uint8_t* buffer_;
    size_t capacity_;
    size_t size_ = 0;
    bool overflowed_ = false;
};

} // namespace pendingcrash
