// Writes the game's binary tables from their CSV sources and regenerates the two integrity lists
// from the tables written. See README.md beside this file for the source format and the bytes.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "../common/ContentTool.h"
#include "SormTableFormat.h"
#include "TableListCodec.h"
#include "r3aHash.h"

namespace {

using HalvornGame::TableListCodec::ListEntry;

const char* const kUsage = "usage: tabletool TABLES_DIR CONTENT_DIR\n"
                           "Writes CONTENT_DIR/Config/<name>.bin for every TABLES_DIR/<name>.csv and the\n"
                           "two integrity lists that cover them.\n";

// The lists' names, as the game's integrity checker reads them.
const char* const kDigestListPath = "Module/BackGround/bg001.npModule.bin";
// Relative to CONTENT_DIR, like the digest list's path above; main joins each with a slash.
const char* const kHashListPath = "Sprite/Character/Chara_Test.npSprite.bin";

// Decides how AppendField turns a field's text into bytes. Pad stands apart: it takes room in the
// record but has no field in the CSV rows.
enum class Kind { Int, UInt, Float, Text, Pad };

// One entry of the column line. The order of the columns is the order of their bytes in the
// record, with no alignment added, so any gap has to be spelled out as a pad column.
struct Column {
    std::string name;
    Kind kind;
    size_t width; // bytes in the record
};

// Comma-separated fields; a field in double quotes may hold commas and doubled quotes.
std::vector<std::string> ParseCsvLine(const std::string& line, const std::string& where) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    // Stays set from an opening quote to the next comma, so that spaces between a closing quote
    // and that comma are dropped.
    bool wasQuoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Has to be tested before the closing quote: "a""b" in quotes yields a"b, while a lone
            // quote ends the quoted part.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field.push_back('"');
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field.push_back(c);
            }
        } else if (c == '"' && field.find_first_not_of(' ') == std::string::npos) {
            field.clear();
            quoted = true;
            wasQuoted = true;
        } else if (c == ',') {
            // Commas separate rather than end fields, so the last one is pushed after the loop and
            // a trailing comma gives one more, empty field.
            fields.push_back(field);
            field.clear();
            wasQuoted = false;
        } else if (c != '\r' && !(wasQuoted && c == ' ')) {
            field.push_back(c);
        }
    }
    // The caller splits the file at newlines before parsing, so a quoted field cannot run on to
    // the next line.
    if (quoted) {
        content::Fail(where + ": unterminated quote");
    }
    fields.push_back(field);
    // Spaces at both ends are cut from every field. One made of spaces alone becomes empty, which
    // AppendField turns into zero or empty text.
    for (std::string& f : fields) {
        const size_t start = f.find_first_not_of(' ');
        const size_t end = f.find_last_not_of(' ');
        f = start == std::string::npos ? std::string() : f.substr(start, end - start + 1);
    }
    return fields;
}

// Splits at the first colon and tries the fixed-width types before the two that carry their width
// in digits: "id:u16" gives an unsigned column of 2 bytes, "name:str16" a text column of 16.
Column ParseColumn(const std::string& spec, const std::string& where) {
    const size_t colon = spec.find(':');
    if (colon == std::string::npos || colon == 0) {
        content::Fail(where + ": column \"" + spec + "\" is not name:type");
    }
    const std::string name = spec.substr(0, colon);
    const std::string type = spec.substr(colon + 1);
    struct Fixed {
        const char* type;
        Kind kind;
        size_t width;
    };
    static const Fixed kFixed[] = {{"i8", Kind::Int, 1},   {"u8", Kind::UInt, 1},  {"i16", Kind::Int, 2},
                                   {"u16", Kind::UInt, 2}, {"i32", Kind::Int, 4},  {"u32", Kind::UInt, 4},
                                   {"i64", Kind::Int, 8},  {"u64", Kind::UInt, 8}, {"f32", Kind::Float, 4},
                                   {"f64", Kind::Float, 8}};
    for (const Fixed& f : kFixed) {
        if (type == f.type) {
            return Column{name, f.kind, f.width};
        }
    }
    for (const auto& [prefix, kind] : {std::pair<const char*, Kind>{"str", Kind::Text}, {"pad", Kind::Pad}}) {
        const size_t n = std::strlen(prefix);
        // The digits must be there and must run to the end of the type, so "str" and "str8x" both
        // fall through to the unknown type failure.
        if (type.compare(0, n, prefix) == 0 && type.size() > n &&
            type.find_first_not_of("0123456789", n) == std::string::npos) {
            const unsigned long width = std::strtoul(type.c_str() + n, nullptr, 10);
            // strtoul returns its largest value on overflow, so a run of too many digits is
            // refused here as well.
            if (width == 0 || width > 65536) {
                content::Fail(where + ": column \"" + spec + "\" has a bad width");
            }
            return Column{name, kind, width};
        }
    }
    // No value is returned after this call, so the function relies on content::Fail not coming
    // back.
    content::Fail(where + ": column \"" + spec + "\" has an unknown type");
}

