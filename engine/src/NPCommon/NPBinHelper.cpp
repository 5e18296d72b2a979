/*
 * Turns engine values into tagged little-endian bytes on an NPStream and back. Scalars pass
 * through WriteTagged and ReadTagged as a 32-bit pattern, and composites call the overloads of
 * their fields one after another, so the order of those calls is the file format. An Export
 * overload and its Import twin must therefore list the same fields in the same order. Results
 * travel up as bools: a composite remembers a failure but still attempts its remaining fields.
 * Lists hand a per-item callback to the header's templates, which handle the count and the loop.
 */
#include "NPBinHelper.h"

#include <cstring>

#include "NPStream.h"
#include "NPStringUtil.h"

namespace NPBinHelper {

namespace {

// FloatBits and BitsFloat copy between a float and a uint32_t, and the float overloads pass a
// width of 4, so any other size would break both.
static_assert(sizeof(float) == 4, "floats are stored as 4 bytes");

// A short write counts as failure, though the bytes the stream did take are not rolled back. The
// null check here covers every scalar overload.
bool WriteBytes(NPStream* stream, const uint8_t* bytes, uint32_t length) {
    if (stream == nullptr) {
        return false;
    }
    return stream->Write(bytes, length) == length;
}

// A short read counts as failure, but the bytes it delivered are still consumed: NPBinaryStream
// moves its position to the end, so the fields after a truncated one fail as well.
bool ReadBytes(NPStream* stream, uint8_t* bytes, uint32_t length) {
    if (stream == nullptr) {
        return false;
    }
    return stream->Read(bytes, length) == length;
}

// A scalar: its width as one tag byte, then its bytes least significant first.
bool WriteTagged(NPStream* stream, uint32_t bits, uint32_t width) {
    // One tag byte plus the widest scalar, 4 bytes; a larger width would overrun this buffer and
    // the one in ReadTagged.
    uint8_t bytes[5];
    bytes[0] = static_cast<uint8_t>(width);
    for (uint32_t i = 0; i < width; ++i) {
        // Shifting makes the order independent of the host's byte order: 0x1234 with width 2 gives
        // 02 34 12.
        bytes[1 + i] = static_cast<uint8_t>(bits >> (8 * i));
    }
    return WriteBytes(stream, bytes, 1 + width);
}

// The tag is consumed and deliberately not checked: the reader always takes its own width.
bool ReadTagged(NPStream* stream, uint32_t& bits, uint32_t width) {
    uint8_t bytes[5];
    // Tag and value are fetched together and bits is assigned only afterwards, which is how a
    // truncated scalar leaves its target unchanged.
    if (!ReadBytes(stream, bytes, 1 + width)) {
        return false;
    }
    bits = 0;
    for (uint32_t i = 0; i < width; ++i) {
        // Bytes 34 12 give 0x34 | 0x1200 = 0x1234. The cast comes before the shift so that a top
        // byte of 0x80 or more is not shifted into the sign of an int.
        bits |= static_cast<uint32_t>(bytes[1 + i]) << (8 * i);
    }
    return true;
}

// Copies the bit pattern instead of converting the number: 1.0f becomes 0x3F800000 and is stored
// as 04 00 00 80 3F. memcpy avoids the undefined behaviour of reading a float through an integer
// pointer.
uint32_t FloatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float BitsFloat(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The callback resolves to the ExportValue overload for T, so an item type needs its overload
// declared before this point, as the header does.
template <class T> bool ExportList(NPStream* stream, const std::vector<T>& list) {
    return ExportArrayWith(stream, list, [](NPStream* s, const T& item) { return ExportValue(s, item); });
}

// Each item starts as a copy of fresh and is appended only after it was read whole. A count of 3
// followed by data for two items appends two and returns false.
template <class T> bool ImportList(NPStream* stream, std::vector<T>& list, const T& fresh) {
    return ImportArrayWith(stream, list, fresh, [](NPStream* s, T& item) { return ImportValue(s, item); });
}

} // namespace

// ---- Scalars ----

bool ExportValue(NPStream* stream, bool value) {
    return WriteTagged(stream, value ? 1u : 0u, 1);
}
bool ExportValue(NPStream* stream, uint8_t value) {
    return WriteTagged(stream, value, 1);
}
bool ExportValue(NPStream* stream, uint16_t value) {
    return WriteTagged(stream, value, 2);
}
bool ExportValue(NPStream* stream, int16_t value) {
    // Going through uint16_t keeps the two's complement pattern: -2 becomes 0xFFFE and is stored
    // as 02 FE FF.
    return WriteTagged(stream, static_cast<uint16_t>(value), 2);
}
bool ExportValue(NPStream* stream, uint32_t value) {
    return WriteTagged(stream, value, 4);
}
bool ExportValue(NPStream* stream, int32_t value) {
    return WriteTagged(stream, static_cast<uint32_t>(value), 4);
}
bool ExportValue(NPStream* stream, float value) {
    return WriteTagged(stream, FloatBits(value), 4);
}

bool ImportValue(NPStream* stream, bool& value) {
    uint32_t bits = 0;
    if (!ReadTagged(stream, bits, 1)) {
        return false;
    }
    // Any nonzero byte reads as true, so a stored 02 is accepted and would be written back as 01.
    value = bits != 0;
    return true;
}
bool ImportValue(NPStream* stream, uint8_t& value) {
    uint32_t bits = 0;
    if (!ReadTagged(stream, bits, 1)) {
        return false;
    }
    value = static_cast<uint8_t>(bits);
    return true;
}
bool ImportValue(NPStream* stream, uint16_t& value) {
    uint32_t bits = 0;
    if (!ReadTagged(stream, bits, 2)) {
        return false;
    }
    value = static_cast<uint16_t>(bits);
    return true;
}
bool ImportValue(NPStream* stream, int16_t& value) {
    uint32_t bits = 0;
    if (!ReadTagged(stream, bits, 2)) {
        return false;
    }
    // Narrowing to 16 bits first restores the sign: 0xFFFE becomes -2, whereas the 32-bit pattern
    // itself is 65534.
    value = static_cast<int16_t>(static_cast<uint16_t>(bits));
    return true;
}
bool ImportValue(NPStream* stream, uint32_t& value) {
    uint32_t bits = 0;
    if (!ReadTagged(stream, bits, 4)) {
        return false;
    }
    value = bits;
    return true;
}
bool ImportValue(NPStream* stream, int32_t& value) {
    uint32_t bits = 0;
    if (!ReadTagged(stream, bits, 4)) {
        return false;
    }
    value = static_cast<int32_t>(bits);
    return true;
}
bool ImportValue(NPStream* stream, float& value) {
    uint32_t bits = 0;
    if (!ReadTagged(stream, bits, 4)) {
        return false;
    }
    value = BitsFloat(bits);
    return true;
}

// ---- Strings ----

// The string encoding belongs to the stream itself; other formats call it directly.
bool ExportValue(NPStream* stream, const std::string& value) {
    // Strings bypass WriteBytes, so the null stream is checked here.
    return stream != nullptr && stream->Write(value);
}

// A null pointer is written as an empty string. Without this overload a literal would choose the
// bool one, since C++ prefers that built-in conversion to constructing a std::string; the explicit
// std::string below keeps the call from recursing.
bool ExportValue(NPStream* stream, const char* value) {
    return ExportValue(stream, std::string(value != nullptr ? value : ""));
}

bool ImportValue(NPStream* stream, std::string& value) {
    return stream != nullptr && stream->Read(value);
}

bool ExportValue(NPStream* stream, const std::wstring& value) {
    return ExportValue(stream, NPStringUtil::UnicodeToUTF8(value));
}

// Reads into a local first, so a failed read leaves value unchanged, unlike the narrow overload,
// which lets the stream fill value directly.
bool ImportValue(NPStream* stream, std::wstring& value) {
    std::string text;
    if (!ImportValue(stream, text)) {
        return false;
    }
    value = NPStringUtil::UTF8ToUnicode(text);
    return true;
}

// ---- Composites: fields in order, each by its own rule ----

bool ExportValue(NPStream* stream, const NPRect& value) {
    bool ok = ExportValue(stream, value.left);
    // The call stands to the left of && so that it runs even when ok is already false; the other
    // way round, one failed field would skip the rest.
    ok = ExportValue(stream, value.top) && ok;
    ok = ExportValue(stream, value.right) && ok;
    return ExportValue(stream, value.bottom) && ok;
}
bool ImportValue(NPStream* stream, NPRect& value) {
    bool ok = ImportValue(stream, value.left);
    ok = ImportValue(stream, value.top) && ok;
    ok = ImportValue(stream, value.right) && ok;
    return ImportValue(stream, value.bottom) && ok;
}

// Alpha first although the colour holds R, G, B, A: the order of every existing file.
bool ExportValue(NPStream* stream, const NPColor& value) {
    bool ok = ExportValue(stream, value.A);
    ok = ExportValue(stream, value.R) && ok;
    ok = ExportValue(stream, value.G) && ok;
    return ExportValue(stream, value.B) && ok;
}
// Must mirror the writer's alpha-first order. Reading R, G, B, A instead would put the stored
// alpha in R, red in G, green in B and blue in A.
bool ImportValue(NPStream* stream, NPColor& value) {
    bool ok = ImportValue(stream, value.A);
    ok = ImportValue(stream, value.R) && ok;
    ok = ImportValue(stream, value.G) && ok;
    return ImportValue(stream, value.B) && ok;
}

bool ExportValue(NPStream* stream, const NPVector2& value) {
    bool ok = ExportValue(stream, value.x);
    return ExportValue(stream, value.y) && ok;
}
bool ImportValue(NPStream* stream, NPVector2& value) {
    bool ok = ImportValue(stream, value.x);
    return ImportValue(stream, value.y) && ok;
}

bool ExportValue(NPStream* stream, const NPVector3& value) {
    bool ok = ExportValue(stream, value.x);
    ok = ExportValue(stream, value.y) && ok;
    return ExportValue(stream, value.z) && ok;
}
bool ImportValue(NPStream* stream, NPVector3& value) {
    bool ok = ImportValue(stream, value.x);
    ok = ImportValue(stream, value.y) && ok;
    return ImportValue(stream, value.z) && ok;
}

bool ExportValue(NPStream* stream, const NPGUIUnitFields& value) {
    bool ok = ExportValue(stream, value.k);
    return ExportValue(stream, value.b) && ok;
}
bool ImportValue(NPStream* stream, NPGUIUnitFields& value) {
    bool ok = ImportValue(stream, value.k);
    return ImportValue(stream, value.b) && ok;
}

bool ExportValue(NPStream* stream, const NPGUIUnitVec2Fields& value) {
    bool ok = ExportValue(stream, value.x);
    return ExportValue(stream, value.y) && ok;
}
bool ImportValue(NPStream* stream, NPGUIUnitVec2Fields& value) {
    bool ok = ImportValue(stream, value.x);
    return ImportValue(stream, value.y) && ok;
}

// The declared type of each field selects its overload and with it the bytes written, so changing
// a field's type changes the format just as reordering the calls does.
bool ExportValue(NPStream* stream, const NPFontInfoFields& value) {
    bool ok = ExportValue(stream, value.face);
    ok = ExportValue(stream, value.size) && ok;
    ok = ExportValue(stream, value.outline) && ok;
    return ExportValue(stream, value.artfile) && ok;
}
bool ImportValue(NPStream* stream, NPFontInfoFields& value) {
    bool ok = ImportValue(stream, value.face);
    ok = ImportValue(stream, value.size) && ok;
    ok = ImportValue(stream, value.outline) && ok;
    return ImportValue(stream, value.artfile) && ok;
}

// The six numbers come before the three colours.
bool ExportValue(NPStream* stream, const NPFontDrawFields& value) {
    bool ok = ExportValue(stream, value.drawFlag);
    ok = ExportValue(stream, value.horzGrap) && ok;
    ok = ExportValue(stream, value.vertGrap) && ok;
    ok = ExportValue(stream, value.shadowOrien) && ok;
    ok = ExportValue(stream, value.shadowWidth) && ok;
    ok = ExportValue(stream, value.strokeWidth) && ok;
    ok = ExportValue(stream, value.normalColor) && ok;
    ok = ExportValue(stream, value.shadowColor) && ok;
    return ExportValue(stream, value.strokeColor) && ok;
}
// When the stream ends early, the fields after that point keep what the caller had put in them, so
// defaults set beforehand survive.
bool ImportValue(NPStream* stream, NPFontDrawFields& value) {
    bool ok = ImportValue(stream, value.drawFlag);
    ok = ImportValue(stream, value.horzGrap) && ok;
    ok = ImportValue(stream, value.vertGrap) && ok;
    ok = ImportValue(stream, value.shadowOrien) && ok;
    ok = ImportValue(stream, value.shadowWidth) && ok;
    ok = ImportValue(stream, value.strokeWidth) && ok;
    ok = ImportValue(stream, value.normalColor) && ok;
    ok = ImportValue(stream, value.shadowColor) && ok;
    return ImportValue(stream, value.strokeColor) && ok;
}

bool ExportValue(NPStream* stream, const NP2DSOLInfoFields& value) {
    bool ok = ExportValue(stream, value.outline);
    ok = ExportValue(stream, value.outlineWidth) && ok;
    return ExportValue(stream, value.outlineColor) && ok;
}
bool ImportValue(NPStream* stream, NP2DSOLInfoFields& value) {
    bool ok = ImportValue(stream, value.outline);
    ok = ImportValue(stream, value.outlineWidth) && ok;
    return ImportValue(stream, value.outlineColor) && ok;
}

// "Color" comes before "Scale" and "Alpha".
bool ExportValue(NPStream* stream, const NPGUIActorKeyDataFields& value) {
    bool ok = ExportValue(stream, value.soft);
    ok = ExportValue(stream, value.loop) && ok;
    // Each of the six lists carries its own count, so they may differ in length; nothing here
    // compares them.
    ok = ExportArray(stream, value.frame) && ok;
    ok = ExportArray(stream, value.trans) && ok;
    ok = ExportArray(stream, value.color) && ok;
    ok = ExportArray(stream, value.scale) && ok;
    ok = ExportArray(stream, value.alpha) && ok;
    return ExportArray(stream, value.angle) && ok;
}
bool ImportValue(NPStream* stream, NPGUIActorKeyDataFields& value) {
    bool ok = ImportValue(stream, value.soft);
    ok = ImportValue(stream, value.loop) && ok;
    // The lists are appended to, not cleared, so importing into a record that already holds keys
    // adds the new ones behind the old.
    ok = ImportArray(stream, value.frame) && ok;
    ok = ImportArray(stream, value.trans) && ok;
    ok = ImportArray(stream, value.color) && ok;
    ok = ImportArray(stream, value.scale) && ok;
    ok = ImportArray(stream, value.alpha) && ok;
    return ImportArray(stream, value.angle) && ok;
}

// ---- Lists ----

bool ExportArray(NPStream* stream, const std::vector<uint32_t>& list) {
    // The list {5, 7} becomes 04 02 00 00 00 for the count, then 04 05 00 00 00 and 04 07 00 00
    // 00.
    return ExportList(stream, list);
}
bool ExportArray(NPStream* stream, const std::vector<float>& list) {
    return ExportList(stream, list);
}
bool ExportArray(NPStream* stream, const std::vector<NPColor>& list) {
    return ExportList(stream, list);
}
bool ExportArray(NPStream* stream, const std::vector<NPVector2>& list) {
    return ExportList(stream, list);
}
bool ExportArray(NPStream* stream, const std::vector<NPVector3>& list) {
    return ExportList(stream, list);
}
bool ExportArray(NPStream* stream, const std::vector<NPGUIUnitVec2Fields>& list) {
    return ExportList(stream, list);
}

bool ImportArray(NPStream* stream, std::vector<uint32_t>& list) {
    // The type is spelled out because T is deduced from both the list and this argument; a plain 0
    // would deduce int and fail to compile.
    return ImportList(stream, list, uint32_t{0});
}
bool ImportArray(NPStream* stream, std::vector<float>& list) {
    return ImportList(stream, list, 0.0f);
}
bool ImportArray(NPStream* stream, std::vector<NPColor>& list) {
    // A colour the stream ends inside is dropped, not appended with white in its missing channels.
    return ImportList(stream, list, NPColor(1.0f, 1.0f, 1.0f, 1.0f));
}
bool ImportArray(NPStream* stream, std::vector<NPVector2>& list) {
    return ImportList(stream, list, NPVector2(0.0f, 0.0f));
}
bool ImportArray(NPStream* stream, std::vector<NPVector3>& list) {
    return ImportList(stream, list, NPVector3(0.0f, 0.0f, 0.0f));
}
bool ImportArray(NPStream* stream, std::vector<NPGUIUnitVec2Fields>& list) {
    return ImportList(stream, list, NPGUIUnitVec2Fields{});
}

} // namespace NPBinHelper
