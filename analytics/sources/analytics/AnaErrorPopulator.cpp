#include "AnaErrorPopulator.h"

bool AnaErrorPopulator::populateError(AnaError* error, int32_t code, const std::string& description) {
    if (error == nullptr) {
        return false;
    }
    error->domain = kDomain;
    error->code = code;
    error->description = description;
    return true;
}