// Shifting instead of copying memory puts the low byte first on any host: 0x1234 in 2 bytes
// becomes 34 12. Bits above the width are dropped, so range checks belong to the caller.
void PutLE(std::string& out, uint64_t value, size_t width) {
    for (size_t i = 0; i < width; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// Adds exactly column.width bytes to the record, which keeps all records the same size. An empty
// field is accepted and stored as zeros for each kind.
void AppendField(std::string& record, const Column& column, const std::string& text,
                 const std::string& where) {
    const std::string at = where + ", column " + column.name;
    // The strto functions set errno on a range error but do not clear it on success, so an older
    // value would fail a good field. A null end marks an empty field, where nothing was parsed.
    errno = 0;
    char* end = nullptr;
    switch (column.kind) {
        case Kind::Int: {
            // Base 0 takes the base from the prefix: 0x10 is 16 and 010 is octal 8.
            const long long v = text.empty() ? 0 : std::strtoll(text.c_str(), &end, 0);
            // For 1 byte the limit is (1 << 7) - 1 = 127, and -limit - 1 gives the lower bound of
            // -128. Eight bytes need their own case because the shift would overflow; there errno
            // reports values out of range.
            const long long limit = column.width == 8 ? std::numeric_limits<long long>::max()
                                                      : (1LL << (8 * column.width - 1)) - 1;
            if ((end != nullptr && *end != '\0') || errno != 0 || v > limit || v < -limit - 1) {
                content::Fail(at + ": \"" + text + "\" is not a " + std::to_string(8 * column.width) +
                              "-bit integer");
            }
            PutLE(record, static_cast<uint64_t>(v), column.width);
            break;
        }
        case Kind::UInt: {
            const unsigned long long v = text.empty() ? 0 : std::strtoull(text.c_str(), &end, 0);
            // Shifting a 64-bit value by 64 is undefined, hence the separate case for 8 bytes. For
            // 2 bytes the limit is 65535.
            const unsigned long long limit = column.width == 8
                                                 ? std::numeric_limits<unsigned long long>::max()
                                                 : (1ULL << (8 * column.width)) - 1;
            // strtoull accepts a minus sign and wraps the value around, so -1 would come out as
            // the largest number unless the sign is refused here.
            if ((end != nullptr && *end != '\0') || errno != 0 || v > limit || text[0] == '-') {
                content::Fail(at + ": \"" + text + "\" is not an unsigned " +
                              std::to_string(8 * column.width) + "-bit integer");
            }
            PutLE(record, v, column.width);
            break;
        }
        case Kind::Float: {
            const double v = text.empty() ? 0.0 : std::strtod(text.c_str(), &end);
            // strtod also reads "inf" and "nan", and returns infinity on overflow; isfinite turns
            // all of these away.
            if ((end != nullptr && *end != '\0') || !std::isfinite(v)) {
                content::Fail(at + ": \"" + text + "\" is not a number");
            }
            if (column.width == 4) {
                const float f = static_cast<float>(v);
                uint32_t bits;
                // Copies the bit pattern so PutLE can order its bytes: 1.0f is 0x3F800000 and is
                // written as 00 00 80 3F.
                std::memcpy(&bits, &f, sizeof bits);
                PutLE(record, bits, 4);
            } else {
                uint64_t bits;
                std::memcpy(&bits, &v, sizeof bits);
                PutLE(record, bits, 8);
            }
            break;
        }
        case Kind::Text:
            // The consumer reads a zero-terminated field, so the text leaves room for the NUL.
            if (text.size() >= column.width) {
                content::Fail(at + ": text of " + std::to_string(text.size()) + " bytes does not fit " +
                              std::to_string(column.width) + " with its terminator");
            }
            record += text;
            // The zeros are both terminator and filler: "abc" in a str8 column is 3 bytes of text
            // and 5 zeros.
            record.append(column.width - text.size(), '\0');
            break;
        case Kind::Pad:
            record.append(column.width, '\0');
            break;
    }
}

// One table's file bytes from its CSV source.
std::string BuildTableFile(const std::string& path) {
    // Binary mode can leave a carriage return at the end of each line; the blank-line test and
    // ParseCsvLine both allow for it.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        content::Fail("cannot read " + path);
    }
    std::vector<Column> columns;
    size_t recordSize = 0;
    size_t fieldCount = 0;
    std::string records;
    uint32_t count = 0;
    std::string line;
    for (size_t lineNo = 1; std::getline(in, line); ++lineNo) {
        // A # starts a comment just in the first position, so a row whose first field begins with
        // # needs that field in quotes.
        if (line.empty() || line[0] == '#' || line == "\r") {
            continue;
        }
        const std::string where = path + ":" + std::to_string(lineNo);
        const std::vector<std::string> fields = ParseCsvLine(line, where);
        // The first line that is not skipped names the columns. For id:u16,gap:pad2,name:str8 the
        // record is 12 bytes long and each row must hold 2 fields, as the pad has none.
        if (columns.empty()) {
            for (const std::string& spec : fields) {
                columns.push_back(ParseColumn(spec, where));
                recordSize += columns.back().width;
                fieldCount += columns.back().kind == Kind::Pad ? 0 : 1;
            }
            continue;
        }
        if (fields.size() != fieldCount) {
            content::Fail(where + ": " + std::to_string(fields.size()) + " fields, expected " +
                          std::to_string(fieldCount));
        }
        size_t next = 0;
        for (const Column& column : columns) {
            // next moves on for columns that have a field, so a pad does not shift the fields
            // after it.
            AppendField(records, column, column.kind == Kind::Pad ? std::string() : fields[next++], where);
        }
        ++count;
    }
    // A source with a column line but no rows passes and gives a table of zero records.
    if (columns.empty()) {
        content::Fail(path + ": no column line");
    }
    return HalvornGame::SormTable::BuildTable(records, count, static_cast<uint32_t>(recordSize));
}

} // namespace

