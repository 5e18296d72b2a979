#pragma once

#include <cstdint>
#include <memory>

#include "NPObjectRef.h"

/// A colour table of 4-byte entries, copied from the caller at construction. Image readers hang
/// one on the pixel buffer of a palettised image while it is decoded.
class NPColorPalette : public NPObjectRef {
public:
    NP_DECLARE_RTTI

    struct Entry {
        uint8_t r;
        uint8_t g;
        uint8_t b;
        uint8_t a;
    };

    /// Copies `count` entries from `entries`; with null `entries` the entries start as zero bytes.
    NPColorPalette(bool flag, uint32_t count, const Entry* entries);
    ~NPColorPalette() override;
    NPColorPalette(const NPColorPalette&) = delete;
    NPColorPalette& operator=(const NPColorPalette&) = delete;

    bool GetFlag() const { return mFlag; }
    uint32_t GetCount() const { return mCount; }
    const Entry* GetEntries() const { return mEntries.get(); }

private:
    bool mFlag;
    uint32_t mCount;
    std::unique_ptr<Entry[]> mEntries;
};
