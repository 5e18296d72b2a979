#pragma once

#include <cstdint>
#include <string>

#include "AnaError.h"

/// Fills error out-locations in the client's own domain.
class AnaErrorPopulator {
public:
    static constexpr const char* kDomain = "AnalyticsErrorDomain";

    /// Stores (kDomain, code, description) in *error and answers true; a null error is left alone
    /// and answers false.
    static bool populateError(AnaError* error, int32_t code, const std::string& description);
};
