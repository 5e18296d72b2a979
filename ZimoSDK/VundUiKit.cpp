/*
 * Holds the state, geometry and timing behind the head-picture window, its toast, the story page's
 * web window and the library's alerts. A picture reaches a controller through a short timer, is
 * shrunk if large and fitted under the frame; drags and pinches then change only the zoom and the
 * scroll offset. Choosing turns these two numbers into a square in picture pixels, cuts it and
 * hands it to the delegate, whose later answer comes back as a toast. The layout must exist before
 * a picture is set, because the fit, the clamping and the crop all use its band height. Delayed
 * work goes through one-shot timers that check that their owner still exists, and the objects that
 * may be closed from inside their own callbacks are released at a later run-loop turn.
 */
#include "VundUiKit.h"

#include "CorvaneOpenApiCalls.h"
#include "HostNetwork.h"
#include "HostRunLoop.h"
#include "NPConfig.h"
#include "VundDataReport.h"
#include "VundHeadImageView.h"
#include "VundWebWindowView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

double (*gUiKitClock)() = nullptr;

double UiKitNow() {
    if (gUiKitClock != nullptr) {
        return gUiKitClock();
    }
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The number of bytes of the UTF-8 sequence starting with lead, and its code point.
size_t UiKitNextChar(const std::string& text, size_t at, uint32_t& code) {
    // The lead byte's high bits give the length. A byte that starts no sequence, such as a stray
    // continuation byte, counts as one character, so a caller stepping by the result always moves
    // on.
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 1;
    // A sequence cut off by the end of the text is shortened to the bytes there are, so the loop
    // below does not read past the end.
    length = std::min(length, text.size() - at);
    // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // For C3 A9 the lead gives 3, and (3 << 6) | 0x29 is 233, which is still below 256.
    code = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i) {
        code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    return length;
}

} // namespace

void VundUiKitSetClockForTesting(double (*clock)()) {
    gUiKitClock = clock;
}

double VundUiKitClock() {
    return UiKitNow();
}

void VundOneShotTimer::start(double seconds, std::function<void()> task) {
    // Each start takes a new generation number, and stop only raises the counter. A run already
    // handed to the loop cannot be withdrawn; it finds its number outdated and does nothing.
    const uint64_t generation = ++mGeneration;
    std::weak_ptr<bool> alive = mAlive;
    host::PerformAfterDelay(seconds, [this, alive, generation, task = std::move(task)]() {
        // alive must be tested first: mGeneration belongs to the timer and may be read only while
        // the timer exists.
        if (alive.expired() || generation != mGeneration) {
            return;
        }
        ++mGeneration;
        // The task comes last because it may destroy the timer's owner, and the timer with it;
        // nothing of the timer is touched afterwards.
        task();
    });
}

// Expects a view at least as high as it is wide, otherwise the bands get a negative height. For
// 320 x 480 the band is 80, the frame is the 320 square at y 80, the bottom band starts at 400,
// the toolbar at 425 and the caption at (115, 437.5).
HeadImageLayout HeadImageLayoutFor(double width, double height) {
    HeadImageLayout layout;
    layout.bandHeight = (height - width) / 2;
    const double band = layout.bandHeight;
    layout.topBand = {0, 0, width, band};
    layout.bottomBand = {0, width + band, width, band};
    layout.destRect = {0, band, width, width};
    layout.nickLabel = {0, 25, width, band / 2};
    layout.logo = {30, 20, 18, 20};
    layout.toolbar = {0, height - 55, width, 55};
    layout.caption = {(width - 90) / 2, height - 55 + (55.0 - 30) / 2, 90, 30};
    layout.indicatorX = width / 2;
    return layout;
}

