#pragma once

#include "AnaObject.h"

namespace analyticsvmr {
class QuellInputStream;
}

/// A model that fills itself from a tagged-binary stream positioned at its bytes (an answer
/// object). It may throw the codec's exception; its callers catch it.
class AnaLocalObjInitWithPovaProtocol : public virtual AnaObject {
public:
    virtual void initLocalObjWithPovaBuffer(analyticsvmr::QuellInputStream* in) = 0;
};
