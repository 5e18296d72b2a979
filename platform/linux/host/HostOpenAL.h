#pragma once

// OpenAL is opened on first use rather than by the loader: a start without a sound device
// (headless, muted) never uses it, and a start with one opens it when the sound system starts,
// while the library's relocations and its own start-up (reading its configuration files) would
// otherwise come before main on every start, and its symbols and those of the sound back-end it
// needs would lengthen every lookup the GL driver's loading makes. The al* and alc* functions the
// program calls are defined in HostOpenAL.cpp and forward to the library; when it cannot be
// opened there is no device to list or open, so the sound stays off and nothing crashes.
namespace host {

// Whether OpenAL has been opened (without opening it).
bool OpenALLoaded();
// Tests: the library name the next use opens (nullptr: the installed OpenAL), forgetting the
// library opened before. Only while nothing else uses OpenAL.
void UseOpenALLibraryForTesting(const char* name);

} // namespace host