void HeadImagePreparedSize(double width, double height, double& outWidth, double& outHeight) {
    outWidth = width;
    outHeight = height;
    // The limit is on the area, not on the sides: 3000 x 1000 stays as it is, while 4000 x 3000
    // becomes 2048 x 1536. The results may be fractional; setImage truncates them.
    if (width * height <= 4194304.0 || width <= 0 || height <= 0) {
        return;
    }
    if (width >= height) {
        outWidth = 2048;
        outHeight = height * 2048 / width;
    } else {
        outHeight = 2048;
        outWidth = width * 2048 / height;
    }
}

// The shorter side fills the 320-point frame and the longer one is centred. With a band of 80, a
// 1000 x 500 picture is shown at 640 x 320, with minZoom 0.64, maxZoom 1.28 and offset (160, -80).
// An empty picture gives a fit with zoom 0.
HeadImageFit HeadImageFitFor(double pictureWidth, double pictureHeight, double bandHeight) {
    HeadImageFit fit;
    if (pictureWidth <= 0 || pictureHeight <= 0) {
        return fit;
    }
    if (pictureWidth > pictureHeight) {
        fit.displayWidth = pictureWidth * 320 / pictureHeight;
        fit.displayHeight = 320;
    } else {
        fit.displayWidth = 320;
        fit.displayHeight = pictureHeight * 320 / pictureWidth;
    }
    // The insets let the picture scroll under the translucent bands. The extra point at the bottom
    // and right matches the one-point margin of HeadImageCropFor, so that the cut square can reach
    // the picture's last row and column.
    fit.insetTop = bandHeight;
    fit.insetBottom = bandHeight + 1;
    fit.insetRight = 1;
    fit.minZoom = fit.displayWidth / pictureWidth;
    // The upper limit is never below twice the lower one: 0.64 gives 1.28, while 0.5 or less gives
    // 1, one point per picture pixel.
    fit.maxZoom = fit.minZoom > 0.5 ? fit.minZoom * 2 : 1;
    fit.zoom = fit.minZoom;
    fit.offsetX = (fit.displayWidth - 320) / 2;
    fit.offsetY = (fit.displayHeight - 320) / 2 - bandHeight;
    return fit;
}

HeadImageCrop HeadImageCropFor(double zoom, double offsetX, double offsetY, double bandHeight) {
    HeadImageCrop crop;
    // A zoom of 0 leaves side at 0, which HeadImageCut answers with an empty picture.
    if (zoom <= 0) {
        return crop;
    }
    // The square lies one point inside the 320-point frame on each side, hence 318 and the + 1
    // below. At zoom 0.5, offset (0, 0) and band 80 it has side 636 and its corner at (2, 162).
    crop.side = 318 / zoom;
    crop.x = (offsetX + 1) / zoom;
    crop.y = (offsetY + bandHeight + 1) / zoom;
    crop.deliveredSide = std::min(crop.side, kHeadImageMaxSide);
    return crop;
}

HeadImageCrop HeadImageCentralCrop(double pictureWidth, double pictureHeight) {
    HeadImageCrop crop;
    // The corner is a quarter of each dimension in and the side at most half of either, so the
    // square lies wholly inside the picture. For 800 x 800 it is the 400 square at (200, 200).
    crop.side = std::min(pictureWidth, pictureHeight) / 2;
    crop.x = pictureWidth / 4;
    crop.y = pictureHeight / 4;
    crop.deliveredSide = std::min(crop.side, kHeadImageMaxSide);
    return crop;
}

