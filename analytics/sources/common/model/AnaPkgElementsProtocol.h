#pragma once

#include <memory>
#include <vector>

#include "AnaObject.h"

/// A record package that a mix upload fills: it takes its own kind of records from a mixed array
/// and gives back the records it carries.
class AnaPkgElementsProtocol : public virtual AnaObject {
public:
    virtual void addPkgElements(const std::vector<std::shared_ptr<AnaObject>>& records) = 0;
    virtual std::vector<std::shared_ptr<AnaObject>> getPkgElements() const = 0;
};
