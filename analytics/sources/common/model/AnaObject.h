#pragma once

/// The common base of the analytics client's models that are created by type number and handed
/// around without their class being known (package buffers, answer objects, records). What a
/// model can do is told by the protocol classes it also derives from.
class AnaObject {
public:
    virtual ~AnaObject() = default;
};