ostrell::Picture HeadImageCut(const ostrell::Picture& picture, const HeadImageCrop& crop) {
    ostrell::Picture cut;
    // Refusing sides below 1 also keeps the division by crop.side further down away from zero.
    if (picture.width == 0 || picture.height == 0 || crop.side < 1) {
        return cut;
    }
    // The part of the square that lies on the picture; a square reaching past its edges is cut
    // short there, as the frame can show empty space beside a small picture.
    const auto clampTo = [](double value, uint32_t limit) {
        // Clamping has to come before the cast, as converting a negative or too large double to
        // uint32_t is undefined.
        return static_cast<uint32_t>(std::clamp(value, 0.0, static_cast<double>(limit)));
    };
    // The start is held to the last pixel and the end to at least one past the start, so even a
    // square lying wholly beside the picture yields one row and one column.
    const uint32_t x0 = clampTo(std::floor(crop.x), picture.width - 1);
    const uint32_t y0 = clampTo(std::floor(crop.y), picture.height - 1);
    const uint32_t x1 = std::max(x0 + 1, clampTo(std::floor(crop.x + crop.side), picture.width));
    const uint32_t y1 = std::max(y0 + 1, clampTo(std::floor(crop.y + crop.side), picture.height));
    cut.width = x1 - x0;
    cut.height = y1 - y0;
    cut.sourceWidth = cut.width;
    cut.sourceHeight = cut.height;
    cut.rgb.resize(static_cast<size_t>(cut.width) * cut.height * 3);
    for (uint32_t row = 0; row < cut.height; ++row) {
        // Pixels are three bytes each and the rows follow one another without padding, which is
        // why both offsets are computed from the widths alone.
        const uint8_t* from = picture.rgb.data() + ((static_cast<size_t>(y0) + row) * picture.width + x0) * 3;
        std::copy(from, from + static_cast<size_t>(cut.width) * 3,
                  cut.rgb.data() + static_cast<size_t>(row) * cut.width * 3);
    }
    // Only a square of more than 640 is scaled, never enlarged. Both sides of the clamped piece
    // shrink by the same factor, so a piece cut short stays oblong: 800 x 1272 from a side of 1272
    // becomes 403 x 640.
    const double scale = crop.deliveredSide / crop.side;
    if (scale < 1) {
        const auto side = [&](uint32_t n) {
            return std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(n * scale)));
        };
        cut = ostrell::ScalePicture(cut, side(cut.width), side(cut.height));
    }
    return cut;
}

std::string VundTruncateWithDot(const std::string& text, int limit) {
    int left = limit;
    size_t previous = 0; // where the character before the current one starts
    for (size_t at = 0; at < text.size();) {
        uint32_t code = 0;
        const size_t length = UiKitNextChar(text, at, code);
        const int cost = code < 256 ? 1 : 2;
        // previous is still the start of the last character that fitted, so that one is dropped
        // too, making room for the ellipsis. With limit 4, "abcdef" becomes "abc…"; with limit 24,
        // thirteen Chinese characters become eleven and the ellipsis.
        if (cost > left) {
            return text.substr(0, previous) + "…";
        }
        left -= cost;
        previous = at;
        at += length;
    }
    return text;
}

void UINotifyView::presentWithDuration(double duration, double speed, std::function<void()> completion) {
    mAnimating = true;
    mStart = UiKitNow();
    mDuration = duration;
    mSpeed = speed;
    // The whole show lasts both fades and the stay: 1.0 and 0.5 make 2 seconds. Presenting again
    // replaces the pending end, so the earlier completion does not run.
    mFadeTimer.start(duration + 2 * speed, [this, completion]() {
        // The flag is cleared before completion runs, because completion may destroy this toast,
        // as the one from onClickApp does.
        mAnimating = false;
        if (completion) {
            completion();
        }
    });
}

double UINotifyView::currentOpacity(double now) const {
    if (!mAnimating) {
        return 0;
    }
    const double t = now - mStart;
    // The system clock can be set back while the toast is up.
    if (t < 0) {
        return 0;
    }
    // With speed 0.5 and duration 1 the opacity is 0.375 at 0.25 s, 0.75 from 0.5 to 1.5 s, 0.375
    // again at 1.75 s and 0 from 2 s on.
    if (t < mSpeed) {
        return kDestinationOpacity * t / mSpeed;
    }
    if (t < mSpeed + mDuration) {
        return kDestinationOpacity;
    }
    // The lower bound keeps a speed of 0 from dividing by zero; the toast then vanishes at once
    // after its stay.
    const double fade = (t - mSpeed - mDuration) / std::max(mSpeed, 1e-9);
    return fade >= 1 ? 0 : kDestinationOpacity * (1 - fade);
}

