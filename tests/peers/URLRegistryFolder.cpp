/*
 * Makes a temporary tree, points HALVORN_URL_REGISTRY at a folder inside it, and on destruction
 * puts the variable back before deleting the tree.
 */
#include "URLRegistryFolder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace testpeers {

namespace {

std::string MakeTempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/url-registry-XXXXXX";
    // mkdtemp writes the real name over the XXXXXX in place, so pattern then holds the folder
    // made.
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

} // namespace

URLRegistryFolder::URLRegistryFolder() : mRoot(MakeTempFolder()), mPath(mRoot + "/registry") {
    const char* old = std::getenv("HALVORN_URL_REGISTRY");
    mHadOld = old != nullptr;
    mOld = old != nullptr ? old : "";
    setenv("HALVORN_URL_REGISTRY", mPath.c_str(), 1);
    mkdir(mPath.c_str(), 0700);
}

URLRegistryFolder::~URLRegistryFolder() {
    if (mHadOld) {
        setenv("HALVORN_URL_REGISTRY", mOld.c_str(), 1);
    } else {
        unsetenv("HALVORN_URL_REGISTRY");
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!mRoot.empty()) {
        std::filesystem::remove_all(mRoot, ignored);
    }
}

} // namespace testpeers
