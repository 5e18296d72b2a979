#pragma once

#include <cstdint>
#include <string>

#include "AllocObject.h"

struct r3aFile;

namespace Zudad {

/// The framework's abstract stream: byte, string and line transfers with boolean answers.
class Stream : public AllocObject<StdAlloc> {
public:
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    virtual ~Stream() = default;

    virtual bool IsEnd() = 0;
    virtual bool IsError() = 0;
    virtual int Flush() = 0;
    virtual int64_t GetSize() = 0;
    /// origin: 0 from the start, 1 from the current position, 2 from the end.
    virtual bool SetOffset(int64_t offset, int32_t origin) = 0;
    virtual int64_t GetOffset() = 0;
    virtual bool Read(void* buffer, uint32_t size) = 0;
    virtual bool Write(const void* data, uint32_t size) = 0;
    virtual bool Read(std::string& text, uint32_t size) = 0;
    virtual bool ReadLine(std::string& line) = 0;
    virtual bool Write(const std::string& text) = 0;
};

/// A Stream over a file of the platform file layer, opened through the update folder so that a
/// name listed in the update list is read from there and any other from the bundle.
class FileStream : public Stream {
public:
    static constexpr uint32_t kLineBufferSize = 1024;

    FileStream() = default;
    ~FileStream() override;

    /// Opens name with an fopen mode (closing a file still open); true when a file is open.
    bool Open(const char* name, const char* mode);
    void Close();
    bool IsOpen() const { return mFile != nullptr; }

    /// True when open and a read has met the end of the file.
    bool IsEnd() override;
    /// True when open and the file's error indicator is set.
    bool IsError() override;
    /// The file layer's flush result when open, else 0.
    int Flush() override;
    /// The size in bytes; afterwards the position is 0, whatever it was. 0 when closed.
    int64_t GetSize() override;
    /// True when open and the seek succeeded.
    bool SetOffset(int64_t offset, int32_t origin) override;
    /// The position, or -1 when closed.
    int64_t GetOffset() override;
    /// True only when all size bytes were read without error.
    bool Read(void* buffer, uint32_t size) override;
    /// True only when all size bytes were written without error.
    bool Write(const void* data, uint32_t size) override;
    /// Reads size bytes and keeps the text before the first NUL; true only when all size bytes
    /// were there.
    bool Read(std::string& text, uint32_t size) override;
    /// One line of at most 1,023 bytes, keeping its line feed when it fits; a longer line comes
    /// in pieces. At the end of the file the line is empty and the answer still true: callers
    /// test IsEnd.
    bool ReadLine(std::string& line) override;
    /// The string's bytes without a terminator.
    bool Write(const std::string& text) override;

private:
    r3aFile* mFile = nullptr;
    char mLine[kLineBufferSize] = {};
};

} // namespace Zudad
