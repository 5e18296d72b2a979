#pragma once

// Log lines of the host layer. The layer lies below the engine, so the engine's log installs itself
// here as the sink; until it does, lines go to stderr. The format must be a literal: text from
// outside goes in as an argument ("%s").
namespace host {

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogLineSink = void (*)(const char* line);
// Where finished lines go; null restores stderr. Returns the sink before, for a test to put back.
LogLineSink SetLogLineSink(LogLineSink sink);

} // namespace host
