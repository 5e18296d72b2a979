#pragma once

#include <cstddef>
#include <cstdint>

struct ucontext_t;

/// Frame-pointer stack walks for the crash capture. Memory is read only through
/// process_vm_readv on the own process, so a damaged frame chain ends a walk with a failed read
/// instead of a second fault. Async-signal-safe: no heap, no locks.
namespace anabacktrace {

/// Where a walk begins: a thread's program counter, frame pointer and (arm64) link register.
struct StartState {
    uint64_t pc = 0;
    uint64_t fp = 0;
    uint64_t sp = 0;
    /// 0 where the host has none.
    uint64_t lr = 0;
};

/// Reads size bytes at address of the own process into out; false when any of them is unmapped.
bool ReadMemory(uint64_t address, void* out, size_t size);

/// The registers a walk needs from a signal context.
StartState StateFromContext(const ucontext_t& context);

/// The calling function's caller as a walk's start (for a walk without a signal context).
StartState CurrentState();

/// Whether an address lies in code a walk may name (an executable image). Async-signal-safe.
using CodeTest = bool (*)(uint64_t address);

/// Whether the code before address ends in a call instruction, so that address is where a call
/// returns to. Async-signal-safe.
bool FollowsCall(uint64_t address);

/// A thread's return addresses, innermost first, into frames: frame 0 is the pc (0 after a call
/// through a null pointer: the walk never comes back empty); on arm64 the link register follows
/// (a function may not have saved it yet); elsewhere the return address at the stack pointer
/// follows when the pc is no code (a call through a bad pointer) or, given isCode, when that word
/// returns into code from a call and the frame pointer names another one (a function that keeps no
/// frame of its own, or has not made it yet); then the saved return addresses along the
/// frame-pointer chain. Given isCode, a frame pointer that names no frame record (a function built
/// without frame pointers held the register) gives way to the next frame record found above the
/// last sound one (a few times a walk), so that the callers that keep frame pointers still show.
/// The walk stops at a zero or unreadable frame pointer, at a frame pointer
/// that does not move up the stack (a loop), at a return address in the lowest page (0 included)
/// or after capacity frames. Returns how many were written, 0 only for no capacity.
uint32_t Walk(const StartState& start, uint64_t* frames, uint32_t capacity, CodeTest isCode = nullptr);

} // namespace anabacktrace
