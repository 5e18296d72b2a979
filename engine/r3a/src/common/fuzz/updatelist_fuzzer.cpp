// Feeds arbitrary bytes to the update list reader, whole and split in two at a point taken from
// the data, and checks that both give the same index and that every stored entry is findable.
#include "r3aLiveUpdateConstraint.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto whole = std::make_unique<r3aLiveUpdateConstraint>();
    whole->Feed(data, size);
    whole->Finish();

    size_t split = size > 0 ? data[0] % (size + 1) : 0;
    auto pieces = std::make_unique<r3aLiveUpdateConstraint>();
    pieces->Feed(data, split);
    pieces->Feed(data + split, size - split);
    pieces->Finish();

    if (whole->Count() < 0 || whole->Count() > r3aLiveUpdateConstraint::kMaxEntries ||
        whole->Count() != pieces->Count() || whole->DroppedEntries() != pieces->DroppedEntries() ||
        whole->SkippedLongLines() != pieces->SkippedLongLines() || whole->Truncated() != pieces->Truncated()) {
        abort();
    }
    for (int32_t i = 0; i < whole->Count(); ++i) {
        if (whole->Entry(i) != pieces->Entry(i) || (i > 0 && whole->Entry(i - 1) > whole->Entry(i))) {
            abort();
        }
    }

    // Every line that fits must be found again by name (a line holding a NUL cannot be asked for).
    size_t start = 0;
    int32_t seen = 0;
    // Only what lies within the size limit counts, and a line the limit cuts is not a name.
    size_t end = size < r3aLiveUpdateConstraint::kMaxListBytes ? size : r3aLiveUpdateConstraint::kMaxListBytes;
    for (size_t i = 0; i < end && seen < r3aLiveUpdateConstraint::kMaxEntries; ++i) {
        if (data[i] == '\n' || (i + 1 == end && end == size)) {
            size_t stop = data[i] == '\n' ? i : i + 1;
            size_t length = stop - start;
            if (length > 0 && length <= r3aLiveUpdateConstraint::kMaxLineBytes) {
                ++seen;
                std::string name(reinterpret_cast<const char*>(data + start), length);
                if (name.find('\0') == std::string::npos && whole->Index(name.c_str()) == -1) {
                    abort();
                }
            }
            start = i + 1;
        }
    }
    return 0;
}
