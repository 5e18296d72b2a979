#pragma once

#include <cstdint>

#include "NPXmlNode.h"

namespace Json {
class Value;
}

namespace Zudad {

// Reading a component's settings from its template description. A setting is a text: a string
// member of the component's JSON object, or the text of a child element of its XML element.
// Template files are outside input, so every parser checks the whole value and its range; a value
// that does not parse leaves the caller's default.
namespace ComponentSettings {

// The text of a string member, or null when the member is missing or not a string.
const char* JsonText(const Json::Value* description, const char* key);
// The text of a child element; null when there is no such element, "" when it has no text.
const char* XmlText(const TiXmlNode* description, const char* key);
// True when the element exists, whatever its text.
bool XmlHas(const TiXmlNode* description, const char* key);

// count comma-separated floats ("%f,%f"); out is written only when all of them parse.
bool ParseFloats(const char* text, float* out, int count);
// count comma-separated signed 32-bit integers ("%d,%d,%d,%d"); all or nothing, as above.
bool ParseInts(const char* text, int32_t* out, int count);
// One unsigned 32-bit integer ("%u"); a sign or a value out of range does not parse.
bool ParseUint(const char* text, uint32_t* out);

} // namespace ComponentSettings

} // namespace Zudad
