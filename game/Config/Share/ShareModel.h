#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "IdRecordMap.h"

namespace HalvornGame {

/// One share record, kept as the table's 1412 bytes; its id is the first 32-bit value.
struct ShareInfo {
    uint8_t bytes[1412];
};

/// The bytes of a picture file to share.
struct ShareImgSrcData {
    std::unique_ptr<uint8_t[]> data;
    int32_t size = 0;
};

/// The share records by id, and the texts of failed shares.
class ShareModel {
public:
    static const char* const BINFILENAME_SHAREINFO;
    /// Pictures larger than this are not read for sharing.
    static constexpr int64_t kMaxImageBytes = 16 * 1024 * 1024;

    ShareModel() { Init(); }
    virtual ~ShareModel() { Finalize(); }

    void Init() { m_Records.Load(BINFILENAME_SHAREINFO); }
    void Finalize() { m_Records.Clear(); }
    /// The record with id, or null.
    const ShareInfo* GetShareInfo(uint32_t id) const { return m_Records.Get(id); }

    /// Reads the whole file at path into record, freeing what it held first. False, with the
    /// record empty, when the file cannot be opened or read.
    static bool LoadImgSrcData(const std::string& path, ShareImgSrcData& record);
    /// The text shown for a failed share, by the platform's result code.
    static std::string GetShareFailedDesc(int32_t code);

private:
    IdRecordMap<ShareInfo> m_Records;
};

} // namespace HalvornGame