// An empty fileName is replaced by the default one. The delegate may be null, which is checked
// before each call to it, and otherwise has to outlive the controller.
SetHeadImageViewController::SetHeadImageViewController(SetHeadImageDelegate* delegate, std::string fileName,
                                                       std::string appId)
    : mDelegate(delegate), mFileName(fileName.empty() ? kCorvaneDefaultHeadFileName : std::move(fileName)),
      mAppId(std::move(appId)) {}

SetHeadImageViewController::~SetHeadImageViewController() = default;

// Has to run before setImage, whose fit needs the band height set here. The enter time is the
// start from which the timed reports count.
void SetHeadImageViewController::viewDidLoad(double width, double height) {
    mSeq = -1;
    mEnterTime = UiKitNow();
    mLayout = HeadImageLayoutFor(width, height);
    mIndicator = true;
}

void SetHeadImageViewController::setImage(const ostrell::Picture& picture) {
    double width = 0, height = 0;
    HeadImagePreparedSize(picture.width, picture.height, width, height);
    if (width != picture.width || height != picture.height) {
        // From here on the reduced picture is the only one kept: zoom, offsets and the cut square
        // all refer to its pixels, not to those of the picture passed in.
        mImage = ostrell::ScalePicture(picture, std::max<uint32_t>(1, static_cast<uint32_t>(width)),
                                       std::max<uint32_t>(1, static_cast<uint32_t>(height)));
    } else {
        mImage = picture;
    }
    resetImage();
    mIndicator = false;
}

void SetHeadImageViewController::resetImage() {
    if (!mImage) {
        return;
    }
    mFit = HeadImageFitFor(mImage->width, mImage->height, mLayout.bandHeight);
    mZoom = mFit.zoom;
    mOffsetX = mFit.offsetX;
    mOffsetY = mFit.offsetY;
}

void SetHeadImageViewController::setNick(const std::string& nick) {
    mNick = nick;
    // The full nick is kept beside the shortened one; closeWindow looks at the full one to choose
    // its report.
    mShownNick = VundTruncateWithDot(nick, kNickLimit);
}

bool SetHeadImageViewController::setViewControllerData(const Json::Value& data) {
    // Json::Value::get may be asked only of an object or null, so any other kind of value is
    // sorted out first.
    const Json::Value nick = data.isObject() ? data.get("nick", Json::Value()) : Json::Value();
    if (!nick.isString() || nick.asString().empty()) {
        return false;
    }
    setNick(nick.asString());
    return true;
}

bool SetHeadImageViewController::setViewControllerResponse(const APIResponse* response) {
    if (response == nullptr) {
        return false;
    }
    // The true returned below says that an answer was taken in, not that it reported success.
    setUserHeadPicResponse(response);
    return true;
}

void SetHeadImageViewController::beginDrag() {
    if (!mDragging) {
        mDragging = true;
        report(VundUiKit::kReportDrag, false);
    }
}

void SetHeadImageViewController::dragBy(double dx, double dy) {
    // The offset is the scroll position, so it moves against the finger: dragging right by 10
    // takes an offset of 160 to 150.
    mOffsetX -= dx;
    mOffsetY -= dy;
    clampOffset();
    // Ends the drag that beginDrag marked, so the next beginDrag is reported again.
    mDragging = false;
}

