#include "AnaErrorPopulator.h"

void AnaErrorPopulator::populateError(AnaError* error, int32_t code, const std::string& description) {
    if (error == nullptr) {
        return;
    }
    error->domain = kDomain;
    error->code = code;
    error->description = description;
}
