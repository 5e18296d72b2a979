/*
 * Wraps one handle of the file layer, and a null handle is the closed state that the methods test
 * before they touch the file. Open closes any earlier file first and the destructor closes the
 * last one, so a stream owns at most one handle. Transfers count single bytes and succeed only
 * when the full count moved and the error indicator is clear, which makes a short read a failure
 * even though its bytes were consumed.
 */
#include "FileStream.h"

#include "r3aFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Zudad {

FileStream::~FileStream() {
    Close();
}

bool FileStream::Open(const char* name, const char* mode) {
    Close();
    mFile = r3aFileOpen(name, mode, R3A_UPDATE_FOLDER);
    return mFile != nullptr;
}

void FileStream::Close() {
    if (mFile != nullptr) {
        r3aFileClose(mFile);
        mFile = nullptr;
    }
}

bool FileStream::IsEnd() {
    return mFile != nullptr && r3aFileEOF(mFile) != 0;
}

bool FileStream::IsError() {
    return mFile != nullptr && r3aFileError(mFile) != 0;
}

int FileStream::Flush() {
    return mFile != nullptr ? r3aFileFlush(mFile) : 0;
}

int64_t FileStream::GetSize() {
    if (mFile == nullptr) {
        return 0;
    }
    // Measured by seeking to the end and asking for the position, which is why the caller's place
    // is lost.
    r3aFileSeek(mFile, 0, 2);
    int64_t size = r3aFileTell(mFile);
    r3aFileSeek(mFile, 0, 0);
    return size;
}

bool FileStream::SetOffset(int64_t offset, int32_t origin) {
    return mFile != nullptr && r3aFileSeek(mFile, offset, origin) == 0;
}

int64_t FileStream::GetOffset() {
    return mFile != nullptr ? r3aFileTell(mFile) : -1;
}

bool FileStream::Read(void* buffer, uint32_t size) {
    if (mFile == nullptr) {
        return false;
    }
    // A size of zero skips the file layer and succeeds unless the error indicator was already set.
    size_t got = size > 0 ? r3aFileRead(buffer, 1, size, mFile) : 0;
    return got == size && !IsError();
}

bool FileStream::Write(const void* data, uint32_t size) {
    if (mFile == nullptr) {
        return false;
    }
    size_t put = size > 0 ? r3aFileWrite(data, 1, size, mFile) : 0;
    return put == size && !IsError();
}

bool FileStream::Read(std::string& text, uint32_t size) {
    if (mFile == nullptr) {
        return false;
    }
    // The size may come from data: never allocate more than the file still holds.
    int64_t position = r3aFileTell(mFile);
    // Clamped at zero, since a position past the end would give a negative count that turns huge
    // when cast to size_t.
    int64_t left = std::max<int64_t>(0, r3aFileGetSize(mFile) - position);
    size_t want = static_cast<size_t>(std::min<int64_t>(size, left));
    std::vector<char> buffer(want + 1, '\0');
    size_t got = want > 0 ? r3aFileRead(buffer.data(), 1, want, mFile) : 0;
    buffer[got] = '\0';
    text.assign(buffer.data());
    // Compared with the requested size, not the clamped one: asking for 10 bytes with 4 left fills
    // text from those 4 and still answers false.
    return got == size && !IsError();
}

bool FileStream::ReadLine(std::string& line) {
    if (mFile == nullptr) {
        return false;
    }
    // Cleared first so that a read that stores nothing leaves an empty line rather than the
    // previous one.
    memset(mLine, 0, sizeof(mLine));
    r3aFileGetS(mLine, static_cast<int>(sizeof(mLine)), mFile);
    if (IsError()) {
        return false;
    }
    line.assign(mLine);
    return true;
}

bool FileStream::Write(const std::string& text) {
    // Without this test the cast would wrap: a text of 4294967296 bytes would become a write of 0
    // bytes and report success.
    if (text.size() > UINT32_MAX) {
        return false;
    }
    return Write(text.data(), static_cast<uint32_t>(text.size()));
}

} // namespace Zudad
