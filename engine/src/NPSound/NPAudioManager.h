#pragma once

#include <memory>

#include "NPObjectRef.h"

class NPBGMManagerNew;
class NPSFXManagerNew;

/// The engine's sound front end: one music manager, one effect manager and the two switches that
/// callers check before they play (the managers themselves do not look at them).
class NPAudioManager : public NPObjectRef {
public:
    NP_DECLARE_RTTI

    static NPAudioManager* sInstance;

    /// Creates the singleton when absent; both managers acquire their audio resources at once.
    static void Init();
    static void ShutDown();

    NPAudioManager();
    ~NPAudioManager() override;
    NPAudioManager(const NPAudioManager&) = delete;
    NPAudioManager& operator=(const NPAudioManager&) = delete;

    /// Switching music off stops it; switching on does not restart it.
    void SetBGMSwitch(bool on);
    /// Switching effects off stops them.
    void SetSFXSwitch(bool on);
    bool GetBGMSwitch() const { return mBGMSwitch; }
    bool GetSFXSwitch() const { return mSFXSwitch; }
    void StopAllSFX();

    /// Back in the foreground: the sound layer, then the effect and music channels (and the music
    /// thread). Effects play again as they are; music has to be registered again.
    void AcquireAudioResource();
    /// Going to the background: the channels and the music thread, then the sound layer.
    void ReleaseAudioResource();

    NPBGMManagerNew* GetBGMManager() const { return mBGM.get(); }
    NPSFXManagerNew* GetSFXManager() const { return mSFX.get(); }

private:
    std::unique_ptr<NPBGMManagerNew> mBGM;
    std::unique_ptr<NPSFXManagerNew> mSFX;
    bool mBGMSwitch = true;
    bool mSFXSwitch = true;
};