// Writes the tables one by one and the two lists last, from the entries gathered on the way, so a
// source that fails stops the run before either list is touched.
int main(int argc, char** argv) {
    content::ToolName() = "tabletool";
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::filesystem::path sources = argv[1];
    const std::string contentDir = argv[2];
    std::vector<std::filesystem::path> csvs;
    std::error_code error;
    // No sources yet is no tables: the lists are still written, listing nothing.
    const bool any = std::filesystem::exists(sources, error);
    for (const auto& entry :
         any ? std::filesystem::directory_iterator(sources, error) : std::filesystem::directory_iterator()) {
        // Looks at the folder itself and not its subfolders; the extension must match in case too.
        if (entry.is_regular_file() && entry.path().extension() == ".csv") {
            csvs.push_back(entry.path());
        }
    }
    // Covers both the existence test and the opening of the folder. In either case the loop had no
    // entry to visit.
    if (error) {
        content::Fail("cannot list " + sources.string());
    }
    // Sorted, so that the lists come out the same whatever order the folder lists its files in.
    std::sort(csvs.begin(), csvs.end());
    std::vector<ListEntry> entries;
    for (const std::filesystem::path& csv : csvs) {
        const std::string table = BuildTableFile(csv.string());
        // The checker keys entries by the path the loader opens: "Config/" + the file name.
        const std::string gamePath = "Config/" + csv.stem().string() + ".bin";
        content::WriteOutputFile(contentDir + "/" + gamePath, table);
        ListEntry entry{};
        // For Item.csv the hashed text is Config/Item.bin, without CONTENT_DIR. The hash covers
        // these exact bytes, so a change in case or slash would give another key.
        entry.pathHash = r3aMurmurHash64(gamePath.data(), static_cast<int32_t>(gamePath.size()),
                                         HalvornGame::TableListCodec::kPathHashSeed);
        // Digests the same buffer that was written out, so the list entry covers the whole file as
        // BuildTable returned it.
        r3aMD5(reinterpret_cast<const unsigned char*>(table.data()), static_cast<uint32_t>(table.size()),
               entry.digest.data());
        entries.push_back(entry);
    }
    // 65535 tables still pass.
    if (entries.size() > 0xFFFF) {
        content::Fail("more tables than the lists can hold");
    }
    std::string digestList;
    std::string hashList;
    HalvornGame::TableListCodec::BuildLists(entries, digestList, hashList);
    content::WriteOutputFile(contentDir + "/" + kDigestListPath, digestList);
    content::WriteOutputFile(contentDir + "/" + kHashListPath, hashList);
    return 0;
}
