#include "NPSfnt.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include "HostPaths.h"
#include "r3aLog.h"

namespace {

void PutU16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v >> 8);
    out[at + 1] = static_cast<uint8_t>(v);
}

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v >> 24);
    out[at + 1] = static_cast<uint8_t>(v >> 16);
    out[at + 2] = static_cast<uint8_t>(v >> 8);
    out[at + 3] = static_cast<uint8_t>(v);
}

uint64_t Padded(uint64_t length) {
    return (length + 3) & ~static_cast<uint64_t>(3);
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

NPSfnt::Directory NPSfnt::GetDirectory(uint16_t tableCount) {
    Directory dir;
    if (tableCount == 0) {
        return dir;
    }
    uint32_t power = 1;
    uint16_t log2 = 0;
    while (power * 2 <= tableCount) {
        power *= 2;
        ++log2;
    }
    dir.mSearchRange = static_cast<uint16_t>(16 * power);
    dir.mEntrySelector = log2;
    dir.mRangeShift = static_cast<uint16_t>(16u * tableCount - 16 * power);
    return dir;
}

uint32_t NPSfnt::GetChecksum(const uint8_t* data, size_t length) {
    uint32_t sum = 0;
    for (size_t i = 0; i < length; i += 4) {
        uint32_t word = 0;
        for (size_t b = 0; b < 4; ++b) {
            word = (word << 8) | (i + b < length ? data[i + b] : 0u);
        }
        sum += word;
    }
    return sum;
}

std::vector<uint8_t> NPSfnt::BuildFontFile(const std::vector<Table>& tables) {
    if (tables.size() > 0xFFFF) {
        return {};
    }
    const uint16_t count = static_cast<uint16_t>(tables.size());
    uint64_t total = 12 + 16 * static_cast<uint64_t>(count);
    bool cff = false;
    for (const Table& t : tables) {
        total += Padded(t.mData.size());
        cff = cff || t.mTag == MakeTag('C', 'F', 'F', ' ');
        if (total > kMaxFileSize) {
            return {};
        }
    }
    std::vector<uint8_t> out(static_cast<size_t>(total), 0);
    PutU32(out, 0, cff ? MakeTag('O', 'T', 'T', 'O') : 0x00010000u);
    const Directory dir = GetDirectory(count);
    PutU16(out, 4, count);
    PutU16(out, 6, dir.mSearchRange);
    PutU16(out, 8, dir.mEntrySelector);
    PutU16(out, 10, dir.mRangeShift);
    size_t offset = 12 + 16 * static_cast<size_t>(count);
    for (size_t i = 0; i < tables.size(); ++i) {
        const Table& t = tables[i];
        const size_t length = t.mData.size();
        if (length > 0) {
            std::memcpy(out.data() + offset, t.mData.data(), length);
        }
        const size_t record = 12 + 16 * i;
        PutU32(out, record, t.mTag);
        // The padding is zero already, so the sum over the padded table is the sum over the data.
        PutU32(out, record + 4, GetChecksum(t.mData.data(), length));
        PutU32(out, record + 8, static_cast<uint32_t>(offset));
        PutU32(out, record + 12, static_cast<uint32_t>(length));
        offset += static_cast<size_t>(Padded(length));
    }
    return out;
}

bool NPSfnt::ReadFontTables(const std::string& path, int32_t faceIndex, std::vector<Table>& tables) {
    tables.clear();
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        r3aLog("NPSfnt: FreeType could not be initialised");
        return false;
    }
    FT_Face face = nullptr;
    bool ok = FT_New_Face(library, path.c_str(), faceIndex, &face) == 0;
    if (!ok) {
        r3aLog("NPSfnt: cannot open font \"%s\" face %d", path.c_str(), faceIndex);
    } else if (!FT_IS_SFNT(face)) {
        r3aLog("NPSfnt: \"%s\" is not an sfnt font", path.c_str());
        ok = false;
    } else {
        uint64_t total = 0;
        FT_ULong tag = 0;
        FT_ULong length = 0;
        for (FT_UInt i = 0; FT_Sfnt_Table_Info(face, i, &tag, &length) == 0; ++i) {
            Table table;
            table.mTag = static_cast<uint32_t>(tag);
            total += length;
            if (total > kMaxFileSize) {
                r3aLog("NPSfnt: \"%s\" is too large to export", path.c_str());
                ok = false;
                break;
            }
            FT_ULong read = length;
            table.mData.resize(length);
            if (length > 0 && FT_Load_Sfnt_Table(face, tag, 0, table.mData.data(), &read) != 0) {
                table.mData.clear(); // an unreadable table counts as empty
            }
            tables.push_back(std::move(table));
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    if (!ok) {
        tables.clear();
    }
    return ok;
}

bool NPSfnt::ExportFontFile(const std::string& path, int32_t faceIndex, const std::string& outPath) {
    std::vector<Table> tables;
    if (!ReadFontTables(path, faceIndex, tables)) {
        return false;
    }
    const std::vector<uint8_t> bytes = BuildFontFile(tables);
    if (bytes.empty()) {
        r3aLog("NPSfnt: \"%s\" has too many or too large tables", path.c_str());
        return false;
    }
    std::string temp;
    const int fd = host::CreateFileBeside(outPath, "font", temp);
    if (fd < 0) {
        r3aLog("NPSfnt: cannot write beside \"%s\": %s", outPath.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = fchmod(fd, 0600) == 0 && WriteAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temp.c_str(), outPath.c_str()) != 0) {
        ok = false;
    }
    if (!ok) {
        r3aLog("NPSfnt: writing \"%s\" failed", outPath.c_str());
        unlink(temp.c_str());
    }
    return ok;
}
