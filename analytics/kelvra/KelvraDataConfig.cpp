#include "KelvraDataConfig.h"

#include <optional>

#include <json/value.h>

#include "HostNumbers.h"
#include "KelvraEventJson.h"
#include "r3aLog.h"

namespace {

// The integer value of a JSON number as an unsigned 32-bit version: the low 32 bits of its
// integer part, as the server's numbers are read; a number beyond 64 bits gives 0.
uint32_t VersionOf(const Json::Value& number) {
    if (number.isUInt64()) {
        return static_cast<uint32_t>(number.asUInt64());
    }
    if (number.isInt64()) {
        return static_cast<uint32_t>(static_cast<uint64_t>(number.asInt64()));
    }
    const std::optional<int64_t> whole = host::CheckedInteger<int64_t>(number.asDouble());
    return whole ? static_cast<uint32_t>(static_cast<uint64_t>(*whole)) : 0;
}

} // namespace

bool KelvraDataConfig::decode(const Json::Value& dict) {
    if (!dict.isObject() || !dict.isMember("c") || !dict.isMember("v") || !dict.isMember("m")) {
        return false;
    }
    const Json::Value& content = dict["c"];
    const Json::Value& version = dict["v"];
    const Json::Value& md5 = dict["m"];
    if (!content.isObject()) {
        r3aLog("Not NSDictionary for decoded config content:%s", kelvra::JsonKindName(content));
        return false;
    }
    if (!version.isNumeric() || version.isBool()) {
        r3aLog("Not NSDictionary for decoded config version:%s", kelvra::JsonKindName(version));
        return false;
    }
    if (!md5.isString()) {
        r3aLog("Not NSDictionary for decoded config md5:%s", kelvra::JsonKindName(md5));
        return false;
    }
    mMd5 = md5.asString();
    mContent = kelvra::WriteJson(content);
    mVersion = VersionOf(version);
    return true;
}

void KelvraDataConfig::encodeWithNoContent(Json::Value& dict) const {
    dict["v"] = Json::Value(static_cast<Json::UInt>(mVersion));
}
