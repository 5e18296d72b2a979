#pragma once

/// Process-wide set-up of the HTTP library the engine's clients use.
class NPNetwork {
public:
    /// Initialises the HTTP library with all its features; safe to call any number of times from
    /// any thread (only the first call does the work).
    static void Init();
    /// Does nothing: request threads are detached and may still be using the library.
    static void ShutDown();
};
