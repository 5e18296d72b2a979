#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "IdRecordMap.h"

namespace HalvornGame {

/// One share record as the table stores it (1412 bytes, little-endian id). The texts are
/// fixed-width fields that need not be terminated: read them with the Get* helpers.
struct ShareInfo {
    uint32_t id;
    char titleKey[128];   // a "TEXT_" key
    char contentKey[128]; // a "TEXT_" key; the content may hold "$score$", "$name$", "$RankType$"
    char mediaTag[128];
    char zimoLink[256];
    char ostrellLink[256];
    char imagePath[512]; // the record's own picture, a content path

    std::string GetTitleKey() const;
    std::string GetContentKey() const;
    std::string GetMediaTag() const;
    std::string GetZimoLink() const;
    std::string GetOstrellLink() const;
    std::string GetImagePath() const;
};
static_assert(sizeof(ShareInfo) == 1412, "a share record is stored as its memory layout");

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
