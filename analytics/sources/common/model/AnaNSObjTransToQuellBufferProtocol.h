#pragma once

#include "AnaObject.h"

namespace analyticsvmr {
class QuellOutputStream;
}

/// A model that writes itself into a tagged-binary stream (the buffer of a request package).
class AnaNSObjTransToQuellBufferProtocol : public virtual AnaObject {
public:
    virtual void setDataToBuffer(analyticsvmr::QuellOutputStream* out) = 0;
};
