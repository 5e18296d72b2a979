#pragma once

/// Start-up and shutdown of the engine's input singletons.
class NPInput {
public:
    /// Creates the touch manager when there is none.
    static void Init();
    /// Destroys the touch manager.
    static void ShutDown();
};
