#include "RankData.h"

#include "TPlatformUtil.h"

namespace HalvornGame {

namespace {

// Picture size suffixes of the two platforms: small, large and high definition.
const char* const kOstrellSizes[] = {"/64", "/132", "/0"};
const char* const kZimoSizes[] = {"/40", "/100", "/140"};

} // namespace

RankData* RankData::GetRankData(std::vector<RankData>& list, const std::string& account) {
    for (RankData& entry : list) {
        if (entry.openId == account) {
            return &entry;
        }
    }
    return nullptr;
}

std::string RankData::GetLogoUrl(bool large) const {
    if (IsNpc(openId)) {
        return logoUrl;
    }
    const TPlatformUtil* platform = TPlatformUtil::GetIns();
    const bool ostrell =
        platform != nullptr && platform->GetLoginPlatform() == TPlatformUtil::kPlatformOstrell;
    const char* const* sizes = ostrell ? kOstrellSizes : kZimoSizes;
    // TODO(NPSocketService): the large size on Wi-Fi once the connection reports its network.
    return logoUrl + (large ? sizes[2] : sizes[0]);
}

std::string RankData::sGetLogoUrl(const std::string& url, const std::string& account) {
    RankData entry;
    entry.openId = account;
    entry.logoUrl = url;
    return entry.GetLogoUrl(false);
}

} // namespace HalvornGame
