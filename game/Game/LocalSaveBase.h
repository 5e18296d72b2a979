#pragma once

#include <cstdint>
#include <string>

class NPBinaryStream;

namespace HalvornGame {

// A small record kept in one file of the caches folder: a u32 version, then what the subclass
// serialises (little-endian). Saving replaces the file whole, so a crash leaves the old or the new
// content, never a mix.
class LocalSaveBase {
public:
    static constexpr const char* kFolder = "/Library/Caches/";

    LocalSaveBase() = default;
    LocalSaveBase(const LocalSaveBase&) = delete;
    LocalSaveBase& operator=(const LocalSaveBase&) = delete;

    // The largest content saved or read, version included.
    virtual uint32_t GetBufferSize() const { return 4096; }
    // The file's name in the caches folder; empty when no safe name can be made (nothing is saved
    // or read then).
    virtual std::string GetSavedPathName() const = 0;
    virtual uint32_t GetDataVersion() const = 0;
    // Reads (read true) or writes the content after the version. A read that finds the content
    // malformed returns false and must leave the object as it was.
    virtual bool DoSerialization(NPBinaryStream* stream, bool read) = 0;
    virtual ~LocalSaveBase() = default;

    // Reads the file; a first u32 other than the version skips the rest. True when the file opened.
    bool Load();
    // Writes the version and the content; false when nothing was written. Content larger than the
    // buffer is refused whole and the old file kept: a cut file would read as malformed.
    bool Save();
    // Reads (read true) or writes the version, then the content. A read stops at a version other
    // than GetDataVersion(); false then, or when the content is malformed or does not fit.
    bool Serialization(NPBinaryStream* stream, bool read);
    // Leaves the file empty.
    bool Clear();

    // The full path of the file, or empty (no home folder, no safe name, too long).
    std::string GetFullPath() const;

private:
    bool WriteBytes(const uint8_t* data, uint32_t size);
};

} // namespace HalvornGame
