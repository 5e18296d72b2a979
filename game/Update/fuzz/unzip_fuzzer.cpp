// Feeds arbitrary bytes to the package unpacker as an archive file. Whatever the bytes, the walk
// must end, read nothing past its buffers and write nothing outside the update folder: a refused
// archive leaves the (empty) folder empty, and the staging folder never outlives the call.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzBundle.h"
#include "RUFileUtility.h"
#include "RUZipUtility.h"

namespace {

using client_update_protocpl_old::RUFileUtility;
using client_update_protocpl_old::RUZipUtility;

bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& bundle = fuzzsupport::Bundle();
    const std::string dest = bundle + "Upgrade";
    fuzzsupport::WriteFile("update.pkg", data, size);
    const bool unpacked = RUZipUtility::UnZip(bundle + "update.pkg", dest);
    if (Exists(dest + ".staging") || (!unpacked && !RUFileUtility::GenerateFileList(dest).empty()) ||
        RUFileUtility::GenerateFileList(bundle).size() != RUFileUtility::GenerateFileList(dest).size() + 1) {
        std::abort();
    }
    if (RUFileUtility::DeleteDirectoryRecusively(dest) != 0) {
        std::abort();
    }
    return 0;
}
