#pragma once

#include <cstdint>

#include "ShareGUIDesign.h"
#include "ShareUIComp.h"
#include "ShareUtils.h"

namespace HalvornGame {

// The share panel: one page through which the result pages share a picture of the screen. A
// request (10/428) brings it up with the camera flash; the flash opens the targets of the
// logged-in app; a target captures the screen without the targets, with the logo in the lower left
// corner, and hands the picture to ShareUtils. The requester is kept by a handle that expires with
// its page, and hears OnShareDone exactly once per request.
class ShareGUIImpl : public ::ShareGUIDesign, public SharePanel {
public:
    NP_DECLARE_RTTI

    // The share kind whose picture is the points' rather than the rank type's.
    static constexpr int32_t kKindPoints = 8;

    ShareGUIImpl();
    ~ShareGUIImpl() override;

    // SharePanel
    void StartShare(const StartShareData& data) override;
    void OnShareSuccess() override;
    void ResetZoneShare() override;
    bool Dismiss() override;

    void ShowSharePanel();
    // Captures the screen as the panel would share it; the JPEG follows a frame or more later.
    void TakeScreenShot();
    // Frees the picture and tells a requester that still exists; nothing when no share is open.
    void OnShareDone();

    void OnLoadChildren(NPGUIEventArgs& args) override;
    void Update(float dt) override;
    void OnEventMouseClick(NPGUIEventArgs& args) override;
    void OnEventAnimFire(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;

    int32_t GetZoneShareCount() const { return mZoneShareCount; }
    bool IsZoneShare() const { return mZoneShare; }
    // A share was asked for and has not ended yet.
    bool IsShareOpen() const { return mShareOpen; }
    // A capture is with the encoder; its hand-off follows.
    bool IsCapturing() const { return mPending != PendingShare::None; }
    const StartShareData& GetRequest() const { return mRequest; }

private:
    enum class PendingShare { None, Friends, Zone };

    // The requester while its page exists; null otherwise or when the request named none.
    ShareCallBack* Caller() const;
    // Whether the request named a requester that has gone since.
    bool CallerGone() const;
    void PlaceLogoInClip();
    // The capture and the share it was taken for; without a photo creator, at once.
    void CaptureThenShare(PendingShare share);
    void HandOff(PendingShare share);

    StartShareData mRequest;
    ShareCallBack::Handle mCaller;
    bool mHadCaller = false;
    int32_t mZoneShareCount = 0;
    bool mZoneShare = false;
    bool mShareOpen = false;
    PendingShare mPending = PendingShare::None;
    uint32_t mCaptureTicket = 0;
};

} // namespace HalvornGame
