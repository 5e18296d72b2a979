#include "AnaBackTrace.h"

#include <sys/syscall.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

namespace anabacktrace {

namespace {
constexpr uint64_t kLowestCode = 4096;
}

bool ReadMemory(uint64_t address, void* out, size_t size) {
    iovec local{out, size};
    iovec remote{reinterpret_cast<void*>(static_cast<uintptr_t>(address)), size};
    // The raw call: the pid of the caller's process, as getpid() would give it after a fork too.
    auto pid = static_cast<pid_t>(syscall(SYS_getpid));
    long n = syscall(SYS_process_vm_readv, pid, &local, 1UL, &remote, 1UL, 0UL);
    return n == static_cast<long>(size);
}

StartState StateFromContext(const ucontext_t& context) {
    StartState state;
#if defined(__x86_64__)
    state.pc = static_cast<uint64_t>(context.uc_mcontext.gregs[REG_RIP]);
    state.fp = static_cast<uint64_t>(context.uc_mcontext.gregs[REG_RBP]);
    state.sp = static_cast<uint64_t>(context.uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    state.pc = context.uc_mcontext.pc;
    state.fp = context.uc_mcontext.regs[29];
    state.sp = context.uc_mcontext.sp;
    state.lr = context.uc_mcontext.regs[30];
#else
    (void)context;
#endif
    return state;
}

__attribute__((noinline)) StartState CurrentState() {
    StartState state;
    // This function's own frame record names its caller and the caller's frame.
    uint64_t frame[2] = {0, 0};
    auto self = reinterpret_cast<uint64_t>(__builtin_frame_address(0));
    if (ReadMemory(self, frame, sizeof frame)) {
        state.fp = frame[0];
        state.pc = frame[1];
    }
    state.sp = self;
    return state;
}

bool FollowsCall(uint64_t address) {
#if defined(__x86_64__)
    // The seven bytes before it hold one of the call forms: E8 rel32, or FF /2 with its operand
    // (a register, [reg], [reg+disp8], [reg+disp32], [rip+disp32], each with or without an index).
    uint8_t b[7];
    if (address < sizeof b || !ReadMemory(address - sizeof b, b, sizeof b)) {
        return false;
    }
    if (b[2] == 0xE8) {
        return true;
    }
    // An FF opcode n bytes before the end, followed by a ModRM whose reg field is 2 and whose
    // operand takes exactly the n - 2 bytes left.
    for (size_t n = 2; n <= 7; ++n) {
        if (b[7 - n] != 0xFF) {
            continue;
        }
        const uint8_t modrm = b[7 - n + 1];
        if ((modrm & 0x38) != 0x10) {
            continue;
        }
        const uint8_t mod = modrm >> 6;
        const uint8_t rm = modrm & 7;
        size_t operand = 0;
        if (mod == 3) {
            operand = 0;
        } else {
            const bool sib = rm == 4;
            size_t displacement = mod == 1 ? 1 : mod == 2 ? 4 : 0;
            if (mod == 0 && rm == 5) {
                displacement = 4;
            }
            if (sib && mod == 0 && (b[7 - n + 2] & 7) == 5) {
                displacement = 4;
            }
            operand = (sib ? 1 : 0) + displacement;
        }
        if (operand == n - 2) {
            return true;
        }
    }
    return false;
#else
    (void)address;
    return false;
#endif
}

namespace {

// The return address at the stack pointer when it is the caller the frame chain leaves out; 0 when not.
uint64_t CallerAtStackPointer(const StartState& start, CodeTest isCode) {
    uint64_t word = 0;
    if (start.sp == 0 || !ReadMemory(start.sp, &word, sizeof word) || word < kLowestCode) {
        return 0;
    }
    const bool pcIsCode = start.pc >= kLowestCode && (isCode == nullptr || isCode(start.pc));
    if (!pcIsCode) {
        // Nothing ran at the pc: the call that went there pushed the word at the stack pointer.
        return isCode == nullptr || isCode(word) ? word : 0;
    }
    if (isCode == nullptr || !isCode(word) || !FollowsCall(word)) {
        return 0;
    }
    // A function with a frame of its own: its record names its caller, and the word at the stack
    // pointer is its own data that merely looks like a return address.
    uint64_t record[2] = {0, 0};
    if (start.fp != 0 && ReadMemory(start.fp, record, sizeof record) && record[1] == word) {
        return 0;
    }
    return word;
}

// How far above the stack pointer a frame record is looked for, and how far apart two records of
// one chain may lie.
constexpr uint64_t kScanBytes = 256u << 10;
constexpr uint64_t kMaxFrameSpan = 1u << 20;
// Searches for a record after a broken link, per walk.
constexpr uint32_t kMaxSearches = 16;

// Whether the two words at at are a frame record of a function that keeps its frame pointer: the
// caller's record higher on the stack (or none), and a return address into code just after a call.
bool IsFrameRecord(uint64_t at, const uint64_t record[2], CodeTest isCode) {
    const bool callerAbove = record[0] == 0 || (record[0] > at && record[0] - at < kMaxFrameSpan);
    return at % sizeof(uint64_t) == 0 && callerAbove && isCode(record[1]) && FollowsCall(record[1]);
}

// The first frame record at or above the stack pointer: where code that keeps frame pointers called
// into code that does not (a library built without them), whose own frames cannot be followed.
// 0 when none lies within kScanBytes.
uint64_t FindFrameRecord(uint64_t sp, CodeTest isCode) {
    uint64_t words[64];
    const uint64_t from = (sp + sizeof(uint64_t) - 1) & ~uint64_t{sizeof(uint64_t) - 1};
    for (uint64_t chunk = from; chunk - from < kScanBytes; chunk += sizeof words - sizeof(uint64_t)) {
        // Chunks overlap by one word, so that a record across their border is seen; the stack's
        // end ends the search.
        if (!ReadMemory(chunk, words, sizeof words)) {
            return 0;
        }
        for (size_t i = 0; i + 1 < sizeof words / sizeof words[0]; ++i) {
            if (words[i + 1] >= kLowestCode && isCode(words[i + 1]) &&
                IsFrameRecord(chunk + i * sizeof(uint64_t), &words[i], isCode)) {
                return chunk + i * sizeof(uint64_t);
            }
        }
    }
    return 0;
}

} // namespace

uint32_t Walk(const StartState& start, uint64_t* frames, uint32_t capacity, CodeTest isCode) {
    uint32_t count = 0;
    if (capacity == 0) {
        return 0;
    }
    frames[count++] = start.pc;
    if (start.lr != 0) {
        if (count < capacity) {
            frames[count++] = start.lr;
        }
    } else if (count < capacity) {
        if (uint64_t caller = CallerAtStackPointer(start, isCode)) {
            frames[count++] = caller;
        }
    }
    uint64_t fp = start.fp;
    // A frame below the stack pointer is not a live frame.
    uint64_t floor = start.sp;
    uint32_t searches = 0;
    while (count < capacity) {
        uint64_t record[2] = {0, 0};
        // No code lives in the lowest page: a "return address" there is a register used for data.
        bool sound = fp != 0 && fp >= floor && fp % sizeof(uint64_t) == 0 &&
                     ReadMemory(fp, record, sizeof record) && record[1] >= kLowestCode;
        if (sound && isCode != nullptr) {
            sound = IsFrameRecord(fp, record, isCode);
        }
        if (!sound) {
            // A function built without frame pointers (a library's) left the register holding
            // anything: the chain goes on from the next frame record above the last sound one.
            if (isCode == nullptr || ++searches > kMaxSearches) {
                break;
            }
            fp = FindFrameRecord(floor, isCode);
            if (fp == 0) {
                break;
            }
            continue;
        }
        frames[count++] = record[1];
        // The chain runs toward older frames, higher on the stack; one that does not is a loop.
        if (record[0] <= fp) {
            break;
        }
        floor = fp + sizeof record;
        fp = record[0];
    }
    return count;
}

} // namespace anabacktrace
