#pragma once

// Running the halvorn binary from whole-program tests, and reading what it leaves behind.

#include "TestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct RunResult {
    int status = -1; // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// Runs halvorn (without a shell) with the home folder in dir and args. extraEnv entries
// (NAME=VALUE) replace inherited ones of the same name. Unless extraEnv sets ASAN_OPTIONS, the
// child runs without the leak check (see the source for why).
// A launcher (e.g. {"xvfb-run", "-a"}) runs before the binary and is looked up in PATH.
RunResult RunHalvorn(const testsupport::TempDir& dir, std::vector<std::string> args,
                     std::vector<std::string> extraEnv = {},
                     const std::vector<std::string>& launcher = {});

// Whether a program is found in PATH.
bool InPath(const std::string& program);

// How often fragment occurs in text.
size_t CountLines(const std::string& text, const std::string& fragment);

struct Png {
    bool ok = false;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;
};

Png ReadPng(const std::string& path);
bool AllBlack(const Png& png);

// args after the build tree's content folder: every run states it, so that the tests do not
// depend on the default compiled into the binary.
std::vector<std::string> With(std::vector<std::string> args);

} // namespace e2e
