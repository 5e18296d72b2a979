#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "AnaLocalObjInitWithPovaProtocol.h"
#include "AnaNSObjTransToQuellBufferProtocol.h"

/// Several packages in one exchange: record packages of several modules in one upload, or several
/// answer objects in one answer. On the wire a map<int32, bytes> at tag 0 from type number to the
/// bytes the element writes.
class NSMixPackage : public AnaNSObjTransToQuellBufferProtocol, public AnaLocalObjInitWithPovaProtocol {
public:
    /// Mix answers inside mix answers are read this many levels deep; a deeper one is refused,
    /// so that a hostile answer cannot exhaust the stack.
    static constexpr int kMaxNesting = 4;

    void setDataToBuffer(analyticsvmr::QuellOutputStream* out) override;
    /// A malformed map is logged and leaves the package as it was.
    void initLocalObjWithPovaBuffer(analyticsvmr::QuellInputStream* in) override;

    /// mixMap from the wire map: each entry read by the class registered for its number; entries
    /// without one are passed over. Element readers may throw.
    void initWithMXPOVAModel(const std::map<int32_t, std::vector<uint8_t>>& model);
    /// Fills the wire map; an element that cannot write itself is logged and left out.
    void createPOVAModle(std::map<int32_t, std::vector<uint8_t>>* model) const;

    /// Lets an instance of every registered request class take its records from records.
    void addUploadElements(const std::vector<std::shared_ptr<AnaObject>>& records);
    /// The records of every element, joined; empty when there are none.
    std::vector<std::shared_ptr<AnaObject>> getUploadElements() const;

    std::map<int32_t, std::shared_ptr<AnaObject>> mixMap;
};
