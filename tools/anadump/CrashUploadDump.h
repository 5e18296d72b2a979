#pragma once

#include <cstdint>
#include <string>
#include <vector>

class NSExpUpload;

/// A text in double quotes with quotes and backslashes escaped and every other byte outside
/// printable ASCII as \xHH.
std::string Quoted(const std::string& text);

/// One crash record: what crashed, its identity, its images and its attachments as text, each line
/// led by pad.
void PrintCrashRecord(NSExpUpload& crash, const std::string& pad);

/// The body of a crash upload (command 206): its crash list, record by record.
void PrintCrashUploadList(const std::vector<uint8_t>& body, const std::string& pad);
