#pragma once

#include "AllocObject.h"
#include "Transform.h"

namespace Zudad {

// Payload of the transform-changed event (10/1), built on the sender's stack: the local and world
// transforms before and after the change. Also the payload of the set-transform event (3/3),
// whose new local transform is applied.
class TransformChangeData : public AllocObject<StdAlloc> {
public:
    virtual ~TransformChangeData() = default;

    Transform oldLocal;
    Transform newLocal;
    Transform oldWorld;
    Transform newWorld;
};

} // namespace Zudad
