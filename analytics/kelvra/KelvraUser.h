#pragma once

#include <cstdint>
#include <string>

/// The one user record: the device's id, the application version last seen and the user's type
/// with the time it last changed. Kept in the store's user table.
class KelvraUser {
public:
    /// A new user on the day of the first start.
    static constexpr int32_t kNewUser = 0;
    /// A returning user: a later day than the first start.
    static constexpr int32_t kReturningUser = 1;
    /// Added on the day the application version changed.
    static constexpr int32_t kUpdatedBit = 2;

    uint32_t tagTime() const { return mTagTime; }
    void setTagTime(uint32_t time) { mTagTime = time; }
    const std::string& uid() const { return mUid; }
    void setUid(std::string uid) { mUid = std::move(uid); }
    const std::string& appVer() const { return mAppVer; }
    void setAppVer(std::string version) { mAppVer = std::move(version); }
    int32_t userType() const { return mUserType; }
    void setUserType(int32_t type) { mUserType = type; }

private:
    uint32_t mTagTime = 0;
    std::string mUid;
    std::string mAppVer;
    int32_t mUserType = kNewUser;
};
