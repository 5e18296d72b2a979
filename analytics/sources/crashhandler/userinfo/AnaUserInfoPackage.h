#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "AnaNSObjTransToQuellBufferProtocol.h"
#include "QuellStructBase.h"

namespace analyticsvmr {
class QuellInputStream;
class QuellOutputStream;
} // namespace analyticsvmr

namespace userinfo {

/// Who the device is and, after a crash, how crash reporting has fared. Every field is written,
/// in tag order, whatever its value; the map's entries go in ascending byte order of their keys.
struct UserInfoPackage : analyticsvmr::QuellStructBase {
    std::string guid;
    std::string proceName;
    /// Never filled: always empty on the wire.
    std::string imei;
    std::string mac;
    std::map<std::string, std::vector<uint8_t>> valueMap;

    void writeTo(analyticsvmr::QuellOutputStream& out) const;
    /// Every tag is optional.
    void readFrom(analyticsvmr::QuellInputStream& in);
};

} // namespace userinfo

/// A value of the user information map: a text or a number is sent (a number as its decimal
/// text); nothing (std::monostate) or raw bytes are of no kind the server takes and are left out.
using AnaUserInfoValue = std::variant<std::monostate, std::string, int64_t, double, std::vector<uint8_t>>;

/// The body of the user information upload (command 110): the fields of a UserInfoPackage at the
/// top level of the request's buffer, without struct marks.
class AnaUserInfoPackage : public AnaNSObjTransToQuellBufferProtocol {
public:
    /// The text a map value is sent as; none for a value of another kind.
    static std::optional<std::string> wireText(const AnaUserInfoValue& value);

    /// Fills model; an absent text leaves the empty default.
    void createPOVAModel(userinfo::UserInfoPackage* model) const;
    /// Writes tags 0 to 4; a null stream is logged and nothing is written.
    void setDataToBuffer(analyticsvmr::QuellOutputStream* out) override;

    std::optional<std::string> guid;
    std::optional<std::string> proceName;
    std::optional<std::string> imei;
    std::optional<std::string> mac;
    /// Absent unless the last run ended by a crash.
    std::optional<std::map<std::string, AnaUserInfoValue>> valueMap;
};
