/*
 * Runs record codecs against tables of vectors, where each vector supplies construct, fill, pack
 * and unpack for one record along with its sizes. Packed turns a vector into a filled record and
 * its bytes, and the Check templates start from that pair to test round trips, counts one above
 * capacity, shortened input and heap use. The same templates run over the fixture schema and over
 * PkgCS, so both are held to the same rules.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "PkgCSVectors.h"
#include "SormFixtureVectors.h"
#include "SormReadBuf.h"
#include "SormWriteBuf.h"

namespace PkgCSVectorsTestCases {

using vorl2_sorm::SormReadBuf;
using vorl2_sorm::SormWriteBuf;

// Record storage with the alignment of any record.
struct Storage {
    // Rounds up by whole elements: if max_align_t is 16 bytes, a 40-byte record gets 40 / 16 + 1 =
    // 3 of them. The memory starts uninitialised, so a record must be constructed in it before
    // use.
    explicit Storage(size_t bytes) : words(new std::max_align_t[bytes / sizeof(std::max_align_t) + 1]) {}
    void* get() const { return words.get(); }
    std::unique_ptr<std::max_align_t[]> words;
};

// A filled record packed with cut 0: its bytes, and the record it came from.
template <class V> struct Packed {
    explicit Packed(const V& v) : record(v.recordSize), bytes(v.wireSize + 64) {
        v.construct(record.get());
        v.fill(record.get());
        // The 64 spare bytes let a pack that writes too much finish, so the excess shows as a size
        // mismatch and not as lack of room.
        SormWriteBuf buf(bytes.data(), static_cast<uint32_t>(bytes.size()));
        code = v.pack(record.get(), buf, 0);
        bytes.resize(buf.getPosition());
    }
    Storage record;
    std::vector<uint8_t> bytes;
    int32_t code = 0;
};

template <class V> void CheckRoundTrips(const V* vectors, size_t count) {
    ASSERT_GT(count, 0u);
    for (size_t i = 0; i < count; ++i) {
        const V& v = vectors[i];
        SCOPED_TRACE(v.name);
        Packed<V> packed(v);
        ASSERT_EQ(packed.code, 0);
        // The generator works the size out from the table on its own: a second opinion on the codec.
        ASSERT_EQ(packed.bytes.size(), v.wireSize);

        Storage copy(v.recordSize);
        v.construct(copy.get());
        SormReadBuf in(packed.bytes.data(), static_cast<uint32_t>(packed.bytes.size()));
        ASSERT_EQ(v.unpack(copy.get(), in, 0), 0);
        EXPECT_EQ(in.getPosition(), packed.bytes.size());

        std::vector<uint8_t> again(packed.bytes.size() + 64);
        SormWriteBuf out(again.data(), static_cast<uint32_t>(again.size()));
        ASSERT_EQ(v.pack(copy.get(), out, 0), 0);
        again.resize(out.getPosition());
        // Bytes are compared and not record memory, where padding or elements beyond a count could
        // differ between equal records.
        EXPECT_TRUE(again == packed.bytes);
    }
}

template <class V, class C> void CheckCounts(const V* vectors, const C* counts, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const C& c = counts[i];
        const V& v = vectors[c.record];
        SCOPED_TRACE(c.field);
        Packed<V> packed(v);
        ASSERT_EQ(packed.code, 0);

        // Only the record changes here; packed.bytes still holds the good encoding, which the
        // unpack half below alters in one place.
        c.setCount(packed.record.get(), c.capacity + 1);
        std::vector<uint8_t> out(v.wireSize + 64);
        SormWriteBuf buf(out.data(), static_cast<uint32_t>(out.size()));
        EXPECT_EQ(v.pack(packed.record.get(), buf, 0), vorl2_sorm::kSormCountTooLarge);

        // The same count raised on the wire, big-endian in its own width.
        ASSERT_LE(c.wireOffset + c.wireWidth, packed.bytes.size());
        // Fills the field from its last byte to its first. With width 2 and capacity 255, raised
        // is 256: offset 1 gets 0x00, then offset 0 gets 0x01. The width must be able to hold
        // capacity + 1, since higher bits are dropped.
        uint64_t raised = c.capacity + 1;
        for (uint32_t b = c.wireWidth; b-- > 0;) {
            packed.bytes[c.wireOffset + b] = static_cast<uint8_t>(raised);
            raised >>= 8;
        }
        Storage record(v.recordSize);
        v.construct(record.get());
        SormReadBuf in(packed.bytes.data(), static_cast<uint32_t>(packed.bytes.size()));
        EXPECT_EQ(v.unpack(record.get(), in, 0), vorl2_sorm::kSormCountTooLarge);
    }
}

// Every shorter prefix of a record's bytes must be refused. Above 16 KB the sweep takes every
// prefix of the first and last 4 KB and a prime stride between: a prefix's unpack costs its
// length, and the whole sweep must stay within seconds under the sanitizers.
template <class V> void CheckTruncations(const V* vectors, size_t count) {
    constexpr size_t kEdge = 4096;
    constexpr size_t kStride = 251;
    for (size_t i = 0; i < count; ++i) {
        const V& v = vectors[i];
        SCOPED_TRACE(v.name);
        Packed<V> packed(v);
        ASSERT_EQ(packed.code, 0);
        const size_t size = packed.bytes.size();
        Storage record(v.recordSize);
        v.construct(record.get());
        size_t accepted = 0;
        size_t firstAccepted = 0;
        for (size_t n = 0; n < size;) {
            SormReadBuf in(packed.bytes.data(), static_cast<uint32_t>(n));
            // The counter moves only when an unpack succeeds, so firstAccepted keeps the shortest
            // accepted length tried. One failure is then reported per record, not one per prefix.
            if (v.unpack(record.get(), in, 0) >= 0 && accepted++ == 0) {
                firstAccepted = n;
            }
            // For 20000 bytes, lengths 0 to 4095 go one by one, then strides of 251 run from 4096
            // until one lands at or past 15904. That is 16144, and from there the step is 1 again.
            const bool dense = size <= 4 * kEdge || n < kEdge || n + kEdge >= size;
            n += dense ? 1 : kStride;
        }
        EXPECT_EQ(accepted, 0u) << "first accepted prefix: " << firstAccepted << " of " << size;
    }
}

template <class V> void CheckNoAllocations(const V* vectors, size_t count) {
    std::vector<std::unique_ptr<Packed<V>>> packed;
    std::vector<std::unique_ptr<Storage>> targets;
    for (size_t i = 0; i < count; ++i) {
        packed.push_back(std::make_unique<Packed<V>>(vectors[i]));
        targets.push_back(std::make_unique<Storage>(vectors[i].recordSize));
    }
    // Allocated before the first counter reading, like the packed records and targets, so that the
    // difference covers only construct, unpack and pack.
    std::vector<uint8_t> out(1 << 20);
    int32_t worst = 0;
    const uint64_t before = testsupport::AllocationCount();
    for (size_t i = 0; i < count; ++i) {
        const V& v = vectors[i];
        v.construct(targets[i]->get());
        SormReadBuf in(packed[i]->bytes.data(), static_cast<uint32_t>(packed[i]->bytes.size()));
        SormWriteBuf buf(out.data(), static_cast<uint32_t>(out.size()));
        // A braced list is evaluated left to right, so the unpack fills the target before the pack
        // reads it. The lowest code is kept and checked after the second counter reading, which
        // leaves the assertions' own allocations out.
        worst = std::min({worst, v.unpack(targets[i]->get(), in, 0), v.pack(targets[i]->get(), buf, 0)});
    }
    const uint64_t allocations = testsupport::AllocationCount() - before;
    EXPECT_EQ(worst, 0);
    EXPECT_EQ(allocations, 0u);
}

TEST(SormFixtureVectors, FilledRecordsRoundTripAndCountsAboveCapacityFail) {
    namespace vec = SormFixture::vectors;
    CheckRoundTrips(vec::kRecordVectors, vec::kRecordVectorCount);
    // CheckCounts passes on an empty table, so the number of entries is pinned separately.
    EXPECT_EQ(vec::kCountVectorCount, 5u);
    CheckCounts(vec::kRecordVectors, vec::kCountVectors, vec::kCountVectorCount);
    CheckTruncations(vec::kRecordVectors, vec::kRecordVectorCount);
    CheckNoAllocations(vec::kRecordVectors, vec::kRecordVectorCount);
}

TEST(PkgCSVectors, EveryFilledRecordRoundTrips) {
    CheckRoundTrips(PkgCS::vectors::kRecordVectors, PkgCS::vectors::kRecordVectorCount);
}

TEST(PkgCSVectors, EveryCountAboveCapacityFailsPackAndUnpack) {
    namespace vec = PkgCS::vectors;
    EXPECT_GT(vec::kCountVectorCount, 0u);
    CheckCounts(vec::kRecordVectors, vec::kCountVectors, vec::kCountVectorCount);
}

TEST(PkgCSVectors, EveryTruncatedRecordIsRefused) {
    CheckTruncations(PkgCS::vectors::kRecordVectors, PkgCS::vectors::kRecordVectorCount);
}

TEST(PkgCSVectors, PackAndUnpackAllocateNothing) {
    CheckNoAllocations(PkgCS::vectors::kRecordVectors, PkgCS::vectors::kRecordVectorCount);
}

} // namespace PkgCSVectorsTestCases
