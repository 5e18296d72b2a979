#pragma once

// What the content tools that run the engine's own readers and writers share: their command line
// ("TOOL CONTENT_DIR", "--help") and entering the content folder, which becomes the bundle, with
// its engine configuration loaded and binary loading off (the tools read the text sources and
// write the twins).

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "NPConfig.h"
#include "r3aAppPath.h"

namespace content {

/// Runs build on the content folder named by the only argument; build gets the folder's absolute
/// path and returns whether everything was written. Exit codes: 0 done, 1 failed, 2 bad usage.
template <class Build>
int RunOnContentFolder(int argc, char** argv, const char* tool, const char* usage, Build build) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '-') {
        std::fputs(usage, stderr);
        return 2;
    }
    std::error_code error;
    const std::string contentDir = std::filesystem::absolute(argv[1], error).generic_string();
    if (error || !std::filesystem::is_directory(contentDir) || !r3a::SetAppPath(contentDir.c_str())) {
        std::fprintf(stderr, "%s: %s is no folder\n", tool, contentDir.c_str());
        return 1;
    }
    NPConfig::LoadConfig(NPConfig::kFileName);
    NPConfig::mBinaryLoad = false; // the text sources are read, whatever the configuration says
    return build(contentDir) ? 0 : 1;
}

} // namespace content
