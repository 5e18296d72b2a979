#pragma once

namespace analyticsvmr {

/// Marks a struct type for the streams: a type derived from it is written as struct begin, its
/// `writeTo (QuellOutputStream&) const`, struct end, and read through its `readFrom (QuellInputStream&)`.
/// Its constructor gives every member the default that an absent optional field leaves in place.
struct QuellStructBase {};

} // namespace analyticsvmr
