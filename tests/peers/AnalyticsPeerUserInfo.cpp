#include "AnalyticsPeerUserInfo.h"

#include <cstdio>
#include <stdexcept>

#include "AnalyticsPeerEnvelope.h"
#include "AnalyticsPeerReader.h"

namespace testpeers {

namespace {

constexpr int64_t kPeerUserInfoCmd = 110;

// Field type codes of the tagged-binary form.
constexpr uint8_t kPeerShortString = 6;
constexpr uint8_t kPeerLongString = 7;
constexpr uint8_t kPeerMap = 8;
constexpr uint8_t kPeerList = 9;
constexpr uint8_t kPeerInt8 = 0;
constexpr uint8_t kPeerZero = 12;
constexpr uint8_t kPeerByteArray = 13;

std::string PeerUserInfoString(const AnalyticsPeerField& field, const char* what) {
    if (field.type != kPeerShortString && field.type != kPeerLongString) {
        throw std::runtime_error(std::string("user info: ") + what + " is of type " + std::to_string(field.type));
    }
    return field.bytes;
}

std::string PeerUserInfoStringAt(const std::vector<AnalyticsPeerField>& fields, uint8_t tag, const char* what) {
    const AnalyticsPeerField* field = AnalyticsPeerReader::Find(fields, tag);
    return field != nullptr ? PeerUserInfoString(*field, what) : std::string();
}

// A bytes value: a byte array, or a list of int8 (zero) fields.
std::string PeerUserInfoBytes(const AnalyticsPeerField& field) {
    if (field.type == kPeerByteArray) {
        return field.bytes;
    }
    if (field.type == kPeerList) {
        std::string bytes;
        for (const AnalyticsPeerField& element : field.children) {
            if (element.type != kPeerInt8 && element.type != kPeerZero) {
                throw std::runtime_error("user info: a map value's list holds type " + std::to_string(element.type));
            }
            bytes.push_back(static_cast<char>(element.integer));
        }
        return bytes;
    }
    throw std::runtime_error("user info: a map value is of type " + std::to_string(field.type));
}

std::string PeerUserInfoQuoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E || c == '"' || c == '\\') {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

AnalyticsPeerUserInfo DecodeAnalyticsPeerUserInfo(const std::string& buffer) {
    const std::vector<AnalyticsPeerField> fields = AnalyticsPeerReader::ParseAll(buffer);
    AnalyticsPeerUserInfo info;
    info.guid = PeerUserInfoStringAt(fields, 0, "guid");
    info.proceName = PeerUserInfoStringAt(fields, 1, "proceName");
    info.imei = PeerUserInfoStringAt(fields, 2, "imei");
    info.mac = PeerUserInfoStringAt(fields, 3, "mac");
    if (const AnalyticsPeerField* map = AnalyticsPeerReader::Find(fields, 4)) {
        if (map->type != kPeerMap) {
            throw std::runtime_error("user info: valueMap is of type " + std::to_string(map->type));
        }
        for (size_t i = 0; i + 1 < map->children.size(); i += 2) {
            std::string key = PeerUserInfoString(map->children[i], "a map key");
            if (!info.values.empty() && !(info.values.back().first < key)) {
                throw std::runtime_error("user info: map key " + key + " out of order");
            }
            info.values.emplace_back(std::move(key), PeerUserInfoBytes(map->children[i + 1]));
        }
    }
    return info;
}

std::optional<AnalyticsPeerUserInfo> AnalyticsPeerUploadUserInfo(const AnalyticsPeerRequest& request) {
    if (request.cmd != kPeerUserInfoCmd) {
        return std::nullopt;
    }
    return DecodeAnalyticsPeerUserInfo(request.buffer);
}

std::string AnalyticsPeerUserInfoText(const AnalyticsPeerUserInfo& info) {
    std::string text = ", user info guid " + PeerUserInfoQuoted(info.guid) + " proceName " +
                       PeerUserInfoQuoted(info.proceName) + " imei " + PeerUserInfoQuoted(info.imei) + " mac " +
                       PeerUserInfoQuoted(info.mac) + " map";
    if (info.values.empty()) {
        return text + " {}";
    }
    for (const auto& [key, value] : info.values) {
        text += " " + PeerUserInfoQuoted(key) + " " + PeerUserInfoQuoted(value);
    }
    return text;
}

} // namespace testpeers
