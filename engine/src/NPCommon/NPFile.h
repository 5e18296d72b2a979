#pragma once

#include <cstdint>
#include <string>

#include "NPStream.h"

struct r3aFile;

/// A stream over a file of the platform file layer. Loaders pass the update folder so that
/// downloaded replacements of shipped files take effect.
class NPFile : public NPStream {
public:
    /// Open mode flags, combined by OR; the mode string is built in this order (r, w, a, b).
    enum OpenFlag : uint32_t {
        OpenRead = 1,   // "r"
        OpenWrite = 2,  // "w", truncates
        OpenAppend = 4, // "a"
        OpenBinary = 8, // "b"
    };
    /// Where a Seek counts from. The numbering is the engine's own, not the C library's.
    enum SeekFlag : int32_t {
        SeekCurrent = 0,
        SeekEnd = 1,
        SeekStart = 2,
    };

    NPFile() = default;
    ~NPFile() override;

    /// Closes a file still open, then opens name through the file layer (folder may be null).
    /// True when a file is open afterwards.
    bool Open(const std::string& name, uint32_t flags, const char* folder = nullptr);
    void Close();
    bool IsOpen() const { return mFile != nullptr; }

    // The string and line operations of the base stay visible beside the overrides.
    using NPStream::Read;
    using NPStream::Write;

    uint32_t Read(void* buffer, uint32_t length) override;
    uint32_t Write(const void* data, uint32_t length) override;
    void Skip(uint32_t length) override;
    /// Bytes from the position to the end of the file; 0 with no file open.
    uint64_t Remaining() override;

    /// Moves the position; does nothing with no file open. A negative offset moves backwards.
    void Seek(int64_t offset, SeekFlag origin);
    /// The current position; 0 with no file open.
    uint64_t Tell();
    /// The file size in bytes; the position is unchanged. 0 with no file open.
    uint64_t Size();
    /// True with no file open, or once a read has met the end of the file.
    bool End();

    /// The handle while a file is open (still owned by this stream); null otherwise.
    r3aFile* GetHandle() const { return mFile; }

    /// The fopen-style mode string for flags, in the order r, w, a, b.
    static std::string ModeString(uint32_t flags);

private:
    r3aFile* mFile = nullptr;
};
