#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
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
    // Nothing readable at all still leaves the pc: a crash never has an empty stack.
    StartState none;
    EXPECT_EQ(Walk(none), (std::vector<uint64_t>{0}));
}

// Code bytes for the walks below: a direct call at 7 returning to 12, a call through a register
// at 20 returning to 22, and at 30 a place no call returns to.
const uint8_t kCode[32] = {0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0xE8, 0x00, 0x00, 0x00,
                           0x00, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0xFF, 0xD0,
                           0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90};

uint64_t Code(size_t offset) {
    return reinterpret_cast<uint64_t>(kCode) + offset;
}

bool InCode(uint64_t address) {
    return address >= Code(0) && address < Code(sizeof kCode);
}

// The caller the frame chain leaves out: after a call through null, or in a function that keeps
// no frame of its own, the return address at the stack pointer.
TEST(AnaBackTraceTest, TheReturnAddressAtTheStackPointerIsTheCallerTheChainMisses) {
    struct Case {
        const char* name;
        uint64_t pc;
        uint64_t atStackPointer;
        bool codeKnown;
        // The first record's return address (0: Code(22)).
        uint64_t recordReturn;
        std::vector<uint64_t> frames;
    };
    const Case cases[] = {
        {"a call through null", 0, Code(12), true, 0, {0, Code(12), Code(22)}},
        {"a call through null, code not known", 0, 0x7000, false, 0, {0, 0x7000, Code(22)}},
        {"a call into no code", 0x9000, Code(22), true, Code(12), {0x9000, Code(22), Code(12)}},
        {"a leaf after a direct call", Code(1), Code(12), true, 0, {Code(1), Code(12), Code(22)}},
        {"a leaf after a call through a register",
         Code(1),
         Code(22),
         true,
         Code(12),
         {Code(1), Code(22), Code(12)}},
        {"data that returns from no call", Code(1), Code(30), true, 0, {Code(1), Code(22)}},
        {"data that is no code", Code(1), 0x5000, true, 0, {Code(1), Code(22)}},
        {"a leaf, code not known", Code(1), Code(12), false, 0, {Code(1), Code(22)}},
        {"the frame's own return address", Code(1), Code(12), true, Code(12), {Code(1), Code(12)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeStack stack;
        stack.words[0] = c.atStackPointer;
        stack.Link(0, 0, c.recordReturn != 0 ? c.recordReturn : Code(22));
        StartState start = stack.Start();
        start.pc = c.pc;
        std::vector<uint64_t> frames(8, 0);
        frames.resize(anabacktrace::Walk(start, frames.data(), 8, c.codeKnown ? InCode : nullptr));
        EXPECT_EQ(frames, c.frames);
    }
}

// Inside a function built without frame pointers the register holds anything: the chain goes on
// from the first frame record above the stack pointer, which code that keeps them left there.
TEST(AnaBackTraceTest, AChainBrokenByCodeWithoutFramePointersGoesOnFromTheNextRecord) {
    struct Case {
        const char* name;
        uint64_t (*fp)(FakeStack&);
    };
    const Case cases[] = {
        {"a sound chain", [](FakeStack& s) { return s.Record(0); }},
        {"no frame pointer", [](FakeStack&) { return uint64_t{0}; }},
        {"a pointer to plain data", [](FakeStack& s) { return s.At(200); }},
        {"a pointer below the stack pointer", [](FakeStack& s) { return s.At(0) - 64; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeStack stack;
        // Words the search passes over: data that is no code, and code no call returns to.
        stack.words[1] = 0x5000;
        stack.words[2] = Code(30);
        stack.Link(0, stack.Record(1), Code(12));
        stack.Link(1, 0, Code(22));
        StartState start = stack.Start();
        start.pc = Code(1);
        start.fp = c.fp(stack);
        std::vector<uint64_t> frames(8, 0);
        frames.resize(anabacktrace::Walk(start, frames.data(), 8, InCode));
        EXPECT_EQ(frames, (std::vector<uint64_t>{Code(1), Code(12), Code(22)}));
    }
}

// Each call form of the instruction set ends where its return address begins.
TEST(AnaBackTraceTest, CallsAreToldFromOtherCode) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool call;
    };
    const Case cases[] = {
        {"call rel32", {0xE8, 0x10, 0x20, 0x30, 0x40}, true},
        {"call rax", {0xFF, 0xD0}, true},
        {"call r11", {0x41, 0xFF, 0xD3}, true},
        {"call [rax]", {0xFF, 0x10}, true},
        {"call [rsp]", {0xFF, 0x14, 0x24}, true},
        {"call [rax+8]", {0xFF, 0x50, 0x08}, true},
        {"call [rsp+8]", {0xFF, 0x54, 0x24, 0x08}, true},
        {"call [rip+disp32]", {0xFF, 0x15, 0x01, 0x02, 0x03, 0x04}, true},
        {"call [rax+disp32]", {0xFF, 0x90, 0x01, 0x02, 0x03, 0x04}, true},
        {"call [rsp+disp32]", {0xFF, 0x94, 0x24, 0x01, 0x02, 0x03, 0x04}, true},
        {"jmp rax", {0xFF, 0xE0}, false},
        {"push [rax+8]", {0xFF, 0x70, 0x08}, false},
        {"ret", {0xC3}, false},
        {"nops", {0x90, 0x90}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> code(16, 0xCC);
        std::copy(c.bytes.begin(), c.bytes.end(), code.begin() + 8);
        const uint64_t returnAddress = reinterpret_cast<uint64_t>(code.data()) + 8 + c.bytes.size();
#if defined(__x86_64__)
        EXPECT_EQ(anabacktrace::FollowsCall(returnAddress), c.call);
#else
        EXPECT_FALSE(anabacktrace::FollowsCall(returnAddress));
#endif
    }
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
