/*
 * Moves whole files between the file layer and strings or XML documents in memory, logging a
 * failure to open, read or write with its path. Saving a document prints it to a string that goes
 * through WriteFile, and ByteSink gathers stream output into a string of the same sort. CountFits
 * lets a reader test a count before relying on it.
 */
#include "NP2DSFileIO.h"

#include "NPXmlHelper.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace NP2DSFileIO {

bool ReadFile(const std::string& path, std::string& bytes, uint32_t maxBytes, const char* folder) {
    r3aFile* file = r3aFileOpen(path.c_str(), "rb", folder);
    if (file == nullptr) {
        r3aLog("NP2DSFileIO: cannot open %s", path.c_str());
        return false;
    }
    const int64_t size = r3aFileGetSize(file);
    // The bound is tested before the string is sized, so an oversized file costs no allocation and
    // leaves bytes as it was.
    bool ok = size >= 0 && static_cast<uint64_t>(size) <= maxBytes;
    if (ok) {
        bytes.assign(static_cast<size_t>(size), '\0');
        ok = bytes.empty() || r3aFileRead(&bytes[0], 1, bytes.size(), file) == bytes.size();
        if (!ok) {
            r3aLog("NP2DSFileIO: cannot read %s", path.c_str());
        }
    } else {
        r3aLog("NP2DSFileIO: %s is larger than %u bytes; not read", path.c_str(), maxBytes);
    }
    r3aFileClose(file);
    return ok;
}

std::unique_ptr<TiXmlDocument> LoadDocument(const std::string& path) {
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::LoadDocument(path, R3A_UPDATE_FOLDER);
    if (!doc) {
        r3aLog("NP2DSFileIO: %s cannot be read or is not well-formed XML", path.c_str());
    }
    return doc;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    r3aFile* file = r3aFileOpen(path.c_str(), "wb", R3A_UPDATE_FOLDER);
    if (file == nullptr) {
        r3aLog("NP2DSFileIO: cannot write %s", path.c_str());
        return false;
    }
    const bool written = bytes.empty() || r3aFileWrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close renames the finished file over the old one; a failed write must not be kept.
    if (!written) {
        r3aLog("NP2DSFileIO: short write to %s", path.c_str());
    }
    // Closed after a short write too, which releases the handle; success needs both results.
    const bool closed = r3aFileClose(file) == 0;
    return written && closed;
}

TiXmlDocument* AddDeclaration(TiXmlDocument* doc) {
    if (doc != nullptr) {
        // Appended as the last child, so doc must still be empty for the declaration to come
        // first.
        doc->InsertEndChild(doc->NewDeclaration());
    }
    return doc;
}

bool SaveDocument(const TiXmlDocument& doc, const std::string& path) {
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // CStrSize counts the terminating zero, which does not belong in the file.
    const int size = printer.CStrSize();
    // Five printed characters give a CStrSize of 6 and a text of 5.
    const std::string text(printer.CStr(), size > 0 ? static_cast<size_t>(size - 1) : 0);
    return WriteFile(path, text);
}

uint32_t ByteSink::Read(void* /*buffer*/, uint32_t /*length*/) {
    return 0;
}

uint32_t ByteSink::Write(const void* data, uint32_t length) {
    if (data == nullptr || length == 0) {
        return 0;
    }
    mBytes.append(static_cast<const char*>(data), length);
    return length;
}

void ByteSink::Skip(uint32_t /*length*/) {}

bool CountFits(uint32_t count, uint32_t minItemBytes, uint64_t remaining) {
    // Dividing avoids a product that could overflow: with 100 bytes remaining and 12 per item, 8
    // items pass and 9 fail. A minimum of 0 accepts any count and skips the division.
    return minItemBytes == 0 || static_cast<uint64_t>(count) <= remaining / minItemBytes;
}

} // namespace NP2DSFileIO
