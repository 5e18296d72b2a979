#pragma once

// Small helpers that the controls' sources share.

#include <cstdint>
#include <string>

#include "NPMathWrap.h"

namespace npgui_source {

// A property key as the XML helpers take it.
inline const char* K(const std::string& key) {
    return key.c_str();
}

inline int32_t Trunc(float v) {
    return NPMathWrap::TruncToInt32(v);
}

} // namespace npgui_source
