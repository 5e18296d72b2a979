/*
 * Forwards stream operations to the platform file layer through one handle, which the object owns
 * from a successful Open until Close or destruction. With no file open, reads, writes and size
 * queries answer 0, seeks do nothing and End answers true, so a loop that runs until End also
 * stops after a failed Open.
 */
#include "NPFile.h"

#include "r3aFile.h"

NPFile::~NPFile() {
    Close();
}

// Flags 9, OpenRead with OpenBinary, give "rb"; no flags give an empty string.
std::string NPFile::ModeString(uint32_t flags) {
    std::string mode;
    if (flags & OpenRead) {
        mode += 'r';
    }
    if (flags & OpenWrite) {
        mode += 'w';
    }
    if (flags & OpenAppend) {
        mode += 'a';
    }
    if (flags & OpenBinary) {
        mode += 'b';
    }
    return mode;
}

bool NPFile::Open(const std::string& name, uint32_t flags, const char* folder) {
    Close();
    mFile = r3aFileOpen(name.c_str(), ModeString(flags).c_str(), folder);
    return mFile != nullptr;
}

void NPFile::Close() {
    if (mFile != nullptr) {
        r3aFileClose(mFile);
        // Open and the destructor both call Close, so the handle is cleared to keep one file from
        // being closed twice.
        mFile = nullptr;
    }
}

uint32_t NPFile::Read(void* buffer, uint32_t length) {
    if (mFile == nullptr || length == 0) {
        return 0;
    }
    return static_cast<uint32_t>(r3aFileRead(buffer, 1, length, mFile));
}

uint32_t NPFile::Write(const void* data, uint32_t length) {
    if (mFile == nullptr || length == 0) {
        return 0;
    }
    return static_cast<uint32_t>(r3aFileWrite(data, 1, length, mFile));
}

void NPFile::Skip(uint32_t length) {
    Seek(length, SeekCurrent);
}

uint64_t NPFile::Remaining() {
    if (mFile == nullptr) {
        return 0;
    }
    int64_t size = r3aFileGetSize(mFile);
    int64_t position = r3aFileTell(mFile);
    // Compared while still signed: position 12 in a 10-byte file gives 0, where an unsigned
    // subtraction would wrap to a huge count.
    return size > position ? static_cast<uint64_t>(size - position) : 0;
}

void NPFile::Seek(int64_t offset, SeekFlag origin) {
    if (mFile == nullptr) {
        return;
    }
    // The layer counts 0 from the start, 1 from the current position, 2 from the end.
    int whence = origin == SeekStart ? 0 : (origin == SeekEnd ? 2 : 1);
    r3aFileSeek(mFile, offset, whence);
}

uint64_t NPFile::Tell() {
    return mFile == nullptr ? 0 : static_cast<uint64_t>(r3aFileTell(mFile));
}

uint64_t NPFile::Size() {
    return mFile == nullptr ? 0 : static_cast<uint64_t>(r3aFileGetSize(mFile));
}

bool NPFile::End() {
    return mFile == nullptr || r3aFileEOF(mFile) != 0;
}
