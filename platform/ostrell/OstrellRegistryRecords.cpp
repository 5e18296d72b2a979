/*
 * Converts two kinds of registry record to and from keyed-archive objects and compares them, all
 * driven by one table of keys and member pointers per record type. The public methods pass their
 * type's table to the shared Encode, Decode and Equal templates, which walk its four lists. A
 * field missing from its table would be neither written, read nor compared, so a new member needs
 * an entry there as well. The tables are built on first use and never change afterwards.
 */
#include "OstrellRegistryRecords.h"

#include <utility>
#include <vector>

namespace ostrell {

namespace {

using host::ArchiveValue;

// A record's fields with their archive keys, by the kind of value each holds: texts are archived
// as objects of their own, numbers and booleans inline.
template <typename Record>
struct Fields {
    // A member pointer's type includes the member's own type, so each kind of value needs a list
    // of its own.
    std::vector<std::pair<const char*, Text Record::*>> texts;
    std::vector<std::pair<const char*, int64_t Record::*>> integers;
    std::vector<std::pair<const char*, int32_t Record::*>> int32s;
    std::vector<std::pair<const char*, bool Record::*>> booleans;
};

// An absent text leaves its key out, while an empty one is written as an empty string, which keeps
// the two apart. Numbers and booleans are written even when 0 or false.
template <typename Record>
ArchiveValue Encode(const Record& record, const Fields<Record>& fields) {
    ArchiveValue out = ArchiveValue::Object(Record::kClassName, {"NSObject"});
    for (const auto& [key, member] : fields.texts) {
        if (const Text& text = record.*member) {
            out.entries[key] = ArchiveValue::String(*text);
        }
    }
    for (const auto& [key, member] : fields.integers) {
        out.entries[key] = ArchiveValue::Integer(record.*member);
    }
    for (const auto& [key, member] : fields.int32s) {
        out.entries[key] = ArchiveValue::Integer(record.*member);
    }
    for (const auto& [key, member] : fields.booleans) {
        out.entries[key] = ArchiveValue::Boolean(record.*member);
    }
    return out;
}

// Only the class name is required. An object of the right class with no entries still decodes, to
// a record with absent texts, zeros and false, and keys outside the table are ignored.
template <typename Record>
std::optional<Record> Decode(const ArchiveValue& value, const Fields<Record>& fields) {
    if (value.type != ArchiveValue::Type::kObject || value.className != Record::kClassName) {
        return std::nullopt;
    }
    Record record;
    for (const auto& [key, member] : fields.texts) {
        if (const std::string* text = value.FindString(key)) {
            record.*member = *text;
        }
    }
    // A number written by a writer of another width is cut to the field's, as the app's reader
    // does.
    for (const auto& [key, member] : fields.integers) {
        record.*member = value.FindInteger(key).value_or(0);
    }
    for (const auto& [key, member] : fields.int32s) {
        // Keeps the low 32 bits: a stored 4294967301, which is 2^32 + 5, reads as 5.
        record.*member = static_cast<int32_t>(value.FindInteger(key).value_or(0));
    }
    for (const auto& [key, member] : fields.booleans) {
        // Any number other than 0 counts as true, so 2 reads the same as 1.
        record.*member = value.FindInteger(key).value_or(0) != 0;
    }
    return record;
}

// Value is deduced from the list, so one template serves all four kinds. For texts, two absent
// ones are equal, but an absent one differs from an empty one.
template <typename Record, typename Value>
bool SameFields(const Record& a, const Record& b,
                const std::vector<std::pair<const char*, Value Record::*>>& members) {
    for (const auto& field : members) {
        if (a.*field.second != b.*field.second) {
            return false;
        }
    }
    return true;
}

template <typename Record>
bool Equal(const Record& a, const Record& b, const Fields<Record>& fields) {
    return SameFields(a, b, fields.texts) && SameFields(a, b, fields.integers) &&
           SameFields(a, b, fields.int32s) && SameFields(a, b, fields.booleans);
}

const Fields<AppSettingItem>& SettingFields() {
    using R = AppSettingItem;
    // The braces follow the order of Fields' members: texts, integers, int32s, booleans. The empty
    // pair stands for the 64-bit list, which this record does not use, and has to stay to keep the
    // later lists in place.
    static const Fields<R> fields{
        {{"appID", &R::appID}, {"openID", &R::openID}},
        {},
        {{"flag", &R::flag}},
        {{"appAddedByUser", &R::appAddedByUser}},
    };
    return fields;
}

// Several keys differ from their member's name, in wording or in case: appInstallUrl is "appurl",
// needUpdateWatermark is "needUpdateWaterMark", and appAddedByUser is "added" here but
// "appAddedByUser" in SettingFields. Changing a key makes the field in existing archives read as
// its default.
const Fields<AppRegisterInfo>& RegisterFields() {
    using R = AppRegisterInfo;
    static const Fields<R> fields{
        {
            {"appName", &R::appName},
            {"appName4ZhTw", &R::appName4ZhTw},
            {"appName4EnUs", &R::appName4EnUs},
            {"appID", &R::appID},
            {"appIdentifier", &R::appIdentifier},
            {"description", &R::appDescription},
            {"description4EnUs", &R::appDescription4EnUs},
            {"description4ZhTw", &R::appDescription4ZhTw},
            {"appurl", &R::appInstallUrl},
            {"appiconurl", &R::appIconUrl},
            {"appwatermarkurl", &R::appWatermarkUrl},
            {"apptypelist", &R::appTypeList},
            {"appdevinfo", &R::appDevInfo},
        },
        {
            {"appInfoVer", &R::appInfoVer},
            {"lastUpdateInfoTime", &R::lastUpdateInfoTime},
            {"lastUpdateWatermarkTime", &R::lastUpdateWatermarkTime},
            {"lastUpdateIconTime", &R::lastUpdateIconTime},
        },
        {
            {"appinfoflag", &R::appInfoFlag},
            {"appupdateversion", &R::appUpdateVersion},
        },
        {
            {"needUpdateInfo", &R::needUpdateInfo},
            {"needUpdateIcon", &R::needUpdateIcon},
            {"needUpdateWaterMark", &R::needUpdateWatermark},
            {"added", &R::appAddedByUser},
            {"appcanshownew", &R::appCanShowNew},
            {"isnewapp", &R::isNewApp},
        },
    };
    return fields;
}

} // namespace

ArchiveValue AppSettingItem::encode() const {
    return Encode(*this, SettingFields());
}

std::optional<AppSettingItem> AppSettingItem::decode(const ArchiveValue& value) {
    return Decode(value, SettingFields());
}

bool AppSettingItem::operator==(const AppSettingItem& other) const {
    return Equal(*this, other, SettingFields());
}

ArchiveValue AppRegisterInfo::encode() const {
    return Encode(*this, RegisterFields());
}

std::optional<AppRegisterInfo> AppRegisterInfo::decode(const ArchiveValue& value) {
    return Decode(value, RegisterFields());
}

bool AppRegisterInfo::operator==(const AppRegisterInfo& other) const {
    return Equal(*this, other, RegisterFields());
}

// Not the appDescription field but a short label: name Chess without an ID gives "{ name:Chess
// appid:(null)}".
std::string AppRegisterInfo::description() const {
    return "{ name:" + appName.value_or("(null)") + " appid:" + appID.value_or("(null)") + "}";
}

} // namespace ostrell
