#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Prints the body of a user information upload (command 110) field by field, each line after
// indent, texts through quote; a body that does not read is said so.
void PrintUserInfo(const std::vector<uint8_t>& body, const std::string& indent,
                   std::string (*quote)(const std::string&));
