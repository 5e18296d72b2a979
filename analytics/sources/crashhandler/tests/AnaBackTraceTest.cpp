#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "AnaBackTrace.h"

namespace AnaBackTraceTestCases {

using anabacktrace::StartState;

// A stack of frame records built by hand: each record is {caller's record, return address}.
struct FakeStack {
    std::vector<uint64_t> words = std::vector<uint64_t>(2048, 0);

    uint64_t At(size_t index) { return reinterpret_cast<uint64_t>(&words[index]); }
    // Record i lives at word 4 * i + 4; word 0 is where the stack pointer stands.
    uint64_t Record(size_t i) { return At(4 * i + 4); }
    void Link(size_t i, uint64_t next, uint64_t returnAddress) {
        words[4 * i + 4] = next;
        words[4 * i + 5] = returnAddress;
    }
    StartState Start() {
        StartState state;
        state.pc = 0x1000;
        state.sp = At(0);
        state.fp = Record(0);
        return state;
    }
};

std::vector<uint64_t> Walk(const StartState& start, uint32_t capacity = 256) {
    std::vector<uint64_t> frames(capacity + 1, 0xdead);
    frames.resize(anabacktrace::Walk(start, frames.data(), capacity));
    return frames;
}

TEST(AnaBackTraceTest, FramesFollowTheChainFromThePc) {
    FakeStack stack;
    stack.Link(0, stack.Record(1), 0x2000);
    stack.Link(1, stack.Record(2), 0x3000);
    stack.Link(2, 0, 0x4000);
    EXPECT_EQ(Walk(stack.Start()), (std::vector<uint64_t>{0x1000, 0x2000, 0x3000, 0x4000}));
}

TEST(AnaBackTraceTest, TheLinkRegisterComesSecondWhereThereIsOne) {
    FakeStack stack;
    stack.Link(0, 0, 0x2000);
    StartState start = stack.Start();
    start.lr = 0x1800;
    EXPECT_EQ(Walk(start), (std::vector<uint64_t>{0x1000, 0x1800, 0x2000}));
}

TEST(AnaBackTraceTest, DamagedChainsEndTheWalkWithoutAFault) {
    long page = sysconf(_SC_PAGESIZE);
    void* mapped = mmap(nullptr, static_cast<size_t>(page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    munmap(mapped, static_cast<size_t>(page));
    auto unmapped = reinterpret_cast<uint64_t>(mapped);

    struct Case {
        const char* name;
        uint64_t (*next)(FakeStack&, uint64_t unmapped);
        size_t frames;
    };
    const Case cases[] = {
        {"a loop back to an inner record", [](FakeStack& s, uint64_t) { return s.Record(0); }, 3},
        {"a record pointing at itself", [](FakeStack& s, uint64_t) { return s.Record(1); }, 3},
        {"an unmapped record", [](FakeStack&, uint64_t u) { return u + 64; }, 3},
        {"a misaligned record", [](FakeStack& s, uint64_t) { return s.Record(2) + 3; }, 3},
        {"a zero return address next", [](FakeStack& s, uint64_t) { return s.Record(2); }, 3},
    };
    for (const Case& c : cases) {
        FakeStack stack;
        stack.Link(0, stack.Record(1), 0x2000);
        stack.Link(1, c.next(stack, unmapped), 0x3000);
        // Record 2 has a zero return address: the walk ends before taking it.
        stack.Link(2, stack.Record(3), 0);
        EXPECT_EQ(Walk(stack.Start()).size(), c.frames) << c.name;
    }
    EXPECT_FALSE(anabacktrace::ReadMemory(0x10, &page, sizeof page));
    EXPECT_FALSE(anabacktrace::ReadMemory(unmapped, &page, sizeof page));
}

TEST(AnaBackTraceTest, AtMostTheCapacity) {
    FakeStack stack;
    for (size_t i = 0; i < 400; ++i) {
        stack.Link(i, stack.Record(i + 1), 0x2000 + i);
    }
    EXPECT_EQ(Walk(stack.Start()).size(), 256u);
    EXPECT_EQ(Walk(stack.Start(), 1), (std::vector<uint64_t>{0x1000}));
    EXPECT_TRUE(Walk(stack.Start(), 0).empty());
    StartState none;
    EXPECT_TRUE(Walk(none).empty());
}

__attribute__((noinline)) std::vector<uint64_t> WalkHere() {
    return Walk(anabacktrace::CurrentState());
}

TEST(AnaBackTraceTest, TheCurrentStateStartsAtTheCaller) {
    std::vector<uint64_t> frames = WalkHere();
    ASSERT_GE(frames.size(), 2u);
    // Frame 0 lies in WalkHere, just after its call of CurrentState.
    auto start = reinterpret_cast<uint64_t>(&WalkHere);
    EXPECT_GT(frames[0], start);
    EXPECT_LT(frames[0], start + 512);
}

} // namespace AnaBackTraceTestCases
