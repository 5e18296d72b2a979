#pragma once

#include <string>

// Random identifiers for devices and installations.
namespace host {

// A random version 4 UUID in its standard upper-case text form ("8-4-4-4-12" hexadecimal digits).
std::string NewUUID();
// Whether text has that form (digits of either case).
bool IsUUIDText(const std::string& text);

} // namespace host
