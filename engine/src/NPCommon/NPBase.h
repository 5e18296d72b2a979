#pragma once

/// Empty root of every engine class and engine value type. It carries no data and no virtual
/// operations, so value types deriving from it stay plain values.
class NPBase {
public:
    NPBase() = default;
};
