#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// One module's entry in the common strategy: its presence enables the module.
class AnaModuleStrategy {
public:
    AnaModuleStrategy() = default;
    explicit AnaModuleStrategy(int32_t moduleKey) : mModuleKey(moduleKey) {}

    /// 1 event, 2 speed, 3 crash.
    int32_t moduleKey() const { return mModuleKey; }
    void setModuleKey(int32_t moduleKey) { mModuleKey = moduleKey; }
    /// Whether the module asks for its own strategy again when the common one enforces queries.
    bool needDetail() const { return mNeedDetail; }
    void setNeedDetail(bool needDetail) { mNeedDetail = needDetail; }
    const std::optional<std::string>& uploadUrl() const { return mUploadUrl; }
    void setUploadUrl(std::optional<std::string> uploadUrl) { mUploadUrl = std::move(uploadUrl); }

private:
    int32_t mModuleKey = 0;
    bool mNeedDetail = false;
    std::optional<std::string> mUploadUrl;
};
