#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ServiceStandIn.h"
#include "r3aFile.h"

namespace HalvornGame {

// Loads one binary table at a time from its resource folder. Stand-in until the loader with its
// integrity check arrives: same calls, header bounds checked, no integrity check.
class SormBinLoader : public Zudad::Singleton<SormBinLoader>, private TracedService {
public:
    static constexpr int32_t kHeaderSize = 136;

    SormBinLoader() : TracedService("SormBinLoader") {}

    static void Init() {
        Create();
        ServiceTrace::Note("SormBinLoader::Init");
    }
    static void Release() { DestroyInstance(); }
    static SormBinLoader* GetInstance() { return self; }

    void SetResPath(const std::string& path) { mResPath = path; }
    const std::string& GetResPath() const { return mResPath; }

    // The record count, or -1 when the table is missing or its header does not fit the file.
    int32_t LoadFile(const std::string& name, bool /*unused*/) {
        mData.clear();
        mCount = 0;
        mSize = 0;
        if (mResPath.empty()) {
            return -1;
        }
        r3aFile* file = r3aFileOpen((mResPath + name).c_str(), "rb", R3A_UPDATE_FOLDER);
        if (file == nullptr) {
            return -1;
        }
        const int64_t size = r3aFileGetSize(file);
        if (size > kHeaderSize && size < (int64_t{1} << 30)) {
            mData.resize(static_cast<size_t>(size));
            mData.resize(r3aFileRead(mData.data(), 1, mData.size(), file));
        }
        r3aFileClose(file);
        if (mData.size() <= static_cast<size_t>(kHeaderSize)) {
            mData.clear();
            return -1;
        }
        const int64_t count = Le32(12);
        const int64_t offset = Le32(132);
        // The trailing byte is no record's: counting it would make a one-record table's records
        // one byte too long.
        const int64_t total = static_cast<int64_t>(mData.size()) - 1;
        if (count < 0 || offset < kHeaderSize || offset >= total ||
            (count > 0 && (total - offset) / count == 0)) {
            mData.clear();
            return -1;
        }
        mCount = static_cast<int32_t>(count);
        mSize = count > 0 ? static_cast<int32_t>((total - offset) / count) : 0;
        // Records start at the header's end.
        if (kHeaderSize + count * mSize > total) {
            mData.clear();
            mCount = 0;
            mSize = 0;
            return -1;
        }
        return mCount;
    }

    const uint8_t* GetUnitByIndex(int32_t index) const {
        if (index < 0 || index >= mCount) {
            return nullptr;
        }
        return mData.data() + kHeaderSize + static_cast<size_t>(index) * static_cast<size_t>(mSize);
    }
    int32_t GetRecordSize() const { return mSize; }
    int32_t GetRecordCount() const { return mCount; }

private:
    int64_t Le32(size_t at) const {
        return static_cast<int32_t>(
            static_cast<uint32_t>(mData[at]) | static_cast<uint32_t>(mData[at + 1]) << 8 |
            static_cast<uint32_t>(mData[at + 2]) << 16 | static_cast<uint32_t>(mData[at + 3]) << 24);
    }

    std::string mResPath;
    std::vector<uint8_t> mData;
    int32_t mCount = 0;
    int32_t mSize = 0;
};

} // namespace HalvornGame
