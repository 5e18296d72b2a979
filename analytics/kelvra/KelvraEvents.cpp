#include "KelvraEvents.h"

#include <json/value.h>

#include "KelvraAppMonitorStat.h"
#include "KelvraConfig.h"
#include "KelvraDataConfigHolder.h"
#include "KelvraHelper.h"
#include "KelvraUser.h"

namespace {

// "cn": the kind of network reachable now; absent without one.
void AddNetworkName(Json::Value& dict) {
    const std::string name = KelvraHelper::networkName();
    if (!name.empty()) {
        dict["cn"] = name;
    }
}

} // namespace

void KelvraPageView::encode(Json::Value& dict) const {
    dict["pi"] = mPage;
    dict["du"] = Json::Value(static_cast<Json::UInt>(duration()));
    if (mRefer) {
        // A page reopened right after itself is its own referrer: "-" says so.
        dict["rf"] = *mRefer == mPage ? std::string("-") : *mRefer;
    }
}

void KelvraSessionEnv::encode(Json::Value& dict) const {
    KelvraHelper& helper = KelvraHelper::getInstance();
    const KelvraEnv& env = helper.getEnv();
    const KelvraConfig& config = KelvraConfig::getInstance();
    Json::Value ev(Json::objectValue);
    ev["pl"] = env.platform();
    ev["tz"] = env.timezone();
    ev["ov"] = env.os_version();
    ev["av"] = env.app_version();
    ev["os"] = 2;
    ev["sv"] = env.sdk_version();
    ev["lg"] = env.language();
    ev["sr"] = env.resolution();
    if (env.mccmnc()) {
        ev["op"] = *env.mccmnc();
    }
    ev["md"] = env.devicename();
    ev["mf"] = env.modulename();
    if (std::optional<std::string> channel = config.channel()) {
        ev["ch"] = *channel;
    }
    AddNetworkName(ev);
    dict["ev"] = ev;

    // Without a user record (the store could not give one) the type goes as a new user's.
    const std::shared_ptr<KelvraUser> user = helper.getUser();
    dict["ut"] = user ? user->userType() : KelvraUser::kNewUser;

    if (const KelvraDataConfigHolder* holder = KelvraDataConfigHolder::getInstance()) {
        holder->encode(dict);
    } else {
        Json::Value cfg(Json::objectValue);
        cfg["1"] = Json::Value(Json::objectValue);
        cfg["2"] = Json::Value(Json::objectValue);
        dict["cfg"] = cfg;
    }
}

std::string KelvraErrorEvent::firstLines(const std::string& text) {
    size_t end = 0;
    for (size_t lines = 0; lines < kMaxErrorLines; ++lines) {
        const size_t feed = text.find('\n', end);
        if (feed == std::string::npos) {
            return text;
        }
        if (lines + 1 == kMaxErrorLines) {
            return text.substr(0, feed);
        }
        end = feed + 1;
    }
    return text;
}

void KelvraErrorEvent::encode(Json::Value& dict) const {
    dict["er"] = firstLines(mError);
    dict["ea"] = Json::Value(static_cast<Json::UInt>(attr()));
}

void KelvraCustomEvent::encode(Json::Value& dict) const {
    dict["ei"] = mEventID;
    if (mArgs) {
        Json::Value args(Json::arrayValue);
        for (const std::string& arg : *mArgs) {
            args.append(arg);
        }
        dict["ar"] = args;
    }
    if (mKvs) {
        Json::Value kvs(Json::objectValue);
        for (const auto& [key, value] : *mKvs) {
            kvs[key] = value;
        }
        dict["kv"] = kvs;
    }
    if (duration() != 0) {
        dict["du"] = Json::Value(static_cast<Json::UInt>(duration()));
    }
}

void KelvraAdditionEvent::encode(Json::Value& dict) const {
    if (std::optional<std::string> zimo = KelvraConfig::getInstance().zimo()) {
        dict["zimo"] = *zimo;
    }
}

void KelvraMonitorStatEvent::encode(Json::Value& dict) const {
    if (!mStat || !mStat->interface()) {
        return;
    }
    KelvraAppMonitorStat& stat = *mStat;
    dict["na"] = *stat.interface();
    dict["rq"] = Json::Value(static_cast<Json::UInt>(stat.requestPackageSize()));
    dict["rp"] = Json::Value(static_cast<Json::UInt>(stat.responsePackageSize()));
    // The server reads the time as a signed 32-bit number: only the low 32 bits travel.
    dict["tm"] = static_cast<int32_t>(static_cast<uint32_t>(stat.consumedMilliseconds()));
    dict["rc"] = stat.returnCode();
    if (stat.sampling() == 0) {
        stat.setSampling(1);
    }
    dict["sp"] = Json::Value(static_cast<Json::UInt>(stat.sampling()));
    dict["rt"] = stat.resultType();
    const KelvraEnv& env = KelvraHelper::getInstance().getEnv();
    dict["av"] = env.app_version();
    if (env.mccmnc()) {
        dict["op"] = *env.mccmnc();
    }
    AddNetworkName(dict);
}

void KelvraGameUserEvent::encode(Json::Value& dict) const {
    if (mUid) {
        dict["gid"] = *mUid;
    }
    if (mWorld) {
        dict["wod"] = *mWorld;
    }
    if (mLevel) {
        dict["lev"] = *mLevel;
    }
}