// For the 1000 x 500 picture at its first fit, a factor of 2 takes zoom 0.64 to 1.28 and the
// offset from (160, -80) to (480, 80). The factor is relative to the present zoom, and the result
// is held between the fit's limits.
void SetHeadImageViewController::zoomBy(double factor) {
    if (!mImage || factor <= 0) {
        return;
    }
    const double zoom = std::clamp(mZoom * factor, mFit.minZoom, mFit.maxZoom);
    // Zooming keeps the point under the frame's centre where it is.
    const double centreX = mOffsetX + mLayout.destRect.w / 2;
    const double centreY = mOffsetY + mLayout.bandHeight + mLayout.destRect.h / 2;
    const double ratio = zoom / mZoom;
    mOffsetX = centreX * ratio - mLayout.destRect.w / 2;
    mOffsetY = centreY * ratio - mLayout.bandHeight - mLayout.destRect.h / 2;
    mZoom = zoom;
    // After zooming out the kept centre may leave the frame hanging over an edge; clamping pulls
    // it back, and there the centre does shift.
    clampOffset();
}

void SetHeadImageViewController::clampOffset() {
    if (!mImage) {
        return;
    }
    // The scroll view's bounds with its insets: the frame never leaves the picture.
    const double contentWidth = mImage->width * mZoom;
    const double contentHeight = mImage->height * mZoom;
    // For 640 x 960 at zoom 0.5 and a band of 80, x may run from 0 to 1 and y from -80 to 81. At
    // (1, 81) the crop ends exactly at pixel 640 and 960. The inner max keeps the range valid when
    // the content is smaller than the view.
    const double maxX = std::max(0.0, contentWidth + mFit.insetRight - mLayout.destRect.w);
    const double minY = -mFit.insetTop;
    const double viewHeight = mLayout.destRect.w + 2 * mLayout.bandHeight;
    const double maxY = std::max(minY, contentHeight + mFit.insetBottom - viewHeight);
    mOffsetX = std::clamp(mOffsetX, 0.0, maxX);
    mOffsetY = std::clamp(mOffsetY, minY, maxY);
}

void SetHeadImageViewController::selectBtnClick() {
    // The button stays disabled while a delivery is under way; onTimer enables it again when
    // nothing could be sent, and setUserHeadPicResponse when the answer arrives.
    mSelectEnabled = false;
    mClickTime = UiKitNow();
    // The title doubles as the state. Once a failure has set the retry title, the class does not
    // put the first one back, so later clicks count as retries and are reported without a time.
    if (mSelectTitle == kRetryTitle) {
        report(VundUiKit::kReportRetry, false);
    } else {
        report(VundUiKit::kReportSelect, true);
    }
    mTimer.start(0.01, [this]() { onTimer(); });
}

void SetHeadImageViewController::onTimer() {
    mTimer.stop();
    // Marks a delivery as pending until the answer arrives; onClickApp reads it to click again
    // when the application returns.
    mIsSetUserPic = true;
    if (host::GetNetworkStatus() == host::kNetworkStatusNone) {
        mSelectEnabled = true;
        mSelectTitle = kRetryTitle;
        // Must be cleared before removeNotifyView, which would otherwise tell the delegate that
        // the window is done although the player is to retry.
        mIsCancelled = false;
        mIsSetUserPic = false;
        if (mNotify) {
            removeNotifyView();
        }
        showNotify("error", kNetworkErrorText);
        return;
    }
    if (!mImage) {
        mSelectEnabled = true;
        return;
    }
    mIndicator = false;
    if (mDelegate == nullptr) {
        return;
    }
    mSeq = mDelegate->didFinishedSetUserLocalPic(
        HeadImageCut(*mImage, HeadImageCropFor(mZoom, mOffsetX, mOffsetY, mLayout.bandHeight)), mFileName);
    // -1 means the delegate refused the chosen square. The central one is offered once, and if
    // that is refused too, the button is simply enabled again.
    if (mSeq == -1) {
        mSeq = mDelegate->didFinishedSetUserLocalPic(
            HeadImageCut(*mImage, HeadImageCentralCrop(mImage->width, mImage->height)), mFileName);
        if (mSeq == -1) {
            mSelectEnabled = true;
            return;
        }
    }
    // Turns until setUserHeadPicResponse stops it.
    mIndicator = true;
}

