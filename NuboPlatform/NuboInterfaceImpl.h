#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "NuboPlatformDef.h"

// The base of the two messaging-app adapters, with the class-level registry that creates them
// and chooses the one a call goes to, and the operations both share (tokens and open id in the
// login record, feedback, the device-facts upload). Main thread only.
class NuboInterfaceImpl {
public:
    NuboInterfaceImpl();
    virtual ~NuboInterfaceImpl();
    NuboInterfaceImpl(const NuboInterfaceImpl&) = delete;
    NuboInterfaceImpl& operator=(const NuboInterfaceImpl&) = delete;

    const std::string& appID() const { return mAppID; }
    void setAppID(const std::string& appID) { mAppID = appID; }

    // Overridden by the adapters; the base bodies do nothing.
    virtual void doAuth(uint32_t permission);
    // Handles a URL the application was opened with; false when it is not this adapter's.
    virtual bool doHandleOpenURL(const std::string& url);
    virtual void sendAppContent(int32_t scene, const char* title, const char* desc, const char* url,
                                const char* mediaTag, const uint8_t* imgData, uint32_t imgDataLen);
    virtual void sendPhotoContent(int32_t scene, const char* mediaTag, const uint8_t* imgData,
                                  uint32_t imgDataLen);

    // Shared operations.
    // Posts the feedback form while a login record exists; done hears the outcome on the main
    // thread, never before this returns.
    void feedBack(const char* gameId, const char* text, NuboFeedbackCallBack done);
    void setToken(const char* openId, int32_t tokenType, const char* tokenValue, int32_t expiry);
    void setOpenID(const char* openId);

    // Registry.
    static void createAllInstance();
    static bool hasInstance();
    // The adapter of platform (2 Zimo, 1 Ostrell, else null); it becomes the last selected one.
    static NuboInterfaceImpl* getLoginInstance(int32_t platform);
    // The current adapter: the saved record's platform, else the last selected one.
    static NuboInterfaceImpl* getLoginInstance();
    static int32_t GetLastSelectedPlatform();
    // Schedules doUploadDeviceInfo on the main run loop 5.0 s from now.
    static void UploadDeviceInfo(const std::string& openId);
    static void doUploadDeviceInfo(const std::string& openId);
    // Takes these adapters in place of the real ones, as if created (tests).
    static void SetInstancesForTesting(std::unique_ptr<NuboInterfaceImpl> ostrell,
                                       std::unique_ptr<NuboInterfaceImpl> zimo);
    // Drops both adapters and the registry's state (tests).
    static void ResetForTesting();

private:
    std::string mAppID;
};
