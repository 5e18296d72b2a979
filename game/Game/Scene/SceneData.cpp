/*
 * Loads one course file into layers of placed objects, refusing a file that is cut short or goes
 * beyond the course limits. ReadSceneData fetches the bytes and hands them to ParseSceneData, with
 * a second attempt on shipped bytes when the first are refused. Parsing pulls each field through
 * CourseReader in strict file order, as the format has no field tags to resynchronise on. Results
 * gather in locals and reach the members only after the last check, so a refused file leaves the
 * earlier course intact. The static helpers work on course names alone.
 */
#include "SceneData.h"

#include <cmath>
#include <cstring>

#include "ConfigFile.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// Little-endian reads that never pass the end: once a read fails every later one fails too, so
// the parser checks once per record instead of after every field.
class CourseReader {
public:
    // Borrows the bytes without copying them, so the buffer must outlive the reader.
    CourseReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    bool Ok() const { return mOk; }
    size_t Offset() const { return mOffset; }

    uint16_t U16() {
        uint8_t b[2] = {0, 0};
        Take(b, 2);
        // Low byte first: the bytes 0x34 0x12 give 0x1234. A failed read gives 0, because the
        // buffer starts zeroed and Take leaves it alone.
        return static_cast<uint16_t>(b[0] | b[1] << 8);
    }
    uint32_t U32() {
        uint8_t b[4] = {0, 0, 0, 0};
        Take(b, 4);
        // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more
        // shifted by 24 would run into the sign bit.
        return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
               static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32() {
        const uint32_t bits = U32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // A u32 byte count and that many bytes; the count is checked against the bytes left before
    // anything is allocated for it.
    std::string String() {
        const uint32_t count = U32();
        // mOffset never exceeds mSize, so the subtraction cannot wrap, whereas mOffset + count
        // could where size_t has 32 bits.
        if (!mOk || count > mSize - mOffset) {
            mOk = false;
            return std::string();
        }
        std::string text(reinterpret_cast<const char*>(mData + mOffset), count);
        mOffset += count;
        return text;
    }

private:
    void Take(uint8_t* out, size_t n) {
        if (!mOk || n > mSize - mOffset) {
            mOk = false;
            return;
        }
        std::memcpy(out, mData + mOffset, n);
        mOffset += n;
    }

    const uint8_t* mData;
    size_t mSize;
    size_t mOffset = 0;
    bool mOk = true;
};

// A factor of 0 and one of exactly 1000 both pass; NaN and the infinities are stopped by isfinite.
bool SaneFactor(float factor) {
    return std::isfinite(factor) && factor >= 0.0f && factor <= SceneData::kMaxSizeFactor;
}

// The stored position plus the layer offset, refused when it leaves what a course can hold.
bool AddOffset(int32_t value, int32_t delta, int32_t& out) {
    // Summed in 64 bits because two large int32_t values would overflow. With the limit at 262144,
    // 262000 + 144 is kept and 262000 + 145 is refused.
    const int64_t sum = static_cast<int64_t>(value) + delta;
    const int64_t extent = SceneData::kMaxCourseExtent;
    if (sum < -extent || sum > extent) {
        return false;
    }
    out = static_cast<int32_t>(sum);
    return true;
}

} // namespace

bool SceneData::ReadSceneData(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (ReadConfigFile(path, bytes) != ConfigFileResult::Read) {
        return false;
    }
    if (ParseSceneData(bytes.data(), bytes.size(), path)) {
        return true;
    }
    std::vector<uint8_t> shipped;
    // The refused parse changed no member, so this second attempt starts from the same state as
    // the first.
    if (!ReadShippedReplacement(path, bytes, shipped) ||
        !ParseSceneData(shipped.data(), shipped.size(), path)) {
        return false;
    }
    r3aLog("Course %s: the shipped course is used", path.c_str());
    return true;
}

bool SceneData::ParseSceneData(const uint8_t* data, size_t size, const std::string& path) {
    CourseReader in(data, size);
    const uint16_t layerCount = in.U16();
    uint32_t header[4];
    for (uint32_t& value : header) {
        value = in.U32();
    }
    std::vector<SceneLayerNode> layers;
    std::string fault;
    // Ok() is tested first so that a short header is reported as an early end, not judged by its
    // length field.
    if (in.Ok() && header[2] > kMaxCourseExtent) {
        fault = "length " + std::to_string(header[2]) + ", more than " + std::to_string(kMaxCourseExtent);
    }
    size_t objects = 0;
    for (uint16_t l = 0; l < layerCount && in.Ok() && fault.empty(); ++l) {
        SceneLayerNode layer;
        layer.name = in.String();
        const uint16_t blockCount = in.U16();
        const int32_t dx = in.I32();
        const int32_t dy = in.I32();
        // The count runs over all layers: 4000 objects in one layer and 97 in the next make 4097
        // and are refused, while 4096 in total pass.
        objects += blockCount;
        if (objects > kMaxCourseObjects) {
            // Refused before the objects are read: a course this full would stall its frame.
            fault = "more than " + std::to_string(kMaxCourseObjects) + " objects";
            break;
        }
        for (uint16_t b = 0; b < blockCount && in.Ok() && fault.empty(); ++b) {
            SceneBlockNode block;
            block.reserved0 = in.U32();
            block.reserved1 = in.U32();
            block.frameId = in.U32();
            const int32_t x = in.I32();
            const int32_t y = in.I32();
            block.widthFactor = in.F32();
            block.heightFactor = in.F32();
            const uint16_t paramCount = in.U16();
            // The parameter count has no limit of its own, but each pair takes at least 8 bytes
            // for its two text lengths, so the loop ends with the data at the latest.
            for (uint16_t p = 0; p < paramCount && in.Ok(); ++p) {
                SceneParamNode param;
                param.key = in.String();
                param.value = in.String();
                block.params.push_back(std::move(param));
            }
            // Failed reads give zeros, which would pass the range checks below, so a cut-off block
            // has to be dropped here.
            if (!in.Ok()) {
                break;
            }
            if (!SaneFactor(block.widthFactor) || !SaneFactor(block.heightFactor)) {
                fault = "a size factor out of range";
            } else if (!AddOffset(x, dx, block.x) || !AddOffset(y, dy, block.y)) {
                fault = "a position out of range";
            }
            layer.blocks.push_back(std::move(block));
        }
        layers.push_back(std::move(layer));
    }
    // Tested before fault, so a file that ends inside a layer header with too many objects is
    // reported as short. Bytes left over after the last layer are not examined.
    if (!in.Ok()) {
        r3aLog("Course %s: the file ends early (%zu bytes); not used", path.c_str(), size);
        return false;
    }
    if (!fault.empty()) {
        r3aLog("Course %s: %s near byte %zu; not used", path.c_str(), fault.c_str(), in.Offset());
        return false;
    }
    // From here on nothing can refuse the course; any new check belongs above this line to keep
    // the old course intact on failure.
    std::memcpy(mHeader, header, sizeof mHeader);
    mFileName = path;
    mLayers = std::move(layers);
    return true;
}

bool SceneData::IsValidCourseName(const std::string& name) {
    // At 80 characters the path takes 6 + 80 + 13 = 99, which leaves one of the 100 for the
    // terminator.
    if (name.empty() || name.size() > kMaxCourseNameLength) {
        return false;
    }
    for (const char c : name) {
        // Explicit ASCII ranges do not depend on the locale, and leaving out '/' and '.' keeps the
        // path inside the Level folder.
        const bool word =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!word) {
            return false;
        }
    }
    return true;
}

bool SceneData::MakeCoursePath(const std::string& name, std::string& out) {
    if (!IsValidCourseName(name)) {
        return false;
    }
    out = "Level/" + name + ".npCourse.bin";
    return true;
}

// Reads digits up to the first other character: "T_101" gives 101 and "A_12_3" gives 12, while
// "A_x1" has no digit after the underscore and fails. On failure id is not written.
bool SceneData::GetCourseId(const std::string& name, uint32_t& id) {
    const size_t underscore = name.find('_');
    if (underscore == std::string::npos) {
        return false;
    }
    uint64_t value = 0;
    size_t digits = 0;
    for (size_t i = underscore + 1; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i, ++digits) {
        value = value * 10 + static_cast<uint64_t>(name[i] - '0');
        // Checked after every digit, so value is at most UINT32_MAX before the next multiplication
        // and the 64-bit sum cannot wrap, however long the digits run.
        if (value > UINT32_MAX) {
            return false;
        }
    }
    if (digits == 0) {
        return false;
    }
    id = static_cast<uint32_t>(value);
    return true;
}

} // namespace HalvornGame
