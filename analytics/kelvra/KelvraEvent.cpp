#include "KelvraEvent.h"

#include <json/value.h>

#include "AnaWallClock.h"
#include "KelvraConfig.h"
#include "KelvraEventJson.h"
#include "KelvraHelper.h"

KelvraEvent::KelvraEvent() : mTs(now()) {}

KelvraEvent::~KelvraEvent() = default;

uint32_t KelvraEvent::now() {
    const double seconds = AnaWallClock::nowSeconds();
    return seconds <= 0.0 ? 0u : static_cast<uint32_t>(static_cast<uint64_t>(seconds));
}

void KelvraEvent::encode(Json::Value& /*dict*/) const {}

std::string KelvraEvent::toJsonString() const {
    KelvraHelper& helper = KelvraHelper::getInstance();
    const KelvraEnv& env = helper.getEnv();
    Json::Value dict(Json::objectValue);
    dict["ts"] = Json::Value(static_cast<Json::UInt64>(ts()));
    dict["si"] = Json::Value(static_cast<Json::UInt64>(sid()));
    dict["mc"] = KelvraHelper::getMacAddress();
    dict["ui"] = env.deviceid();
    if (env.ifa()) {
        dict["ifa"] = *env.ifa();
    }
    if (env.ifv()) {
        dict["ifv"] = *env.ifv();
    }
    dict["et"] = getType();
    if (std::optional<std::string> appkey = KelvraConfig::getInstance().appkey()) {
        dict["ky"] = *appkey;
    }
    encode(dict);
    return kelvra::WriteJson(dict);
}