void SetHeadImageViewController::setUserHeadPicResponse(const APIResponse* response) {
    mSelectEnabled = true;
    mSeq = -1;
    mIsSetUserPic = false;
    // Success is assumed first: with this flag set, removing the toast tells the delegate that the
    // window is done. The failure branches below clear it, so the window stays up for a retry.
    mIsCancelled = true;
    mIndicator = false;
    if (response == nullptr) {
        return;
    }
    std::string image;
    std::string text;
    // A failed call or an answer that is no JSON object is shown as a network problem; a nonzero
    // "ret" inside a proper answer gets the text for a refused setting instead.
    if (response->retCode != 0 || !response->jsonResponse.isObject()) {
        mIsCancelled = false;
        image = "error";
        mSelectTitle = kRetryTitle;
        report(VundUiKit::kReportSetFailed, false);
        text = kNetworkErrorText;
    } else if (const Json::Value ret = response->jsonResponse.get("ret", Json::Value()); ret.isNumeric()) {
        if (ret.asDouble() == 0) {
            image = "success";
            text = kSetText;
            report(VundUiKit::kReportSet, false);
        } else {
            image = "error";
            mIsCancelled = false;
            mSelectTitle = kRetryTitle;
            text = kSetErrorText;
            report(VundUiKit::kReportSetFailed, false);
        }
    }
    if (mNotify) {
        removeNotifyView();
    }
    showNotify(image, text);
}

void SetHeadImageViewController::showNotify(const std::string& image, const std::string& text) {
    if (mNotify) {
        mNotify->setImage(image);
        mNotify->setText(text);
    } else {
        mNotify = std::make_unique<UINotifyView>(image, text);
    }
    // A toast already on its way takes the new image and text but keeps its running timers.
    if (mNotify->isAnimating()) {
        return;
    }
    mNotify->presentWithDuration(1.0, 0.5, nullptr);
    // Removal at 1.1 s comes before the 2-second presentation ends, so the toast disappears while
    // still at full opacity.
    mNotifyTimer.start(1.1, [this]() { removeNotifyView(); });
}

void SetHeadImageViewController::removeNotifyView() {
    mNotifyTimer.stop();
    mNotify.reset();
    // The delegate is told last, once the toast and its timer are gone, since it may respond by
    // closing the window.
    if (mDelegate != nullptr && mIsCancelled) {
        mDelegate->didCancelled(mSeq);
    }
}

void SetHeadImageViewController::cancelBtnClick() {
    mClickTime = UiKitNow();
    report(VundUiKit::kReportCancel, true);
    if (mDelegate != nullptr) {
        // Passes the sequence number of the upload still under way, or -1 when there is none.
        mDelegate->didCancelled(mSeq);
    }
}

void SetHeadImageViewController::onClickApp() {
    if (mIsSetUserPic) {
        mIndicator = false;
        selectBtnClick();
    } else if (mNotify && mNotify->isAnimating()) {
        // The toast belongs to this controller: its fade never outlives it.
        mNotify->presentWithDuration(1.0, 0.5, [this]() { removeNotifyView(); });
    }
}

// The time is that from viewDidLoad to the last click, so callers passing withTime must set
// mClickTime first.
void SetHeadImageViewController::report(const char* action, bool withTime) {
    if (withTime) {
        VundDataReport::reportDataWithTime(false, action, mAppId, mClickTime - mEnterTime, std::nullopt);
    } else {
        VundDataReport::reportData(false, action, mAppId, std::nullopt);
    }
}

VundUiKit::VundUiKit(std::string appId) : mAppId(std::move(appId)) {}

VundUiKit::~VundUiKit() {
    // A window still open goes the normal way, with its usage report and the delayed release of
    // its controller.
    closeWindow();
}

