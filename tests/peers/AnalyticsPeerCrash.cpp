/*
 * Turns the body of a crash upload into plain crash records and sums them up as text. The buffer
 * is parsed once into a field tree, and the helpers then pick values out of it by tag, passing
 * pointers into that tree instead of copies. The tree therefore has to outlive the decoding of its
 * crashes. Required fields go straight to the reader or to helpers that throw on absence, while
 * optional ones pass through helpers that supply a default. The request entry point checks the
 * command before it decodes anything.
 */
#include "AnalyticsPeerCrash.h"

#include <cstring>
#include <stdexcept>

#include "AnalyticsPeerEnvelope.h"
#include "AnalyticsPeerReader.h"

namespace testpeers {

namespace {

// These values are compared with AnalyticsPeerField::type. A zero head stands for the number 0
// without value bytes, so number checks have to accept it beside the regular type.
constexpr uint8_t kPeerCrashFloat = 4;
constexpr uint8_t kPeerCrashList = 9;
constexpr uint8_t kPeerCrashStruct = 10;
constexpr uint8_t kPeerCrashZero = 12;
constexpr uint8_t kPeerCrashByteArray = 13;
constexpr int64_t kPeerCrashUpload = 206;

using Fields = std::vector<AnalyticsPeerField>;

// Absence alone gives the empty string. A field that is present goes to BytesAt, so its type isn't
// judged here.
std::string PeerCrashText(const Fields& fields, uint8_t tag) {
    return AnalyticsPeerReader::Find(fields, tag) != nullptr ? AnalyticsPeerReader::BytesAt(fields, tag)
                                                             : std::string();
}

// An absent field reads as 0, so the caller can't tell it from a 0 that was sent.
int64_t PeerCrashInteger(const Fields& fields, uint8_t tag) {
    return AnalyticsPeerReader::Find(fields, tag) != nullptr ? AnalyticsPeerReader::IntegerAt(fields, tag)
                                                             : 0;
}

// A required float: its four bytes, or a zero head.
float PeerCrashFloatAt(const Fields& fields, uint8_t tag) {
    const AnalyticsPeerField* f = AnalyticsPeerReader::Find(fields, tag);
    if (f == nullptr || (f->type != kPeerCrashFloat && f->type != kPeerCrashZero)) {
        throw std::runtime_error("no float at tag " + std::to_string(tag));
    }
    if (f->type == kPeerCrashZero) {
        return 0.0f;
    }
    // The low 32 bits hold the float's IEEE 754 pattern, so they are copied and not converted:
    // 0x3F800000 becomes 1.0f, where a numeric cast would give 1065353216.
    const uint32_t bits = static_cast<uint32_t>(f->rawBits);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The fields of a nested struct; null when the optional struct is absent.
const Fields* PeerCrashStruct(const Fields& fields, uint8_t tag) {
    const AnalyticsPeerField* f = AnalyticsPeerReader::Find(fields, tag);
    if (f == nullptr) {
        return nullptr;
    }
    if (f->type != kPeerCrashStruct) {
        throw std::runtime_error("no struct at tag " + std::to_string(tag));
    }
    // Points into the caller's field tree and is valid as long as that tree is unchanged.
    return &f->children;
}

// The structs of a list; an absent optional list is empty.
std::vector<const Fields*> PeerCrashStructs(const Fields& fields, uint8_t tag, bool required) {
    // The flag decides about absence alone. A field of another type throws even when the list is
    // optional, and a list that is present but empty is accepted even when required.
    const AnalyticsPeerField* f = AnalyticsPeerReader::Find(fields, tag);
    if (f == nullptr) {
        if (required) {
            throw std::runtime_error("no list at tag " + std::to_string(tag));
        }
        return {};
    }
    if (f->type != kPeerCrashList) {
        throw std::runtime_error("no list at tag " + std::to_string(tag));
    }
    std::vector<const Fields*> out;
    for (const AnalyticsPeerField& element : f->children) {
        if (element.type != kPeerCrashStruct) {
            throw std::runtime_error("a list element at tag " + std::to_string(tag) + " is not a struct");
        }
        // The pointers refer to the parsed tree, so the result must not be used after the tree is
        // gone.
        out.push_back(&element.children);
    }
    return out;
}

// An attachment's data: a byte array, or the list of int8 fields the same bytes may travel as.
std::string PeerCrashData(const Fields& fields) {
    const AnalyticsPeerField* f = AnalyticsPeerReader::Find(fields, 2);
    // Both forms give the same string: a list of the int8 fields 72 and 105 yields "Hi", just as a
    // two-byte array would.
    if (f != nullptr && f->type == kPeerCrashList) {
        std::string bytes;
        for (const AnalyticsPeerField& element : f->children) {
            if (element.type != 0 && element.type != kPeerCrashZero) {
                throw std::runtime_error("attachment data holds more than int8 fields");
            }
            // Narrowing keeps the bit pattern, so the int8 value -1 becomes the byte 0xFF.
            bytes.push_back(static_cast<char>(element.integer));
        }
        return bytes;
    }
    if (f == nullptr || f->type != kPeerCrashByteArray) {
        throw std::runtime_error("no attachment data at tag 2");
    }
    return f->bytes;
}

// Reads one crash from its struct's fields. Any throw abandons the whole decode, so a caller never
// gets a partly filled crash.
AnalyticsPeerCrash PeerCrashFrom(const Fields& f) {
    AnalyticsPeerCrash crash;
    crash.exceptionType = AnalyticsPeerReader::BytesAt(f, 0);
    crash.excepitonAddress = PeerCrashText(f, 1);
    crash.hash = PeerCrashText(f, 2);
    crash.cashTime = AnalyticsPeerReader::IntegerAt(f, 3);
    // The list itself must be present, but it may be empty, which leaves the crash without
    // attachments.
    for (const Fields* a : PeerCrashStructs(f, 4, true)) {
        AnalyticsPeerCrashAttachment attachment;
        attachment.type = AnalyticsPeerReader::IntegerAt(*a, 0);
        // The reader returns 64 bits, so the int8 range is enforced here: 127 passes and 200 is
        // refused instead of being cut to -56.
        if (attachment.type < -128 || attachment.type > 127) {
            throw std::runtime_error("attachment type is not an int8");
        }
        attachment.fileName = PeerCrashText(*a, 1);
        attachment.data = PeerCrashData(*a);
        crash.attachments.push_back(std::move(attachment));
    }
    crash.threadName = PeerCrashText(f, 5);
    crash.callStack = PeerCrashText(f, 6);
    crash.causedBy = PeerCrashText(f, 7);
    // An absent struct leaves the defaults of its members in place, here and for the two structs
    // below. Once the struct is present, its required members are read without a fallback.
    if (const Fields* mobile = PeerCrashStruct(f, 8)) {
        crash.symbol = AnalyticsPeerReader::BytesAt(*mobile, 0);
    }
    if (const Fields* run = PeerCrashStruct(f, 9)) {
        crash.battery = PeerCrashFloatAt(*run, 0);
        crash.cpu = PeerCrashFloatAt(*run, 1);
        crash.freeMem = AnalyticsPeerReader::IntegerAt(*run, 2);
        crash.freeStorage = AnalyticsPeerReader::IntegerAt(*run, 3);
        crash.freeSDCard = AnalyticsPeerReader::IntegerAt(*run, 4);
    }
    if (const Fields* contact = PeerCrashStruct(f, 10)) {
        crash.contactAll = AnalyticsPeerReader::BytesAt(*contact, 0);
        crash.contactTel = AnalyticsPeerReader::BytesAt(*contact, 1);
        crash.contactQua = AnalyticsPeerReader::BytesAt(*contact, 2);
        crash.contactEmail = AnalyticsPeerReader::BytesAt(*contact, 3);
        crash.contactComment = AnalyticsPeerReader::BytesAt(*contact, 4);
        crash.contactOther = PeerCrashText(*contact, 5);
    }
    crash.reserved = PeerCrashText(f, 11);
    for (const Fields* i : PeerCrashStructs(f, 12, false)) {
        // Aggregate initialization follows the member order of AnalyticsPeerCrashImage, so tags 0,
        // 1 and 2 land in processName, cpuArchVersion and processUUID. Reordering those members
        // would silently swap the values.
        crash.images.push_back({PeerCrashText(*i, 0), PeerCrashText(*i, 1), PeerCrashText(*i, 2)});
    }
    crash.count = PeerCrashInteger(f, 13);
    crash.memo = PeerCrashText(f, 14);
    crash.appArch = PeerCrashText(f, 15);
    crash.appName = PeerCrashText(f, 16);
    crash.appUUID = PeerCrashText(f, 17);
    crash.crashType = PeerCrashText(f, 18);
    return crash;
}

} // namespace

// The result points into this crash's own attachment and becomes invalid when the list changes or
// the crash is destroyed. The name has to match exactly, including case.
const std::string* AnalyticsPeerCrash::Attachment(const std::string& name) const {
    for (const AnalyticsPeerCrashAttachment& attachment : attachments) {
        if (attachment.fileName == name) {
            return &attachment.data;
        }
    }
    return nullptr;
}

std::vector<AnalyticsPeerCrash> DecodeAnalyticsPeerCrashes(const std::string& buffer) {
    // Kept in a local for the whole loop, because the list below holds pointers into it.
    const Fields fields = AnalyticsPeerReader::ParseAll(buffer);
    std::vector<AnalyticsPeerCrash> crashes;
    for (const Fields* crash : PeerCrashStructs(fields, 0, true)) {
        crashes.push_back(PeerCrashFrom(*crash));
    }
    return crashes;
}

std::optional<std::vector<AnalyticsPeerCrash>>
AnalyticsPeerUploadCrashes(const AnalyticsPeerRequest& request) {
    // A request of another kind gives nullopt, while a crash upload with an empty list gives an
    // empty vector, so callers can tell the two apart.
    if (request.cmd != kPeerCrashUpload) {
        return std::nullopt;
    }
    return DecodeAnalyticsPeerCrashes(request.buffer);
}

std::string AnalyticsPeerCrashText(const std::vector<AnalyticsPeerCrash>& crashes) {
    if (crashes.empty()) {
        return ", no crashes";
    }
    std::string text;
    for (const AnalyticsPeerCrash& crash : crashes) {
        text += ", crash " + crash.exceptionType + " count " + std::to_string(crash.count) + " attachments";
        for (const AnalyticsPeerCrashAttachment& attachment : crash.attachments) {
            text += " " + attachment.fileName;
        }
        if (const std::string* log = crash.Attachment("crash.log")) {
            // Quotes the first line of the log. Without a newline, find returns npos and substr
            // takes the whole text; an empty log gives "(crash.log: )".
            text += " (crash.log: " + log->substr(0, log->find('\n')) + ")";
        }
    }
    return text;
}

} // namespace testpeers
