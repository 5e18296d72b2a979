#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "NPStream.h"
#include "NPXmlNode.h"
#include "r3aFile.h"

// Whole-file reading and writing shared by the sprite file kinds. Files are read through the
// update overlay into memory, so that every reader can bound the counts it meets by the bytes
// actually left; they are written whole through the file layer, which replaces the old file only
// once the new one is complete, and a write that fails is reported as such.
//
// A file that cannot be loaded gets exactly one log line, naming the path that was read: the
// helpers here log what they refuse, the file readers log where their own parsing stopped, and the
// readers of single assets log nothing.
namespace NP2DSFileIO {

/// The largest sprite file read into memory.
constexpr uint32_t kMaxFileBytes = 64u * 1024u * 1024u;

/// The bytes of path (through folder, the update folder unless told); false, with a log line, when
/// it cannot be opened or read, or is larger than maxBytes.
bool ReadFile(const std::string& path, std::string& bytes, uint32_t maxBytes = kMaxFileBytes,
              const char* folder = R3A_UPDATE_FOLDER);
/// The XML document at path (through the update folder); null, with a log line, when it cannot be
/// read or parsed.
std::unique_ptr<TiXmlDocument> LoadDocument(const std::string& path);
/// Writes bytes to path (through the update folder); true only when every byte reached the disk.
bool WriteFile(const std::string& path, const std::string& bytes);
/// Prints doc (indented) and writes it to path as WriteFile does.
bool SaveDocument(const TiXmlDocument& doc, const std::string& path);
/// A new document holding only the declaration version "1.0", encoding "UTF-8".
TiXmlDocument* AddDeclaration(TiXmlDocument* doc);

/// A write-only stream that collects what is written in memory.
class ByteSink : public NPStream {
public:
    using NPStream::Read;
    using NPStream::Write;

    uint32_t Read(void* buffer, uint32_t length) override;
    uint32_t Write(const void* data, uint32_t length) override;
    void Skip(uint32_t length) override;
    uint64_t Remaining() override { return 0; }

    const std::string& Bytes() const { return mBytes; }

private:
    std::string mBytes;
};

/// Whether a count read from a file can be real: each of its items takes at least minItemBytes,
/// and the stream holds no more than remaining bytes. Logs nothing: the file's reader does.
bool CountFits(uint32_t count, uint32_t minItemBytes, uint64_t remaining);

} // namespace NP2DSFileIO
