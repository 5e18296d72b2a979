/*
 * Counts the bytes sound readers really get from files, not the bytes they ask for, in one atomic
 * total for the process.
 */
#include "NPAudioReader.h"

#include <atomic>

#include "r3aFile.h"

namespace {
std::atomic<uint64_t> sBytesRead{0};
} // namespace

size_t NPAudioReader::ReadFile(r3aFile* file, void* buffer, size_t bytes) {
    const size_t got = r3aFileRead(buffer, 1, bytes, file);
    sBytesRead.fetch_add(got, std::memory_order_relaxed);
    return got;
}

uint64_t NPAudioReader::BytesRead() {
    return sBytesRead.load(std::memory_order_relaxed);
}
