#pragma once

#include <string>

namespace testpeers {

/// A fresh URL-handler folder (0700) while it lives: HALVORN_URL_REGISTRY names it, and goes back
/// to what it was afterwards, when the folder is removed with everything in it.
class URLRegistryFolder {
public:
    URLRegistryFolder();
    ~URLRegistryFolder();
    URLRegistryFolder(const URLRegistryFolder&) = delete;
    URLRegistryFolder& operator=(const URLRegistryFolder&) = delete;

    const std::string& Path() const { return mPath; }

private:
    std::string mRoot;
    std::string mPath;
    bool mHadOld = false;
    std::string mOld;
};

} // namespace testpeers
