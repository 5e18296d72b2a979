// Feeds arbitrary bytes to the pending crash file reader. Reading never goes past the bytes, and
// every entry read, written again through the handler's encoder, reads back to the same entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "PendingCrashFile.h"

namespace {

using namespace pendingcrash;

void PutImage(Encoder& out, Tag tag, const PendingCrashImage& image) {
    out.putImage(tag, image.name.c_str(), image.arch.c_str(), image.uuid.c_str());
}

std::vector<uint8_t> Encode(const PendingCrash& entry) {
    size_t room = 1024 + entry.type.size() + entry.error.size() + entry.address.size() + entry.errorStack.size() +
                  entry.addresses.size() + entry.crashText.size() + 3 * (entry.app.name.size() + entry.app.arch.size() + entry.app.uuid.size());
    for (const auto& name : entry.crashStackShortNames) {
        room += name.size() + kFieldHeaderSize;
    }
    for (const auto& bin : entry.bins) {
        room += bin.name.size() + bin.arch.size() + bin.uuid.size() + 2 + kFieldHeaderSize;
    }
    std::vector<uint8_t> bytes(room);
    Encoder out(bytes.data(), bytes.size());
    out.startMark(static_cast<uint32_t>(entry.handlerEntries));
    out.putI64(kTimeMs, entry.timeMs);
    out.putI32(kSignal, entry.signal);
    out.putI32(kCode, entry.code);
    out.putBytes(kType, entry.type.data(), entry.type.size());
    out.putBytes(kError, entry.error.data(), entry.error.size());
    out.putBytes(kAddress, entry.address.data(), entry.address.size());
    out.putU8(kHasException, entry.hasException ? 1 : 0);
    out.putI32(kThread, entry.thread);
    out.putBytes(kErrorStack, entry.errorStack.data(), entry.errorStack.size());
    out.putBytes(kAddresses, entry.addresses.data(), entry.addresses.size());
    for (const auto& name : entry.crashStackShortNames) {
        out.putBytes(kShortName, name.data(), name.size());
    }
    PutImage(out, kAppImage, entry.app);
    for (const auto& bin : entry.bins) {
        PutImage(out, kBinImage, bin);
    }
    out.putF32(kCpu, entry.cpu);
    out.putI32(kBattery, entry.battery);
    out.putI64(kFreeMem, entry.freeMem);
    out.putI64(kFreeStorage, entry.freeStorage);
    out.putBytes(kCrashText, entry.crashText.data(), entry.crashText.size());
    out.endMark();
    if (out.overflowed()) {
        abort();
    }
    bytes.resize(out.size());
    return bytes;
}

bool SameImage(const PendingCrashImage& a, const PendingCrashImage& b) {
    return a.name == b.name && a.arch == b.arch && a.uuid == b.uuid;
}

bool Same(const PendingCrash& a, const PendingCrash& b) {
    if (a.bins.size() != b.bins.size()) {
        return false;
    }
    for (size_t i = 0; i < a.bins.size(); ++i) {
        if (!SameImage(a.bins[i], b.bins[i])) {
            return false;
        }
    }
    return a.handlerEntries == b.handlerEntries && a.timeMs == b.timeMs && a.signal == b.signal &&
           a.code == b.code && a.type == b.type && a.error == b.error && a.address == b.address &&
           a.hasException == b.hasException && a.thread == b.thread && a.errorStack == b.errorStack &&
           a.addresses == b.addresses && a.crashStackShortNames == b.crashStackShortNames &&
           SameImage(a.app, b.app) && std::memcmp(&a.cpu, &b.cpu, sizeof a.cpu) == 0 && a.battery == b.battery &&
           a.freeMem == b.freeMem && a.freeStorage == b.freeStorage && a.crashText == b.crashText;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<PendingCrash> entries = ReadPendingCrashes(data, size);
    for (const PendingCrash& entry : entries) {
        if (entry.crashText.size() > size || entry.errorStack.size() > size) {
            abort();
        }
        // Zero bytes split an image's texts, so a uuid holding one cannot be written again as read.
        bool nulInImage = entry.app.uuid.find('\0') != std::string::npos;
        for (const auto& bin : entry.bins) {
            nulInImage = nulInImage || bin.uuid.find('\0') != std::string::npos;
        }
        if (nulInImage) {
            continue;
        }
        std::vector<uint8_t> bytes = Encode(entry);
        std::vector<PendingCrash> again = ReadPendingCrashes(bytes.data(), bytes.size());
        if (again.size() != 1 || !again[0].complete || !Same(entry, again[0])) {
            abort();
        }
    }
    return 0;
}
