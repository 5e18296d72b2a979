#pragma once

#include <cstdint>
#include <string>

/// A failure of the analytics client, told through an error out-location.
struct AnaError {
    std::string domain;
    int32_t code = 0;
    std::string description;
};

/// Fills error out-locations in the client's own domain.
class AnaErrorPopulator {
public:
    static constexpr const char* kDomain = "AnalyticsErrorDomain";

    /// Stores (kDomain, code, description) in *error; a null error is left alone.
    static void populateError(AnaError* error, int32_t code, const std::string& description);
};
