/*
 * Reads one number from the user defaults, trying the stored value as a real first and as an
 * integer second.
 */
#include "AnaStoredNumber.h"

#include <cmath>

#include "HostUserDefaults.h"

std::optional<double> AnaStoredNumber(const std::string& key) {
    const std::optional<host::PlistValue> value = host::UserDefaultValue(key);
    if (!value) {
        return std::nullopt;
    }
    std::optional<double> number = value->AsReal();
    if (!number) {
        if (const std::optional<int64_t> integer = value->AsInteger()) {
            number = static_cast<double>(*integer);
        }
    }
    // NaN counts as no number; an infinity is passed on.
    if (!number || std::isnan(*number)) {
        return std::nullopt;
    }
    return number;
}
