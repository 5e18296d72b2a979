#pragma once

/// Start-up and shutdown of the engine's input singletons: the touch manager and the GUI touch
/// processor. The processor belongs to the GUI toolkit, a layer above this one, which hands its
/// start and end here (SetGUITouchProc) when it starts. Init and ShutDown may run more than once
/// and in either order with the toolkit's: each singleton is made once and ended once.
class NPInput {
public:
    /// Creates the touch manager and, once the toolkit has handed it over, the GUI touch
    /// processor, each when there is none.
    static void Init();
    /// Destroys both.
    static void ShutDown();
    /// The GUI touch processor's own Init and ShutDown (each may be null to forget them).
    static void SetGUITouchProc(void (*init)(), int (*shutDown)());

private:
    static inline void (*sGUITouchInit)() = nullptr;
    static inline int (*sGUITouchShutDown)() = nullptr;
};
