// The buffers carry every game-server message. A small record (a frame head's worth of integers
// and a short string) should encode and decode in well under 50 ns; a bulk body copied with
// writeBytes/readBytes should stay within 2x of a plain memcpy of the same size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "SormReadBuf.h"
#include "SormWriteBuf.h"

namespace {

using vorl2_sorm::SormReadBuf;
using vorl2_sorm::SormWriteBuf;

// Shaped like a message head: a length filled in last, a few small integers, an id string.
struct SmallRecord {
    uint16_t magic = 0x5A5A;
    uint16_t version = 16;
    uint16_t command = 1201;
    char openId[64] = "player-000123456789";
    uint32_t sequence = 77;
    uint64_t uid = 0x0102030405060708ull;
    uint8_t flag = 1;
};

int32_t Encode(SormWriteBuf& out, SmallRecord& r) {
    const uint32_t start = out.getPosition();
    int32_t rc = out.reserve(4);
    rc = rc != 0 ? rc : out.writeUInt16(r.magic);
    rc = rc != 0 ? rc : out.writeUInt16(r.version);
    rc = rc != 0 ? rc : out.writeUInt16(r.command);
    rc = rc != 0 ? rc : out.writeString(r.openId, sizeof(r.openId));
    rc = rc != 0 ? rc : out.writeUInt32(r.sequence);
    rc = rc != 0 ? rc : out.writeUInt64(r.uid);
    rc = rc != 0 ? rc : out.writeUInt8(r.flag);
    rc = rc != 0 ? rc : out.writeUInt32(out.getPosition() - start, start);
    return rc;
}

int32_t Decode(SormReadBuf& in, SmallRecord& r) {
    uint32_t length = 0;
    int32_t rc = in.readUInt32(length);
    rc = rc != 0 ? rc : in.readUInt16(r.magic);
    rc = rc != 0 ? rc : in.readUInt16(r.version);
    rc = rc != 0 ? rc : in.readUInt16(r.command);
    rc = rc != 0 ? rc : in.readString(r.openId, sizeof(r.openId));
    rc = rc != 0 ? rc : in.readUInt32(r.sequence);
    rc = rc != 0 ? rc : in.readUInt64(r.uid);
    rc = rc != 0 ? rc : in.readUInt8(r.flag);
    return rc;
}

void BM_EncodeSmallRecord(benchmark::State& state) {
    uint8_t block[256];
    SmallRecord record;
    SormWriteBuf out(block, sizeof(block));
    for (auto _ : state) {
        out.setPosition(0);
        benchmark::DoNotOptimize(Encode(out, record));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeSmallRecord);

void BM_DecodeSmallRecord(benchmark::State& state) {
    uint8_t block[256];
    SmallRecord record;
    SormWriteBuf out(block, sizeof(block));
    Encode(out, record);
    SormReadBuf in(block, out.getPosition());
    SmallRecord back;
    for (auto _ : state) {
        in.setPosition(0);
        benchmark::DoNotOptimize(Decode(in, back));
        benchmark::DoNotOptimize(&back);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeSmallRecord);

// Bulk bodies: the buffers' copies against memcpy of the same size, the 2x bound's reference.
enum class Copy { kMemcpy, kWriteBytes, kReadBytes };

template <Copy kind> void BM_Bulk(benchmark::State& state) {
    const uint32_t size = static_cast<uint32_t>(state.range(0));
    std::vector<uint8_t> source(size, 0x42);
    std::vector<uint8_t> target(size);
    SormWriteBuf out(target.data(), size);
    SormReadBuf in(source.data(), size);
    for (auto _ : state) {
        if constexpr (kind == Copy::kMemcpy) {
            std::memcpy(target.data(), source.data(), size);
        } else if constexpr (kind == Copy::kWriteBytes) {
            out.setPosition(0);
            benchmark::DoNotOptimize(out.writeBytes(source.data(), size));
        } else {
            in.setPosition(0);
            benchmark::DoNotOptimize(in.readBytes(target.data(), size));
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK_TEMPLATE(BM_Bulk, Copy::kMemcpy)->Range(256, 1 << 20);
BENCHMARK_TEMPLATE(BM_Bulk, Copy::kWriteBytes)->Range(256, 1 << 20);
BENCHMARK_TEMPLATE(BM_Bulk, Copy::kReadBytes)->Range(256, 1 << 20);

} // namespace
