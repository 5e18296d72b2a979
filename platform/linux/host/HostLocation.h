#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The device's location, from a setting instead of a receiver: the environment variable
// HALVORN_LOCATION holds "LAT,LON" in decimal degrees, "disabled" or "error". A request is
// answered on the next frame, when the shell's frame step calls PumpLocation.
namespace host {

enum class LocationSettingKind {
    kFix,      // a position
    kDisabled, // location services are off (also: unset or unparsable setting)
    kError,    // the receiver fails (also: a position out of range)
};

struct LocationSetting {
    LocationSettingKind kind = LocationSettingKind::kDisabled;
    double latitude = 0.0;
    double longitude = 0.0;
};

// Failure codes handed to the failure callback.
constexpr int32_t kLocationFailureDisabled = 0;
constexpr int32_t kLocationFailureError = 1;

using LocationSuccess = std::function<void()>;
using LocationFailure = std::function<void(int32_t code)>;

// Reads a setting text; null, empty or unparsable means disabled; a latitude outside +-90 or a
// longitude outside +-180 is an error.
LocationSetting ParseLocationSetting(const char* text);
// The setting in force: the test override, else HALVORN_LOCATION.
LocationSetting CurrentLocationSetting();
// Replaces the environment's setting (tests); nullopt goes back to the environment.
void SetLocationSettingForTesting(std::optional<std::string> text);

// Starts a one-shot request, replacing the callbacks of one still pending: only one answer is
// delivered.
void RequestLocation(LocationSuccess success, LocationFailure failure);
bool IsLocationRequestPending();
// Answers the pending request from the current setting: on success stores the position, then
// calls the success callback; otherwise calls the failure callback with its code. The callbacks
// are cleared before they run, so one may start a new request.
void PumpLocation();
// The last position found, 0.0 until one was.
double LocationLongitude();
double LocationLatitude();
// Forgets the pending request, the last position and the test override (tests).
void ResetLocationForTesting();

} // namespace host
