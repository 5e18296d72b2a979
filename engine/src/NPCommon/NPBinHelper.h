#pragma once

#include <utility>
#include <cstdint>
#include <string>
#include <vector>

#include "NPColor.h"
#include "NPRect.h"
#include "NPValueFields.h"
#include "NPVector2.h"
#include "NPVector3.h"

class NPStream;

// The engine's binary value encoding, used by every ".bin" asset. Files carry no names, lengths
// or versions: a reader stays in step with a writer only by reading the same types in the same
// order. All numbers are little-endian, floats IEEE 754 single precision.
//
//   bool, unsigned 8-bit   01 vv
//   16-bit                 02 vv vv
//   32-bit, float          04 vv vv vv vv
//   string                 u32 byte count (no tag), the bytes, no terminator
//   wide string            its UTF-8 form as a string
//   composite              its fields in order, nothing between them (a colour is A, R, G, B)
//   list                   tagged u32 count, then the items back to back
//
// A reader skips the tag without looking at it and reads the width of its own type, so a value
// written with another width puts the rest of the stream out of step; existing files rely on
// exactly this, so it is kept. Reading never goes past the end of the stream and never grows a
// string or list beyond what the stream actually delivers: a count larger than the data left
// yields what is there. A value the stream ends inside leaves its target as it was; a string keeps
// the bytes that were there. Reading a list appends to it.
//
// Every operation returns whether the whole value was transferred; callers may ignore it, the
// formats built on this encoding carry no other check.
//
// A namespace, not a class: the font, sprite and GUI libraries add overloads for their own types.
namespace NPBinHelper {

bool ExportValue(NPStream* stream, bool value);
bool ExportValue(NPStream* stream, uint8_t value);
bool ExportValue(NPStream* stream, uint16_t value);
bool ExportValue(NPStream* stream, int16_t value);
bool ExportValue(NPStream* stream, uint32_t value);
bool ExportValue(NPStream* stream, int32_t value);
bool ExportValue(NPStream* stream, float value);
bool ExportValue(NPStream* stream, const std::string& value);
bool ExportValue(NPStream* stream, const char* value);
bool ExportValue(NPStream* stream, const std::wstring& value);
bool ExportValue(NPStream* stream, const NPRect& value);
bool ExportValue(NPStream* stream, const NPColor& value);
bool ExportValue(NPStream* stream, const NPVector2& value);
bool ExportValue(NPStream* stream, const NPVector3& value);
bool ExportValue(NPStream* stream, const NPGUIUnitFields& value);
bool ExportValue(NPStream* stream, const NPGUIUnitVec2Fields& value);
bool ExportValue(NPStream* stream, const NPFontInfoFields& value);
bool ExportValue(NPStream* stream, const NPFontDrawFields& value);
bool ExportValue(NPStream* stream, const NP2DSOLInfoFields& value);
bool ExportValue(NPStream* stream, const NPGUIActorKeyDataFields& value);

bool ImportValue(NPStream* stream, bool& value);
bool ImportValue(NPStream* stream, uint8_t& value);
bool ImportValue(NPStream* stream, uint16_t& value);
bool ImportValue(NPStream* stream, int16_t& value);
bool ImportValue(NPStream* stream, uint32_t& value);
bool ImportValue(NPStream* stream, int32_t& value);
bool ImportValue(NPStream* stream, float& value);
bool ImportValue(NPStream* stream, std::string& value);
bool ImportValue(NPStream* stream, std::wstring& value);
bool ImportValue(NPStream* stream, NPRect& value);
bool ImportValue(NPStream* stream, NPColor& value);
bool ImportValue(NPStream* stream, NPVector2& value);
bool ImportValue(NPStream* stream, NPVector3& value);
bool ImportValue(NPStream* stream, NPGUIUnitFields& value);
bool ImportValue(NPStream* stream, NPGUIUnitVec2Fields& value);
bool ImportValue(NPStream* stream, NPFontInfoFields& value);
bool ImportValue(NPStream* stream, NPFontDrawFields& value);
bool ImportValue(NPStream* stream, NP2DSOLInfoFields& value);
bool ImportValue(NPStream* stream, NPGUIActorKeyDataFields& value);

bool ExportArray(NPStream* stream, const std::vector<uint32_t>& list);
bool ExportArray(NPStream* stream, const std::vector<float>& list);
bool ExportArray(NPStream* stream, const std::vector<NPColor>& list);
bool ExportArray(NPStream* stream, const std::vector<NPVector2>& list);
bool ExportArray(NPStream* stream, const std::vector<NPVector3>& list);
bool ExportArray(NPStream* stream, const std::vector<NPGUIUnitVec2Fields>& list);

/// Appends the items read; items start white (colours) or zero (everything else).
bool ImportArray(NPStream* stream, std::vector<uint32_t>& list);
bool ImportArray(NPStream* stream, std::vector<float>& list);
bool ImportArray(NPStream* stream, std::vector<NPColor>& list);
bool ImportArray(NPStream* stream, std::vector<NPVector2>& list);
bool ImportArray(NPStream* stream, std::vector<NPVector3>& list);
bool ImportArray(NPStream* stream, std::vector<NPGUIUnitVec2Fields>& list);

/// The list rule for an item type of a higher library: write(NPStream*, const T&) -> bool.
template <class T, class WriteItem>
bool ExportArrayWith(NPStream* stream, const std::vector<T>& list, WriteItem write) {
    if (list.size() > UINT32_MAX) {
        return false;
    }
    bool ok = ExportValue(stream, static_cast<uint32_t>(list.size()));
    for (const T& item : list) {
        ok = write(stream, item) && ok;
    }
    return ok;
}

/// The list rule for an item type of a higher library: read(NPStream*, T&) -> bool reads one
/// item; every item starts as a copy of fresh. Stops at the first item the stream ends inside,
/// so a forged count never costs more than the bytes actually there.
template <class T, class ReadItem>
bool ImportArrayWith(NPStream* stream, std::vector<T>& list, const T& fresh, ReadItem read) {
    uint32_t count = 0;
    if (!ImportValue(stream, count)) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        T item = fresh;
        if (!read(stream, item)) {
            return false;
        }
        list.push_back(item);
    }
    return true;
}

/// Values of higher libraries (fonts, outlines) are spelled through their field record: the type
/// offers ToFields() and FromFields(). A truncated stream leaves the fields it did not reach.
template <class T, class Fields = decltype(std::declval<const T&>().ToFields())>
bool ExportValue(NPStream* stream, const T& value) {
    return ExportValue(stream, value.ToFields());
}

template <class T, class Fields = decltype(std::declval<const T&>().ToFields())>
bool ImportValue(NPStream* stream, T& value) {
    Fields fields = value.ToFields();
    const bool ok = ImportValue(stream, fields);
    value.FromFields(fields);
    return ok;
}

} // namespace NPBinHelper
