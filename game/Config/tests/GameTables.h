#pragma once

// Table files for the configuration model tests, built from the table format's description:
// a 136-byte header (record count at 12, data offset at 132, little-endian), the records, one
// trailing byte.

#include <cstdint>
#include <string>
#include <vector>

#include "SormBinLoader.h"
#include "TestSupport.h"

namespace gametables {

inline void PutU32(std::string& bytes, size_t at, uint32_t value) {
    if (bytes.size() < at + 4) {
        bytes.resize(at + 4, '\0');
    }
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
    }
}

// A field of width bytes at offset: text, then zeros (text longer than width is cut, so the field
// is unterminated).
inline void PutText(std::string& bytes, size_t at, const std::string& text, size_t width) {
    if (bytes.size() < at + width) {
        bytes.resize(at + width, '\0');
    }
    bytes.replace(at, width, text.substr(0, width) + std::string(width - std::min(width, text.size()), '\0'));
}

inline std::string Table(const std::vector<std::string>& records, size_t recordSize) {
    std::string bytes(136, '\0');
    PutU32(bytes, 12, static_cast<uint32_t>(records.size()));
    PutU32(bytes, 132, 136);
    for (std::string record : records) {
        record.resize(recordSize, '\0');
        bytes += record;
    }
    return bytes + std::string(1, '\0');
}

inline std::string Tip(int32_t id, const std::string& text, uint32_t kind) {
    std::string r(208, '\0');
    PutU32(r, 0, static_cast<uint32_t>(id));
    PutText(r, 4, text, 200);
    PutU32(r, 204, kind);
    return r;
}

inline std::string Text(const std::string& key, const std::string& text, size_t size = 512) {
    std::string r(size, '\0');
    PutText(r, 0, key, 128);
    PutText(r, 128, text, size - 128);
    return r;
}

// A bundle with a "Config/" table folder and the table loader over it, for one test.
class TableSandbox {
public:
    TableSandbox() {
        HalvornGame::SormBinLoader::Init();
        HalvornGame::SormBinLoader::self->SetResPath("Config/");
    }
    ~TableSandbox() { HalvornGame::SormBinLoader::Release(); }

    void Write(const std::string& name, const std::string& bytes) const {
        mFiles.Bundle().Write("Config/" + name, bytes);
    }
    const testsupport::FileSandbox& Files() const { return mFiles; }

private:
    testsupport::FileSandbox mFiles;
};

} // namespace gametables
