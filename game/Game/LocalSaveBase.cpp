#include "LocalSaveBase.h"

#include <cstdint>
#include <string>
#include <vector>

#include "NPBinaryStream.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace HalvornGame {

std::string LocalSaveBase::GetFullPath() const {
    const std::string name = GetSavedPathName();
    if (name.empty()) {
        return {};
    }
    char path[512];
    if (r3aGetAppDirectory(kFolder, name.c_str(), path, sizeof(path)) != 0) {
        return {};
    }
    return path;
}

bool LocalSaveBase::Load() {
    const std::string path = GetFullPath();
    if (path.empty()) {
        return false;
    }
    r3aFile* file = r3aFileOpen(path.c_str(), "rb", nullptr);
    if (file == nullptr) {
        return false;
    }
    // The file is outside input: never more than the buffer a save could have written.
    const int64_t size = r3aFileGetSize(file);
    if (size < 0 || size > static_cast<int64_t>(GetBufferSize())) {
        r3aLog("LocalSaveBase: %s is %lld bytes, more than %u; ignored", GetSavedPathName().c_str(),
               static_cast<long long>(size), GetBufferSize());
        r3aFileClose(file);
        return true;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    const size_t got = bytes.empty() ? 0 : r3aFileRead(bytes.data(), 1, bytes.size(), file);
    r3aFileClose(file);
    if (got != bytes.size()) {
        r3aLog("LocalSaveBase: %s could not be read whole; ignored", GetSavedPathName().c_str());
        return true;
    }
    // An empty file (emptied by Clear) reads nothing.
    if (bytes.empty()) {
        return true;
    }
    NPBinaryStream stream(static_cast<uint32_t>(bytes.size()), bytes.data());
    Serialization(&stream, true);
    return true;
}

bool LocalSaveBase::Serialization(NPBinaryStream* stream, bool read) {
    if (!read) {
        const uint32_t version = GetDataVersion();
        return stream->Write(&version, 4) == 4 && DoSerialization(stream, false);
    }
    if (stream->Remaining() < 4) {
        r3aLog("LocalSaveBase: %s is %llu bytes, too short for its version; ignored",
               GetSavedPathName().c_str(), static_cast<unsigned long long>(stream->Remaining()));
        return false;
    }
    uint32_t version = 0;
    stream->Read(&version, 4);
    if (version != GetDataVersion()) {
        r3aLog("LocalSaveBase: %s is of version %u, not %u; ignored", GetSavedPathName().c_str(), version,
               GetDataVersion());
        return false;
    }
    if (!DoSerialization(stream, true)) {
        r3aLog("LocalSaveBase: %s is malformed; ignored", GetSavedPathName().c_str());
        return false;
    }
    return true;
}

bool LocalSaveBase::Save() {
    NPBinaryStream stream(GetBufferSize());
    if (!Serialization(&stream, false)) {
        r3aLog("LocalSaveBase: %s does not fit in %u bytes; not saved, the old file is kept",
               GetSavedPathName().c_str(), GetBufferSize());
        return false;
    }
    return WriteBytes(stream.GetData(), stream.GetPosition());
}

namespace {

// The size of the file at path once opened with mode; -1 when it does not open.
int64_t SizeOnceOpened(const std::string& path, const char* mode) {
    r3aFile* file = r3aFileOpen(path.c_str(), mode, nullptr);
    if (file == nullptr) {
        return -1;
    }
    const int64_t size = r3aFileGetSize(file);
    r3aFileClose(file);
    return size;
}

} // namespace

bool LocalSaveBase::Clear() {
    const std::string path = GetFullPath();
    if (path.empty()) {
        return WriteBytes(nullptr, 0);
    }
    const int64_t size = SizeOnceOpened(path, "rb");
    // An empty file already there is what clearing would leave: it is not written again, which
    // spares the start the save's two waits for the disk (the file's and its folder's).
    if (size == 0) {
        return true;
    }
    // A missing file is made empty in place: there is nothing in it to keep whole, and an empty
    // file lost to a power cut reads as the missing one did, so it needs no wait for the disk.
    char folder[512];
    if (size < 0 && r3aGetAppDirectory(kFolder, nullptr, folder, sizeof(folder)) == 0 &&
        r3aCreateDirectories(folder) == 0 && SizeOnceOpened(path, "ab") == 0) {
        return true;
    }
    // Old contents go the way every save goes: whole, or not at all.
    return WriteBytes(nullptr, 0);
}

bool LocalSaveBase::WriteBytes(const uint8_t* data, uint32_t size) {
    const std::string path = GetFullPath();
    if (path.empty()) {
        r3aLog("LocalSaveBase: no safe path for '%s'; not saved", GetSavedPathName().c_str());
        return false;
    }
    char folder[512];
    if (r3aGetAppDirectory(kFolder, nullptr, folder, sizeof(folder)) != 0 ||
        r3aCreateDirectories(folder) != 0) {
        r3aLog("LocalSaveBase: cannot create the folder of %s", path.c_str());
        return false;
    }
    // Opening for writing goes through a temporary file renamed over the old one at close.
    r3aFile* file = r3aFileOpen(path.c_str(), "wb", nullptr);
    if (file == nullptr) {
        r3aLog("LocalSaveBase: cannot write %s", path.c_str());
        return false;
    }
    const bool written = size == 0 || r3aFileWrite(data, 1, size, file) == size;
    const bool closed = r3aFileClose(file) == 0;
    return written && closed;
}

} // namespace HalvornGame
