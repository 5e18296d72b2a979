#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

#include "OstrellPicture.h"
#include "VundOpenSDKErrorUtil.h"
#include "VundWebViewKit.h"

// The login library's own screens: the head-picture window, in which the player moves and zooms a
// picture under a square frame and chooses the square that becomes the account's head picture,
// its toast, and the story page's web window. The kit keeps their state and geometry; the game's
// GUI toolkit draws them (the texts are the library's own, in Chinese). Main thread only.

// Tests: the clock the windows measure the player's time and the toast's fades on, in seconds
// since 1970; null restores the system clock.
void VundUiKitSetClockForTesting(double (*clock)());
// The windows' clock, in seconds since 1970 (the toast's opacity is drawn at this time).
double VundUiKitClock();

// A one-shot timer on the main run loop: starting it again replaces the pending run, and it never
// runs after stop or once the timer itself is gone (its owner with it).
class VundOneShotTimer {
public:
    void start(double seconds, std::function<void()> task);
    void stop() { ++mGeneration; }

private:
    uint64_t mGeneration = 0;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

// Who hears the head-picture window's outcome.
class SetHeadImageDelegate {
public:
    virtual ~SetHeadImageDelegate() = default;
    // The chosen square: the upload's sequence number, or -1 when it is refused.
    virtual int32_t didFinishedSetUserLocalPic(const ostrell::Picture& picture,
                                               const std::string& fileName) = 0;
    virtual void didCancelled(int32_t seq) = 0;
};

// Who watches the story page's navigations.
class VundStoryPageDelegate {
public:
    virtual ~VundStoryPageDelegate() = default;
    // False: the page does not go there.
    virtual bool storyPageShouldLoad(const std::string& url) = 0;
};

struct VundRect {
    double x = 0, y = 0, w = 0, h = 0;
    bool operator==(const VundRect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// The head-picture window's frames for a view of width x height: the square frame in the middle,
// translucent bands above and below it, the nick on the top band, the toolbar at the bottom.
struct HeadImageLayout {
    double bandHeight = 0; // (height - width) / 2
    VundRect topBand, bottomBand, destRect, nickLabel, logo, toolbar, caption;
    double indicatorX = 0, indicatorY = 240;
};
HeadImageLayout HeadImageLayoutFor(double width, double height);

// A picture of more than 4,194,304 pixels is first redrawn with its longer side 2,048.
void HeadImagePreparedSize(double width, double height, double& outWidth, double& outHeight);

// How the picture is first shown: its shorter side 320, zoomed out as far as it may be.
struct HeadImageFit {
    double displayWidth = 0, displayHeight = 0;
    double minZoom = 0, maxZoom = 0, zoom = 0;
    double offsetX = 0, offsetY = 0;
    double insetTop = 0, insetBottom = 0, insetRight = 1;
};
HeadImageFit HeadImageFitFor(double pictureWidth, double pictureHeight, double bandHeight);

// The square cut from the picture: its corner and side in picture pixels, and the side it is
// delivered at (at most 640).
struct HeadImageCrop {
    double x = 0, y = 0, side = 0, deliveredSide = 0;
};
inline constexpr double kHeadImageMaxSide = 640;
// At zoom z and content offset (x, y): the square of side 318 / z at ((x + 1) / z, (y + band + 1) / z).
HeadImageCrop HeadImageCropFor(double zoom, double offsetX, double offsetY, double bandHeight);
// The fallback when the chosen square is refused: the central square of half the shorter side.
HeadImageCrop HeadImageCentralCrop(double pictureWidth, double pictureHeight);
// The pixels of crop cut from picture (clamped to it) and scaled to the delivered side.
ostrell::Picture HeadImageCut(const ostrell::Picture& picture, const HeadImageCrop& crop);

// A text cut to limit, where a character below 256 costs 1 and any other 2: at the first character
// that costs more than is left, the text keeps the characters before the one preceding it and gets
// an ellipsis. A text that fits stays whole.
std::string VundTruncateWithDot(const std::string& text, int limit);

// The toast: fades in to 0.75 over speed seconds, stays duration seconds, fades out over speed.
class UINotifyView {
public:
    static constexpr double kDestinationOpacity = 0.75;
    static constexpr double kRoundness = 10;
    static VundRect defaultFrame() { return {0, 0, 280, 45}; }

    UINotifyView(std::string image, std::string text) : mImage(std::move(image)), mText(std::move(text)) {}
    void setImage(std::string image) { mImage = std::move(image); }
    void setText(std::string text) { mText = std::move(text); }
    const std::string& image() const { return mImage; }
    const std::string& text() const { return mText; }
    bool isAnimating() const { return mAnimating; }
    // Marks the toast animating; completion runs once it has faded out.
    void presentWithDuration(double duration, double speed, std::function<void()> completion);
    // The background's opacity at the run loop's time now.
    double currentOpacity(double now) const;

private:
    std::string mImage; // "error", "success" or none
    std::string mText;
    bool mAnimating = false;
    double mStart = 0, mDuration = 0, mSpeed = 0;
    VundOneShotTimer mFadeTimer;
};

// The head-picture window's controller: the picture's move and zoom, the choice and its delivery,
// the answer's toast.
class SetHeadImageViewController {
public:
    static constexpr const char* kSelectTitle = "选取";
    static constexpr const char* kRetryTitle = "重试";
    static constexpr const char* kCancelTitle = "取消";
    static constexpr const char* kCaption = "移动和缩放";
    static constexpr const char* kNetworkErrorText = "网络有问题，检查一下网络再重试:)";
    static constexpr const char* kSetText = "设置成功";
    static constexpr const char* kSetErrorText = "设置出错了，请重新登录再尝试下呢:)";
    static constexpr int kNickLimit = 24;

    SetHeadImageViewController(SetHeadImageDelegate* delegate, std::string fileName, std::string appId);
    ~SetHeadImageViewController();
    SetHeadImageViewController(const SetHeadImageViewController&) = delete;
    SetHeadImageViewController& operator=(const SetHeadImageViewController&) = delete;

    // The view is laid out for width x height; the time the player spends in it starts now.
    void viewDidLoad(double width, double height);
    void setImage(const ostrell::Picture& picture);
    void setNick(const std::string& nick);
    // A non-empty text "nick": setNick, true.
    bool setViewControllerData(const Json::Value& data);
    bool setViewControllerResponse(const APIResponse* response);
    void setUserHeadPicResponse(const APIResponse* response);

    // The player's moves: a drag starts (reported once per drag), the picture moves by (dx, dy)
    // points, a pinch zooms by factor around the frame's centre.
    void beginDrag();
    void dragBy(double dx, double dy);
    void zoomBy(double factor);

    void selectBtnClick();
    void cancelBtnClick();
    // The application became active again.
    void onClickApp();
    void showNotify(const std::string& image, const std::string& text);
    void removeNotifyView();

    const HeadImageLayout& layout() const { return mLayout; }
    const HeadImageFit& fit() const { return mFit; }
    double zoom() const { return mZoom; }
    double offsetX() const { return mOffsetX; }
    double offsetY() const { return mOffsetY; }
    const std::optional<ostrell::Picture>& image() const { return mImage; }
    const std::string& nick() const { return mNick; }
    const std::string& shownNick() const { return mShownNick; }
    const std::string& selectTitle() const { return mSelectTitle; }
    bool selectEnabled() const { return mSelectEnabled; }
    bool indicatorTurning() const { return mIndicator; }
    bool isSetUserPic() const { return mIsSetUserPic; }
    bool isCancelled() const { return mIsCancelled; }
    int32_t seq() const { return mSeq; }
    const UINotifyView* notify() const { return mNotify.get(); }
    const std::string& fileName() const { return mFileName; }

private:
    void onTimer();
    void resetImage();
    void clampOffset();
    void report(const char* action, bool withTime);

    SetHeadImageDelegate* mDelegate; // not owned
    std::string mFileName;
    std::string mAppId;
    HeadImageLayout mLayout;
    HeadImageFit mFit;
    std::optional<ostrell::Picture> mImage;
    std::string mNick, mShownNick;
    double mZoom = 1, mOffsetX = 0, mOffsetY = 0;
    std::string mSelectTitle = kSelectTitle;
    bool mSelectEnabled = true;
    bool mIndicator = true;
    bool mIsCancelled = false;
    bool mIsSetUserPic = false;
    bool mDragging = false;
    int32_t mSeq = -1;
    double mEnterTime = 0, mClickTime = 0;
    std::unique_ptr<UINotifyView> mNotify;
    VundOneShotTimer mTimer;
    VundOneShotTimer mNotifyTimer;
};

class VundHeadImageView;
class VundLoginViewKit;
class VundLoginViewDelegate;
class CorvaneLoginDelegate;

class VundUiKit {
public:
    // The usage actions of the library's windows.
    static constexpr const char* kReportMade = "10653";
    static constexpr const char* kReportDrag = "10654";
    static constexpr const char* kReportSelect = "10655";
    static constexpr const char* kReportCancel = "10656";
    static constexpr const char* kReportRetry = "10657";
    static constexpr const char* kReportSet = "10658";
    static constexpr const char* kReportCloseWithNick = "10659";
    static constexpr const char* kReportSetFailed = "10660";
    static constexpr const char* kReportCloseWithoutNick = "10661";
    // The screen the windows fill, in points.
    static constexpr double kScreenWidth = 320;
    static constexpr double kScreenHeight = 480;

    explicit VundUiKit(std::string appId);
    ~VundUiKit();
    VundUiKit(const VundUiKit&) = delete;
    VundUiKit& operator=(const VundUiKit&) = delete;

    // Opens the head-picture window; false without a picture or while one is open.
    bool popSetHeadImageViewWnd(SetHeadImageDelegate* delegate, const ostrell::Picture* picture,
                                const std::string& fileName, const std::optional<std::string>& nick);
    // A controller for the caller to show; null without a picture.
    SetHeadImageViewController* getHeadImageViewController(SetHeadImageDelegate* delegate,
                                                           const ostrell::Picture* picture,
                                                           const std::string& fileName,
                                                           const std::optional<std::string>& nick);
    bool setViewControllerData(const Json::Value& data);
    bool setViewControllerResponse(const APIResponse* response);
    void doClose();
    void closeWindow();

    // Opens url in the kit's web window (the one there is, or a new one).
    bool popWebViewWnd(const std::string& url, const std::string& title, VundStoryPageDelegate* delegate);
    // A navigation of the web window: asked of its delegate; false when the page does not go there.
    bool webViewNavigate(const std::string& url);
    void closeWebView();
    // The web window while it is open and not closing, else null.
    VundWebViewKit* webWindow() const;

    // The login window is the login session's own web login kit, never one of this kit: there is no
    // login controller to embed (null), and opening one does nothing and counts as done (true).
    VundLoginViewKit* getLoginViewController(const std::string& appId, const std::vector<std::string>& permissions,
                                             const std::string& serial,
                                             const std::map<std::string, std::string>& extraParams,
                                             CorvaneLoginDelegate* newLoginDelegate,
                                             VundLoginViewDelegate* loginDelegate);
    bool popLoginWnd(const std::string& appId, const std::vector<std::string>& permissions,
                     const std::string& serial, const std::map<std::string, std::string>& extraParams,
                     CorvaneLoginDelegate* newLoginDelegate, VundLoginViewDelegate* loginDelegate);

    // The open window's controller, else the embedded one; null when neither.
    SetHeadImageViewController* activeController() const;
    SetHeadImageViewController* windowController() const { return mWindow.get(); }
    const std::string& appId() const { return mAppId; }

private:
    std::unique_ptr<SetHeadImageViewController> makeController(SetHeadImageDelegate* delegate,
                                                               const std::string& fileName);
    void startPictureTimer(double seconds, const ostrell::Picture& picture,
                           const std::optional<std::string>& nick);

    std::string mAppId;
    std::unique_ptr<SetHeadImageViewController> mWindow;
    std::unique_ptr<VundHeadImageView> mWindowView; // its look in the game's GUI
    std::unique_ptr<SetHeadImageViewController> mHeadImageViewController;
    // Hands the web window's navigations to the story page's delegate; its other events mean
    // nothing to the story.
    class WebWindowWatch : public VundWebViewKitDelegate {
    public:
        explicit WebWindowWatch(VundUiKit& kit) : mKit(kit) {}
        bool webViewKitShouldStartLoad(VundWebViewKit&, const std::string& url,
                                       host::WebNavigationType) override {
            return mKit.webViewNavigate(url);
        }

    private:
        VundUiKit& mKit;
    };
    WebWindowWatch mWebWatch{*this};
    std::unique_ptr<VundWebViewKit> mWebViewKit;
    VundStoryPageDelegate* mStoryDelegate = nullptr; // not owned
    VundOneShotTimer mTimer;
};

// A system alert of the library (title, message, the one button), drawn above the game until the
// player presses its button.
struct VundAlert {
    std::string title, message, button;
};
void VundShowAlert(VundAlert alert);
// The last alert raised, taken once (tests).
std::optional<VundAlert> VundTakeAlert();
class VundAlertView;
// The alert window up now, if any; closing it as its button does.
VundAlertView* VundAlertOnScreen();
void VundCloseAlert();
