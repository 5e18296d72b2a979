#pragma once

#include <cstddef>
#include <cstdint>

namespace host {
struct CrashEvent;
}

/// The crash capture's machinery inside the fatal-signal handler: memory reserved beforehand, the
/// other threads' contexts fetched through a reserved real-time signal, frame walks, the pending
/// file's entry written with write(2) alone. Nothing here allocates, locks or uses stdio once
/// Prepare has run.
namespace crashcapture {

/// Threads listed in one crash text; further ones are left out (the crashed one never is).
constexpr uint32_t kMaxThreads = 128;
constexpr uint32_t kMaxFrames = 256;
/// Room for the crash text: 16 threads of 256 frames need some 350 KB.
constexpr size_t kTextCapacity = 4u << 20;

/// Reserves the handler's memory and installs the reserved signal's handler. Not for a signal
/// handler; idempotent. False when the memory or a free real-time signal could not be had.
bool Prepare();

/// The reserved real-time signal, 0 before Prepare.
int ThreadSignal();

/// The pending file the handler appends its entries to (-1 for none); the descriptor is not owned.
void SetPendingFd(int fd);
int PendingFd();

/// Device state written into an entry, refreshed outside the handler.
void SetDeviceState(float cpu, int32_t battery);

/// How many times the capture has been entered in this process.
int32_t HandlerEntries();

/// The reporter hung on the host's crash dispatcher: writes one entry for the crash.
void Report(const host::CrashEvent& event);

} // namespace crashcapture
