/*
 * Checks that a decoder does not allocate memory on the strength of a count or length that the
 * input merely claims. Decode counts the heap allocations made while a callback reads from a
 * stream, and AllocationsOfError measures what an error with the same message costs by itself. For
 * a refused input the two must be equal, so an allocation made for the claimed size would show up
 * as a difference.
 */
#include "QuellInputStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "QuellDecodeException.h"
#include "QuellTestSupport.h"

namespace QuellDecodeAllocationTestCases {

namespace {

using analyticsvmr::QuellDecodeException;
using analyticsvmr::QuellInputStream;
using quelltest::Hex;

// Heap allocations made by a decode, and its error message (empty when it succeeded).
struct Outcome {
    uint64_t allocations = 0;
    std::string error;
};

// The byte vector and the callback are built by the caller before the first count is taken, so
// their own allocations are left out.
Outcome Decode(const std::vector<uint8_t>& bytes, const std::function<void(QuellInputStream&)>& read) {
    QuellInputStream in(bytes.data(), bytes.size());
    Outcome outcome;
    const uint64_t before = testsupport::AllocationCount();
    try {
        read(in);
    } catch (const QuellDecodeException& e) {
        // Taken before the message is copied into outcome.error, because that copy may allocate as
        // well.
        outcome.allocations = testsupport::AllocationCount() - before;
        outcome.error = e.what();
        return outcome;
    }
    outcome.allocations = testsupport::AllocationCount() - before;
    return outcome;
}

// What throwing and catching the error itself costs, by the codec's own way of throwing: its
// message is a heap string.
uint64_t AllocationsOfError(const std::string& message) {
    // The message has to be the one the decode gave, since its length can decide whether a string
    // needs the heap.
    const uint64_t before = testsupport::AllocationCount();
    try {
        QuellDecodeException::throwError("%s", message.c_str());
    } catch (const QuellDecodeException&) {
    }
    return testsupport::AllocationCount() - before;
}

// Ten bytes left after a count or length that claims far more.
const std::string kTenBytes = " 00 01 00 01 00 01 00 01 00 01";

TEST(QuellDecodeAllocationTest, HugeCountsAllocateNothingBeyondTheError) {
    struct Case {
        const char* name;
        std::string bytes;
        std::function<void(QuellInputStream&)> read;
        std::string error;
    };
    // In the list cases 09 opens a list at tag 0 and 02 7F FF FF FF is an int32 count of
    // 2147483647.
    const std::vector<Case> cases = {
        {"list of int32", "09 02 7F FF FF FF" + kTenBytes,
         [](QuellInputStream& in) {
             std::vector<int32_t> v;
             in.read(v, 0, true);
         },
         "require field not exist, tag: 0"},
        {"list of strings", "09 02 7F FF FF FF" + kTenBytes,
         [](QuellInputStream& in) {
             // The ten bytes hold int8 fields, not strings, yet the expected error is a missing
             // field and not a type mismatch: the count is refused before an element is read.
             std::vector<std::string> v;
             in.read(v, 0, true);
         },
         "require field not exist, tag: 0"},
        {"bytes as a list", "09 02 7F FF FF FF" + kTenBytes,
         [](QuellInputStream& in) {
             std::vector<uint8_t> v;
             in.read(v, 0, true);
         },
         "require field not exist, tag: 0."},
        {"byte array", "0D 00 02 7F FF FF FF" + kTenBytes,
         [](QuellInputStream& in) {
             // Head, inner head, five bytes of length and the ten that follow make the 17 in the
             // message.
             std::vector<uint8_t> v;
             in.read(v, 0, true);
         },
         "buffer overflow when peekBuf, over 17."},
        {"long string", "07 06 40 00 00" + kTenBytes,
         [](QuellInputStream& in) {
             // 06 40 00 00 is 104857600, exactly 100 MiB. That size is still accepted as a string
             // size, so the refusal comes from the 15 bytes there are.
             std::string v;
             in.read(v, 0, true);
         },
         "buffer overflow when peekBuf, over 15."},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Decode(Hex(c.bytes), c.read);
        EXPECT_EQ(outcome.error, c.error) << c.name;
        EXPECT_EQ(outcome.allocations, AllocationsOfError(c.error)) << c.name;
    }
}

TEST(QuellDecodeAllocationTest, AListTakesOneAllocation) {
    std::vector<int32_t> list;
    const Outcome outcome =
        Decode(Hex("09 00 03 00 01 0C 01 01 2C"), [&](QuellInputStream& in) { in.read(list, 0, true); });
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(list, (std::vector<int32_t>{1, 0, 300}));
    // Room for the three elements is made in one step; growing the vector element by element would
    // usually allocate more often.
    EXPECT_EQ(outcome.allocations, 1u);
}

} // namespace

} // namespace QuellDecodeAllocationTestCases
