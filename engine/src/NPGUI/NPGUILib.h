#pragma once

/// Starts and stops the GUI toolkit: its singletons (the desktop, the touch processor and the
/// keyboard bridge). Both operations may run again: a running toolkit is left as it is, a stopped
/// one stays stopped.
class NPGUILib {
public:
    static void Init();
    static void ShutDown();
};
