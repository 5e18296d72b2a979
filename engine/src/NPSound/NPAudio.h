#pragma once

/// Starts and ends the whole sound module: the sound layer, the audio manager and the loader.
class NPAudio {
public:
    /// Opens the sound device (unless SetNoDevice), then creates the audio manager and the loader.
    /// Without a device every sound operation afterwards is a harmless no-op.
    static void Init();
    /// Destroys the audio manager (its channels and entries) and the loader, then closes the device.
    static void ShutDown();
    /// With true, Init opens no sound device (headless runs, --mute). Call before Init.
    static void SetNoDevice(bool noDevice);
};