std::unique_ptr<SetHeadImageViewController> VundUiKit::makeController(SetHeadImageDelegate* delegate,
                                                                      const std::string& fileName) {
    auto controller = std::make_unique<SetHeadImageViewController>(delegate, fileName, mAppId);
    controller->viewDidLoad(kScreenWidth, kScreenHeight);
    return controller;
}

void VundUiKit::startPictureTimer(double seconds, const ostrell::Picture& picture,
                                  const std::optional<std::string>& nick) {
    // The picture and nick are captured by value, as the caller's may be gone when the timer
    // fires. The kit has one such timer, so a later call replaces a picture still waiting.
    mTimer.start(seconds, [this, picture, nick]() {
        // The target is looked up when the timer fires and not captured, so a controller closed in
        // the meantime is not touched.
        SetHeadImageViewController* target = activeController();
        if (target == nullptr) {
            return;
        }
        if (nick) {
            target->setNick(*nick);
        }
        target->setImage(picture);
    });
}

bool VundUiKit::popSetHeadImageViewWnd(SetHeadImageDelegate* delegate, const ostrell::Picture* picture,
                                       const std::string& fileName, const std::optional<std::string>& nick) {
    if (picture == nullptr || mWindow) {
        return false;
    }
    mWindow = makeController(delegate, fileName);
    mWindowView =
        std::make_unique<VundHeadImageView>(*mWindow, NPConfig::mGUIDesktop.x, NPConfig::mGUIDesktop.y);
    VundDataReport::reportData(false, kReportMade, mAppId, std::nullopt);
    startPictureTimer(0.01, *picture, nick);
    return true;
}

SetHeadImageViewController* VundUiKit::getHeadImageViewController(SetHeadImageDelegate* delegate,
                                                                  const ostrell::Picture* picture,
                                                                  const std::string& fileName,
                                                                  const std::optional<std::string>& nick) {
    if (picture == nullptr) {
        return nullptr;
    }
    // Replaces, and thereby destroys, the controller handed out before. The kit keeps ownership:
    // the returned pointer holds until the next such call, doClose or the kit's end.
    mHeadImageViewController = makeController(delegate, fileName);
    VundDataReport::reportData(false, kReportMade, mAppId, std::nullopt);
    startPictureTimer(0.1, *picture, nick);
    return mHeadImageViewController.get();
}

SetHeadImageViewController* VundUiKit::activeController() const {
    return mWindow ? mWindow.get() : mHeadImageViewController.get();
}

bool VundUiKit::setViewControllerData(const Json::Value& data) {
    SetHeadImageViewController* target = activeController();
    return target != nullptr && target->setViewControllerData(data);
}

bool VundUiKit::setViewControllerResponse(const APIResponse* response) {
    SetHeadImageViewController* target = activeController();
    return target != nullptr && target->setViewControllerResponse(response);
}

void VundUiKit::doClose() {
    if (mWindow) {
        closeWindow();
    }
    mHeadImageViewController.reset();
}

void VundUiKit::closeWindow() {
    if (!mWindow) {
        return;
    }
    // Reported before mWindow is moved from below, because the nick is read from it.
    VundDataReport::reportData(false,
                               mWindow->nick().empty() ? kReportCloseWithoutNick : kReportCloseWithNick,
                               mAppId, std::nullopt);
    // The view was built on the controller, so it has to go first.
    mWindowView.reset();
    // The controller may be the one asking for the close: it goes at the next turn.
    std::shared_ptr<SetHeadImageViewController> ending(std::move(mWindow));
    // The empty task exists only to hold the last reference; the controller dies when the loop
    // drops the task. It is a shared_ptr because a std::function needs a copyable capture.
    host::PerformOnMainThread([ending]() {});
    // Without this, a picture still waiting would go to the embedded controller, which is the
    // active one once mWindow is empty.
    mTimer.stop();
}

