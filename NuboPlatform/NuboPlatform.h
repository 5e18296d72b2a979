#pragma once

#include <cstdint>
#include <string>

#include "NuboPlatformDef.h"

// The platform wrapper's facade: the flat operations the game's bridge calls. One instance for
// the life of the process, main thread only. Every text argument is a NUL-terminated UTF-8
// string (null where noted); picture bytes are copied before a call returns.
class NuboPlatform {
public:
    // The facade; the first call starts the analytics clients (NuboEnableCrashReport(true, false)).
    static NuboPlatform* GetInstance();
    virtual ~NuboPlatform();
    NuboPlatform(const NuboPlatform&) = delete;
    NuboPlatform& operator=(const NuboPlatform&) = delete;

    // Stores the observer (not owned), creates the adapters and, with a saved Zimo record,
    // delivers the wake-up kept in the user default "ShareCode".
    void NuboSetObserver(NuboPlatformObserver* observer);
    void NuboSetPermission(uint32_t mask) { mPermission = mask; }
    uint32_t GetPermission() const { return mPermission; }
    void NuboEnableCrashReport(bool crash, bool start);
    NuboPlatformObserver* GetObserver() const { return mObserver; }

    // Loads the login record into loginRet; its platform, 0 when there is none.
    int32_t NuboGetLoginRecord(LoginRet& loginRet);
    void NuboLogin(int32_t platform);
    // Deletes the login record; always 1.
    int32_t NuboLogout();
    void NuboSetToken(const char* openId, int32_t tokenType, const char* tokenValue, int32_t expiry);
    // Null does nothing; otherwise schedules the device-facts upload 5 s later on the main run
    // loop and hands the open id to the current adapter.
    void NuboSetOpenID(const char* openId);

    void NuboSendToOstrell(int32_t scene, const char* title, const char* desc, const char* url,
                           const char* mediaTag, const uint8_t* imgData, uint32_t imgDataLen);
    void NuboSendToOstrellWithPhoto(int32_t scene, const char* mediaTag, const uint8_t* imgData,
                                    uint32_t imgDataLen);
    void NuboSendToZimo(int32_t scene, const char* title, const char* desc, const char* url,
                        const uint8_t* imgData, uint32_t imgDataLen);
    void NuboSendToZimoWithPhoto(int32_t scene, const uint8_t* imgData, uint32_t imgDataLen);

    // Posts the player's feedback; done (may be empty) is told how it fared.
    void NuboFeedback(const char* gameId, const char* text, NuboFeedbackCallBack done = {});
    void NuboReportEvent(const char* name, const char* body, bool realTime);
    // The bundle's "CHANNEL_SKERRIT", or "9528" when it is missing or empty.
    std::string NuboGetChannelId();
    bool NuboIsPlatformInstalled(int32_t platform);

private:
    NuboPlatform();

    uint32_t mPermission = 0;
    NuboPlatformObserver* mObserver = nullptr;
};
