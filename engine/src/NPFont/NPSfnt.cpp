#include "NPSfnt.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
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

// One 16-byte record of the table directory.
struct Record {
    uint32_t mTag = 0;
    uint32_t mChecksum = 0;
    uint32_t mOffset = 0;
    uint32_t mLength = 0; // without the padding
};

// The export reads and writes tables in pieces of this size, a multiple of 4 so that the checksums of
// the pieces add up to the table's.
constexpr uint32_t kPieceSize = 64u * 1024u;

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

// Sets each record's offset, the tables following the directory in order, each padded to 4 bytes.
// The file size, or 0 when there are more than 65,535 tables or the file would exceed kMaxFileSize.
uint64_t PlaceTables(std::vector<Record>& records) {
    if (records.size() > 0xFFFF) {
        return 0;
    }
    uint64_t offset = 12 + 16 * static_cast<uint64_t>(records.size());
    for (Record& r : records) {
        r.mOffset = static_cast<uint32_t>(offset);
        offset += Padded(r.mLength);
        if (offset > NPSfnt::kMaxFileSize) {
            return 0;
        }
    }
    return offset;
}

// The header and the records that open the file; records passed PlaceTables.
std::vector<uint8_t> BuildDirectory(const std::vector<Record>& records) {
    const uint16_t count = static_cast<uint16_t>(records.size());
    bool cff = false;
    for (const Record& r : records) {
        cff = cff || r.mTag == NPSfnt::MakeTag('C', 'F', 'F', ' ');
    }
    std::vector<uint8_t> out(12 + 16 * static_cast<size_t>(count));
    PutU32(out, 0, cff ? NPSfnt::MakeTag('O', 'T', 'T', 'O') : 0x00010000u);
    const NPSfnt::Directory dir = NPSfnt::GetDirectory(count);
    PutU16(out, 4, count);
    PutU16(out, 6, dir.mSearchRange);
    PutU16(out, 8, dir.mEntrySelector);
    PutU16(out, 10, dir.mRangeShift);
    for (size_t i = 0; i < records.size(); ++i) {
        const size_t at = 12 + 16 * i;
        PutU32(out, at, records[i].mTag);
        PutU32(out, at + 4, records[i].mChecksum);
        PutU32(out, at + 8, records[i].mOffset);
        PutU32(out, at + 12, records[i].mLength);
    }
    return out;
}

