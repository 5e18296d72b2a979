#include "AnaUserInfoPackage.h"

#include <charconv>

#include "QuellInputStream.h"
#include "QuellOutputStream.h"
#include "r3aLog.h"

namespace userinfo {

void UserInfoPackage::writeTo(analyticsvmr::QuellOutputStream& out) const {
    out.write(guid, 0);
    out.write(proceName, 1);
    out.write(imei, 2);
    out.write(mac, 3);
    out.write(valueMap, 4);
}

void UserInfoPackage::readFrom(analyticsvmr::QuellInputStream& in) {
    *this = UserInfoPackage();
    in.read(guid, 0, false);
    in.read(proceName, 1, false);
    in.read(imei, 2, false);
    in.read(mac, 3, false);
    in.read(valueMap, 4, false);
}

} // namespace userinfo

std::optional<std::string> AnaUserInfoPackage::wireText(const AnaUserInfoValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    if (const auto* whole = std::get_if<int64_t>(&value)) {
        return std::to_string(*whole);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        // The shortest text that reads back as the same number: 2.5 goes as "2.5", 3.0 as "3".
        char text[32];
        const std::to_chars_result written = std::to_chars(text, text + sizeof text, *real);
        return std::string(text, written.ptr);
    }
    return std::nullopt;
}

void AnaUserInfoPackage::createPOVAModel(userinfo::UserInfoPackage* model) const {
    if (model == nullptr) {
        return;
    }
    model->guid = guid.value_or("");
    model->proceName = proceName.value_or("");
    model->imei = imei.value_or("");
    model->mac = mac.value_or("");
    model->valueMap.clear();
    if (!valueMap) {
        return;
    }
    for (const auto& [key, value] : *valueMap) {
        if (const std::optional<std::string> text = wireText(value)) {
            model->valueMap.emplace(key, std::vector<uint8_t>(text->begin(), text->end()));
        }
    }
}

void AnaUserInfoPackage::setDataToBuffer(analyticsvmr::QuellOutputStream* out) {
    if (out == nullptr) {
        r3aLog("ERROR: AnaUserInfoPackage setDataToBuffer meet nil qout");
        return;
    }
    userinfo::UserInfoPackage model;
    createPOVAModel(&model);
    model.writeTo(*out);
}
