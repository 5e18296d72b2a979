#pragma once

#include <cstdint>
#include <string>

#include "BroadCastGUIDesign.h"
#include "NoticeData.h"
#include "PanelCenter.h"
#include "WebViewManager.h"

namespace HalvornGame {

// The notice page: one server notice as a text, a downloaded picture with a detail link, or an
// embedded web page. The same page serves the login notices (page 24, mode 1) and the notices
// opened from the mailbox (page 39, mode 2); closing it tells the owner of that mode.
class BroadCastGUIImpl : public ::BroadCastGUIDesign, public WebViewHandler {
public:
    NP_DECLARE_RTTI

    static constexpr int32_t kModeLogin = 1;
    static constexpr int32_t kModeMail = 2;

    static constexpr int32_t kDisplayText = 0;
    static constexpr int32_t kDisplayPicture = 1;
    static constexpr int32_t kDisplayWeb = 2;

    static constexpr PanelType kLoginPanelType = 24;
    static constexpr PanelType kMailPanelType = 39;

    BroadCastGUIImpl();
    ~BroadCastGUIImpl() override;

    // A picture or web page that has not come after this long of the game's clock counts as
    // failed: the notice says so and stays closable instead of loading for ever.
    static constexpr float kLoadTimeoutSeconds = 10.0f;

    // The web page came: the wait is over. A page that fails keeps the wait running until the
    // time-out, which then says so in its place.
    void OnWebViewDidFinishLoad() override;
    void OnWebViewDidStartLoad() override {}
    void OnWebViewDidFailLoad() override {}

    void OnEventMouseClick(NPGUIEventArgs& args) override;
    void OnHide(NPGUIEventArgs& args) override;
    // Counts the wait for the picture or web page on the frame's time.
    void Update(float seconds) override;

    // 1 (login notices, the default) or 2 (a mailbox notice): whom closing the page tells.
    // A login notice holds the hall: modal, in front of the top bar, whose Home it dims. A notice
    // opened from the mailbox is a dialog over the mailbox only, and Home closes both.
    void SetMode(int32_t mode);
    int32_t GetMode() const { return mMode; }

    // Fills the page with a notice by its display kind; a null notice changes nothing.
    void ShowNotice(const NoticeData* notice);

    // A picture arrived under key: it goes into the picture control only while it is the one this
    // page waits for.
    void SetImageContent(const std::string& key);
    // The picture under key could not be fetched: while it is the one waited for, the page says so.
    void SetImageFailed(const std::string& key);

    // The picture callbacks of pages 24 and 39: they find their page without building it and
    // drop the picture when the page is gone.
    static void UserImage_CallBack(const std::string& key, int32_t result);
    static void UserImage_CallBack_Mail(const std::string& key, int32_t result);

    // The key a notice's picture is filed under: "Notice_" + id + notice type.
    static std::string PictureKey(const NoticeData& notice);
    // Whether a detail link may be opened: http and https addresses only.
    static bool IsWebLink(const std::string& link);

    bool IsWebViewOpen() const { return mWebViewOpen; }
    bool IsPictureLoaded() const { return mPendingPicture.loaded; }
    // Whether the notice's picture or web page failed (or timed out) and the page says so.
    bool IsLoadFailed() const { return mLoadFailed; }
    // The key of the picture waited for; empty when none is.
    const std::string& GetPendingPictureKey() const;
    // As the page's own Close or OK: a login notice is reported and the next one follows; a notice
    // opened from the mailbox goes back to the mailbox.
    void Close();

private:
    struct PendingPicture {
        bool loaded = false;
        std::string key;
    };

    void HideContent();
    void ShowWebNotice(const NoticeData& notice);
    void ShowPictureNotice(const NoticeData& notice);
    void ShowTextNotice(const NoticeData& notice);
    // Takes the notice's web page (and its spinner) off the screen when one is open.
    void CloseWebView();
    void OpenDetail();
    // Ends the wait with the failure text in place of the picture or the web page.
    void ShowLoadFailure();

    int32_t mMode = kModeLogin;
    bool mWebViewOpen = false;
    PendingPicture mPendingPicture;
    // Points at mPendingPicture while a picture is expected.
    PendingPicture* mExpectedPicture = nullptr;
    // Seconds waited for the picture or web page; negative while nothing is awaited.
    float mLoadWait = -1.0f;
    bool mLoadFailed = false;
};

} // namespace HalvornGame