bool WriteAt(int fd, const uint8_t* data, size_t size, uint64_t offset) {
    while (size > 0) {
        const ssize_t n = pwrite(fd, data, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

// FreeType and one face of a font file, released together.
class SfntFace {
public:
    SfntFace() = default;
    SfntFace(const SfntFace&) = delete;
    SfntFace& operator=(const SfntFace&) = delete;
    ~SfntFace() {
        if (mFace != nullptr) {
            FT_Done_Face(mFace);
        }
        if (mLibrary != nullptr) {
            FT_Done_FreeType(mLibrary);
        }
    }

    // False with a log line when the file cannot be opened as an sfnt font.
    bool Open(const std::string& path, int32_t faceIndex) {
        if (FT_Init_FreeType(&mLibrary) != 0) {
            mLibrary = nullptr;
            r3aLog("NPSfnt: FreeType could not be initialised");
            return false;
        }
        if (FT_New_Face(mLibrary, path.c_str(), faceIndex, &mFace) != 0) {
            mFace = nullptr;
            r3aLog("NPSfnt: cannot open font \"%s\" face %d", path.c_str(), faceIndex);
            return false;
        }
        if (!FT_IS_SFNT(mFace)) {
            r3aLog("NPSfnt: \"%s\" is not an sfnt font", path.c_str());
            return false;
        }
        return true;
    }

    // The tags and lengths of the tables in the order FreeType lists them; false with a log line
    // when together they exceed kMaxFileSize.
    bool ListTables(const std::string& path, std::vector<Record>& records) const {
        records.clear();
        uint64_t total = 0;
        FT_ULong tag = 0;
        FT_ULong length = 0;
        for (FT_UInt i = 0; FT_Sfnt_Table_Info(mFace, i, &tag, &length) == 0; ++i) {
            total += length;
            if (total > NPSfnt::kMaxFileSize) {
                r3aLog("NPSfnt: \"%s\" is too large to export", path.c_str());
                records.clear();
                return false;
            }
            Record r;
            r.mTag = static_cast<uint32_t>(tag);
            r.mLength = static_cast<uint32_t>(length);
            records.push_back(r);
        }
        return true;
    }

    // Reads length bytes of the table from offset into out.
    bool Read(uint32_t tag, uint32_t offset, uint8_t* out, uint32_t length) const {
        FT_ULong read = length;
        return FT_Load_Sfnt_Table(mFace, tag, static_cast<FT_Long>(offset), out, &read) == 0;
    }

private:
    FT_Library mLibrary = nullptr;
    FT_Face mFace = nullptr;
};

// Streams the tables into fd at their offsets through one piece-sized buffer, zero-padded, and
// fills in their checksums. False when a read or a write fails.
bool WriteTables(const SfntFace& face, int fd, std::vector<Record>& records) {
    std::vector<uint8_t> piece(kPieceSize);
    for (Record& r : records) {
        uint32_t sum = 0;
        for (uint32_t done = 0; done < r.mLength;) {
            const uint32_t size = std::min(kPieceSize, r.mLength - done);
            if (!face.Read(r.mTag, done, piece.data(), size)) {
                return false;
            }
            // Only the last piece is short: its padding is the table's.
            const size_t padded = static_cast<size_t>(Padded(size));
            std::fill(piece.begin() + size, piece.begin() + static_cast<ptrdiff_t>(padded), uint8_t{0});
            sum += NPSfnt::GetChecksum(piece.data(), padded);
            if (!WriteAt(fd, piece.data(), padded, static_cast<uint64_t>(r.mOffset) + done)) {
                return false;
            }
            done += size;
        }
        r.mChecksum = sum;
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
    std::vector<Record> records(tables.size());
    for (size_t i = 0; i < tables.size(); ++i) {
        if (tables[i].mData.size() > kMaxFileSize) {
            return {};
        }
        records[i].mTag = tables[i].mTag;
        records[i].mLength = static_cast<uint32_t>(tables[i].mData.size());
        // The padding is zero, so the sum over the padded table is the sum over the data.
        records[i].mChecksum = GetChecksum(tables[i].mData.data(), tables[i].mData.size());
    }
    const uint64_t size = PlaceTables(records);
    if (size == 0) {
        return {};
    }
    std::vector<uint8_t> out = BuildDirectory(records);
    out.resize(static_cast<size_t>(size), 0);
    for (size_t i = 0; i < tables.size(); ++i) {
        if (!tables[i].mData.empty()) {
            std::memcpy(out.data() + records[i].mOffset, tables[i].mData.data(), tables[i].mData.size());
        }
    }
    return out;
}

bool NPSfnt::ReadFontTables(const std::string& path, int32_t faceIndex, std::vector<Table>& tables) {
    tables.clear();
    SfntFace face;
    std::vector<Record> records;
    if (!face.Open(path, faceIndex) || !face.ListTables(path, records)) {
        return false;
    }
    tables.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        tables[i].mTag = records[i].mTag;
        tables[i].mData.resize(records[i].mLength);
        if (records[i].mLength > 0 &&
            !face.Read(records[i].mTag, 0, tables[i].mData.data(), records[i].mLength)) {
            tables[i].mData.clear(); // an unreadable table counts as empty
        }
    }
    return true;
}

bool NPSfnt::ExportFontFile(const std::string& path, int32_t faceIndex, const std::string& outPath) {
    SfntFace face;
    std::vector<Record> records;
    if (!face.Open(path, faceIndex) || !face.ListTables(path, records)) {
        return false;
    }
    // A table that cannot be read counts as empty, which must be known before the tables are placed:
    // a read of its last byte tells, as FreeType checks each read against the end of the file.
    uint8_t probe = 0;
    for (Record& r : records) {
        if (r.mLength > 0 && !face.Read(r.mTag, r.mLength - 1, &probe, 1)) {
            r.mLength = 0;
        }
    }
    if (PlaceTables(records) == 0) {
        r3aLog("NPSfnt: \"%s\" has too many or too large tables", path.c_str());
        return false;
    }
    std::string temp;
    const int fd = host::CreateFileBeside(outPath, "font", temp);
    if (fd < 0) {
        r3aLog("NPSfnt: cannot write beside \"%s\": %s", outPath.c_str(), std::strerror(errno));
        return false;
    }
    // The tables go first, so that the directory written last holds their checksums.
    bool ok = fchmod(fd, 0600) == 0 && WriteTables(face, fd, records);
    if (ok) {
        const std::vector<uint8_t> directory = BuildDirectory(records);
        ok = WriteAt(fd, directory.data(), directory.size(), 0) && fsync(fd) == 0;
    }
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
