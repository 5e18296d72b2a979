#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "KelvraBytes.h"
#include "KelvraEnv.h"

class KelvraUser;

/// The environment of this launch and the user record, for the events' JSON. Made on the
/// client's start-up thread; getUser may run on any of the client's queues.
class KelvraHelper {
public:
    /// The failure text that stands in "mc": this system reads no hardware address.
    static constexpr const char* kMacFailure = "if_nametoindex failure";

    /// Where the user record is loaded from and saved to; the facade connects the store here at
    /// start-up. Without a loader getUser has no user.
    struct UserStore {
        std::function<std::shared_ptr<KelvraUser>()> loadUser;
        std::function<void(std::shared_ptr<const KelvraUser>)> storeUser;
    };

    /// The process's helper; its environment is collected on first use.
    static KelvraHelper& getInstance();

    const KelvraEnv& getEnv() const { return mEnv; }
    /// The user record, brought up to date: a later local date makes a new user a returning
    /// one, a changed application version adds the updated bit; a change is saved. Null while
    /// the store cannot give one (asked again next time).
    std::shared_ptr<KelvraUser> getUser();
    void setUserStore(UserStore store);

    /// The hardware address text of "mc": always the failure text here (logged once).
    static std::string getMacAddress();
    /// Whether the host reports Wi-Fi.
    static bool isWiFiAvailable();
    /// Whether the host reports a cellular network.
    static bool isCellularAvailable();
    /// "WIFI", "CellNetwork" or empty (no network): the "cn" value of the moment.
    static std::string networkName();

    /// Compares two version texts as numbers part by part ("1.10.0" above "1.2"); other
    /// characters compare as they stand. -1, 0 or 1.
    static int compareVersions(const std::string& a, const std::string& b);
    /// Whether two times fall on the same local date (year and day of the year).
    static bool isSameLocalDay(time_t a, time_t b);

    /// The report body's byte operations (see KelvraBytes).
    static void ChiperRC4(std::vector<uint8_t>& data) { KelvraBytes::ChiperRC4(data); }
    static int GZip(const std::vector<uint8_t>& data, std::vector<uint8_t>* out) {
        return KelvraBytes::GZip(data, out);
    }
    static int GUnzip(const std::vector<uint8_t>& data, std::vector<uint8_t>* out) {
        return KelvraBytes::GUnzip(data, out);
    }

    /// A fresh helper: the environment collected again, no user, no store.
    static void ResetForTesting();
    /// Replaces the environment (tests).
    void setEnvForTesting(KelvraEnv env) { mEnv = std::move(env); }

private:
    KelvraHelper();

    KelvraEnv mEnv;
    // The user record is read and changed from the facade's and the store's queues.
    std::mutex mUserLock;
    std::shared_ptr<KelvraUser> mUser;
    UserStore mStore;
};
