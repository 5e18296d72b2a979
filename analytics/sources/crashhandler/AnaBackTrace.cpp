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

uint32_t Walk(const StartState& start, uint64_t* frames, uint32_t capacity) {
    uint32_t count = 0;
    if (capacity == 0 || start.pc == 0) {
        return 0;
    }
    frames[count++] = start.pc;
    if (start.lr != 0 && count < capacity) {
        frames[count++] = start.lr;
    }
    uint64_t fp = start.fp;
    // A frame below the stack pointer is not a live frame.
    uint64_t floor = start.sp;
    while (count < capacity && fp != 0 && fp >= floor && fp % sizeof(uint64_t) == 0) {
        uint64_t record[2];
        // No code lives in the lowest page: a "return address" there is a register used for data.
        if (!ReadMemory(fp, record, sizeof record) || record[1] < kLowestCode) {
            break;
        }
        frames[count++] = record[1];
        // The chain runs toward older frames, higher on the stack; one that does not is a loop.
        if (record[0] <= fp) {
            break;
        }
        floor = fp;
        fp = record[0];
    }
    return count;
}

} // namespace anabacktrace
