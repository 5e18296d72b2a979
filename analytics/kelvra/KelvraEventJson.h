#pragma once

#include <optional>
#include <string>

namespace Json {
class Value;
}

// The JSON reading and writing the client shares: compact text out, strict objects in.
namespace kelvra {

// Compact JSON text of value (no indentation, UTF-8 as it stands).
std::string WriteJson(const Json::Value& value);
// The value of text; nullopt (with the reader's message in error) when text is not JSON.
std::optional<Json::Value> ReadJson(const std::string& text, std::string* error);
// The name of value's kind for log lines ("object", "string", "number", ...).
const char* JsonKindName(const Json::Value& value);

} // namespace kelvra