bool VundUiKit::popWebViewWnd(const std::string& url, const std::string& title,
                              VundStoryPageDelegate* delegate) {
    // Set before the window opens, so that navigations raised while opening already go to the new
    // delegate.
    mStoryDelegate = delegate;
    if (mWebViewKit) {
        return mWebViewKit->openWithUrl(url, title, &mWebWatch);
    }
    mWebViewKit = std::make_unique<VundWebViewKit>(url, title, &mWebWatch);
    return mWebViewKit->open();
}

VundLoginViewKit* VundUiKit::getLoginViewController(const std::string&, const std::vector<std::string>&,
                                                    const std::string&, const std::map<std::string, std::string>&,
                                                    CorvaneLoginDelegate*, VundLoginViewDelegate*) {
    return nullptr;
}

bool VundUiKit::popLoginWnd(const std::string&, const std::vector<std::string>&, const std::string&,
                            const std::map<std::string, std::string>&, CorvaneLoginDelegate*,
                            VundLoginViewDelegate*) {
    return true;
}

bool VundUiKit::webViewNavigate(const std::string& url) {
    // Without a delegate the page may go anywhere.
    return mStoryDelegate == nullptr || mStoryDelegate->storyPageShouldLoad(url);
}

void VundUiKit::closeWebView() {
    if (mWebViewKit) {
        // The kit object is kept after closing, and the next popWebViewWnd opens its page in it.
        mWebViewKit->doClose();
    }
}

VundWebViewKit* VundUiKit::webWindow() const {
    return mWebViewKit && mWebViewKit->isOpen() && !mWebViewKit->isClosing() ? mWebViewKit.get() : nullptr;
}

namespace {
// A static inside a function is built on first use, so an alert can be raised without depending on
// the order in which globals are initialised.
std::optional<VundAlert>& UiKitPendingAlert() {
    static std::optional<VundAlert> alert;
    return alert;
}

// The alert on screen and what it says.
struct UiKitAlertOnScreen {
    std::unique_ptr<VundAlertView> view;
    VundAlert alert;
};
UiKitAlertOnScreen& UiKitShownAlert() {
    static UiKitAlertOnScreen shown;
    return shown;
}
} // namespace

void VundShowAlert(VundAlert alert) {
    // Recorded before the check for a repeat, so VundTakeAlert also returns an alert that was not
    // shown a second time.
    UiKitPendingAlert() = alert;
    UiKitAlertOnScreen& shown = UiKitShownAlert();
    // The same alert raised again while it is still up (the network check says it every second)
    // is not piled on top of itself.
    if (shown.view && shown.view->shown() && shown.alert.title == alert.title &&
        shown.alert.message == alert.message) {
        return;
    }
    // The button's click runs inside the window: the window goes at the next run-loop turn.
    auto onClose = []() { host::PerformOnMainThread([]() { UiKitShownAlert().view.reset(); }); };
    // The one before goes first: one of the library's alerts is up at a time.
    shown.view.reset();
    shown.view = std::make_unique<VundAlertView>(alert.title, alert.message, alert.button, onClose);
    // Moved only now, because the comparison and the new view above still needed the strings.
    shown.alert = std::move(alert);
}

std::optional<VundAlert> VundTakeAlert() {
    auto alert = std::move(UiKitPendingAlert());
    // Moving from an optional leaves it holding a moved-from alert; the reset makes the next take
    // return nothing.
    UiKitPendingAlert().reset();
    return alert;
}

VundAlertView* VundAlertOnScreen() {
    VundAlertView* view = UiKitShownAlert().view.get();
    // After a close the view object can remain until the next run-loop turn; shown() keeps it from
    // being handed out meanwhile.
    return view != nullptr && view->shown() ? view : nullptr;
}

void VundCloseAlert() {
    // Destroys the window at once, not at the next turn, so it must not be called from within the
    // alert's own click.
    UiKitShownAlert().view.reset();
}
