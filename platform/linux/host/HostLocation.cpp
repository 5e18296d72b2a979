/*
 * Answers position requests from a text setting. RequestLocation parks two callbacks in file
 * globals; PumpLocation takes them out, parses the setting as it stands at that moment and runs at
 * most one of them. The success callback has no parameters, so the position travels through
 * globals that LocationLongitude and LocationLatitude read. Nothing here locks, so these calls
 * belong on one thread.
 */
#include "HostLocation.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace host {

namespace {

std::optional<std::string> gLocationOverride;
bool gPending = false;
LocationSuccess gSuccess;
LocationFailure gFailure;
double gLongitude = 0.0;
double gLatitude = 0.0;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string Trim(const std::string& text) {
    size_t start = 0;
    size_t end = text.size();
    while (start < end && IsBlank(text[start])) {
        ++start;
    }
    // Stopping at start keeps blank text in range: for two spaces both indexes are 2 and the
    // result is empty.
    while (end > start && IsBlank(text[end - 1])) {
        --end;
    }
    return text.substr(start, end - start);
}

// A plain decimal number (sign, digits, point, exponent): no "nan", "inf" or hexadecimal forms.
std::optional<double> ParseDegrees(const std::string& word) {
    std::string text = Trim(word);
    if (text.empty()) {
        return std::nullopt;
    }
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) {
            return std::nullopt;
        }
    }
    errno = 0;
    char* end = nullptr;
    double value = strtod(text.c_str(), &end);
    // strtod must use up the whole text: "1-2" passes the character check but stops after "1". The
    // finite check refuses overflow such as "1e999".
    if (end != text.c_str() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

LocationSetting ParseLocationSetting(const char* text) {
    LocationSetting setting;
    if (text == nullptr) {
        return setting;
    }
    std::string value = Trim(text);
    if (value == "error") {
        setting.kind = LocationSettingKind::kError;
        return setting;
    }
    // The word "disabled" needs no branch: it has no comma, so it leaves with the default kind. A
    // second comma stays in the longitude part, where ParseDegrees refuses it.
    size_t comma = value.find(',');
    if (comma == std::string::npos) {
        return setting;
    }
    std::optional<double> latitude = ParseDegrees(value.substr(0, comma));
    std::optional<double> longitude = ParseDegrees(value.substr(comma + 1));
    if (!latitude || !longitude) {
        return setting;
    }
    // Both numbers must parse before the range counts: "91,0" is kError, but "91,x" has already
    // left as kDisabled. The bounds themselves pass, so "90,180" is a fix.
    if (std::fabs(*latitude) > 90.0 || std::fabs(*longitude) > 180.0) {
        setting.kind = LocationSettingKind::kError;
        return setting;
    }
    setting.kind = LocationSettingKind::kFix;
    setting.latitude = *latitude;
    setting.longitude = *longitude;
    return setting;
}

LocationSetting CurrentLocationSetting() {
    if (gLocationOverride) {
        return ParseLocationSetting(gLocationOverride->c_str());
    }
    return ParseLocationSetting(getenv("HALVORN_LOCATION"));
}

void SetLocationSettingForTesting(std::optional<std::string> text) {
    gLocationOverride = std::move(text);
}

void RequestLocation(LocationSuccess success, LocationFailure failure) {
    gSuccess = std::move(success);
    gFailure = std::move(failure);
    gPending = true;
}

bool IsLocationRequestPending() {
    return gPending;
}

void PumpLocation() {
    if (!gPending) {
        return;
    }
    LocationSuccess success = std::move(gSuccess);
    LocationFailure failure = std::move(gFailure);
    gSuccess = nullptr;
    gFailure = nullptr;
    gPending = false;
    LocationSetting setting = CurrentLocationSetting();
    switch (setting.kind) {
        case LocationSettingKind::kFix:
            // Stored before the callback runs, so that it can read the new position. The failure
            // branches leave the former one in place.
            gLongitude = setting.longitude;
            gLatitude = setting.latitude;
            if (success) {
                success();
            }
            break;
        case LocationSettingKind::kDisabled:
            if (failure) {
                failure(kLocationFailureDisabled);
            }
            break;
        case LocationSettingKind::kError:
            if (failure) {
                failure(kLocationFailureError);
            }
            break;
    }
}

double LocationLongitude() {
    return gLongitude;
}

double LocationLatitude() {
    return gLatitude;
}

void ResetLocationForTesting() {
    gLocationOverride.reset();
    gPending = false;
    gSuccess = nullptr;
    gFailure = nullptr;
    gLongitude = 0.0;
    gLatitude = 0.0;
}

} // namespace host
