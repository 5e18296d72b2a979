// Feeds arbitrary bytes to the notes file's reader (after its version). Nothing may be read past
// the end, the note count may not allocate beyond the bytes it came with, and a refused read must
// leave the notes as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "LBSNoteMananger.h"
#include "NPBinaryStream.h"
#include "r3aLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        r3a::LogSetSink([](const char*, void*) {}, nullptr);
        return true;
    }();
    (void)quiet;
    // An owned copy of exactly the input, so a read past it is caught.
    std::vector<uint8_t> bytes(data, data + size);
    NPBinaryStream stream(static_cast<uint32_t>(bytes.size()), bytes.empty() ? nullptr : bytes.data());
    HalvornGame::LBSNoteMananger notes;
    HalvornGame::LBSNoteItem held;
    held.id = 77;
    notes.AddNoteRecord(held);
    if (!notes.DoSerialization(&stream, true) && (notes.GetNotes().size() != 1 || !notes.IsNoteExist(77))) {
        abort();
    }
    return 0;
}
