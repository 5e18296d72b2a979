/*
 * Draws the screen for choosing a square head picture and passes the player's input to
 * SetHeadImageViewController, which holds the state. The constructor builds a window of fixed
 * controls placed in view points, and HeadViewSpace turns those into desktop pixels. Clicks,
 * drags, pinches and wheel steps go from the window to the controller; nothing is redrawn at that
 * moment. Instead each window update calls sync(), which reads the controller and brings picture,
 * texts, buttons and toast into line. The window and the raw touch listener both point back to the
 * view, so the destructor has to detach them.
 */
#include "VundHeadImageView.h"

#include "NPGUIButton.h"
#include "NPGUIDesktop.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIRemotePicture.h"
#include "NPGUITouchProc.h"
#include "NPGUIWindow.h"
#include "VundUiKit.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// The window's points, scaled and centred on the desktop.
struct HeadViewSpace {
    float scale = 1, originX = 0, originY = 0;
    // A point lands at the origin plus its distance times the scale: with a scale of 2 and originX
    // 40, x = 10 comes to pixel 60. Sizes are scaled without the origin.
    void place(NPGUIControl* control, const VundRect& rect) const {
        control->SetAcceptPTLS(true);
        control->SetAcceptSZLS(true);
        control->SetRenderPT(NPGUIUnitVec2(0.0f, originX + static_cast<float>(rect.x) * scale, 0.0f,
                                           originY + static_cast<float>(rect.y) * scale));
        control->SetRenderSZ(NPGUIUnitVec2(0.0f, static_cast<float>(rect.w) * scale, 0.0f,
                                           static_cast<float>(rect.h) * scale));
    }
};

// A tint multiplies down the tree and its alpha is not used: the opacity is the control's own.
void PaintHeadControl(NPGUIControl* control, const NPColor& color) {
    control->SetColor(NPColor(color.R, color.G, color.B, 1.0f));
    control->SetAlpha(color.A);
    control->SetDrawColor(true);
}

// Translates GUI events and raw touches into controller calls. It keeps only what input needs
// between two steps: the last drag point, the fingers down and their distance, plus the record of
// which picture the texture was made from.
class VundHeadGUIWindow : public NPGUIWindow {
public:
    VundHeadGUIWindow(SetHeadImageViewController& controller, HeadViewSpace space)
        : mController(controller), mSpace(space) {}

    void Update(float seconds) override {
        NPGUIWindow::Update(seconds);
        // mView is used without a check, so the constructor of the view sets it before the window
        // joins the desktop.
        mView->sync();
    }
    void HandleEvent(uint32_t type, NPGUIEventArgs& args) override {
        NPGUIWindow::HandleEvent(type, args);
        if (type == NPGUIEventType::ButtonClick && args.sender != nullptr) {
            if (args.sender->GetName() == VundHeadImageView::kCancelName) {
                mController.cancelBtnClick();
            } else if (args.sender->GetName() == VundHeadImageView::kSelectName &&
                       mController.selectEnabled()) {
                mController.selectBtnClick();
            }
        }
    }
    void OnMouseDown(NPGUIEventArgs& args) override {
        NPGUIWindow::OnMouseDown(args);
        if (auto* mouse = dynamic_cast<NPGUIMouseEventArgs*>(&args)) {
            // The press point is where the first drag step is measured from.
            mLast = mouse->global;
            mController.beginDrag();
        }
    }
    void OnMouseDrag(NPGUIEventArgs& args) override {
        NPGUIWindow::OnMouseDrag(args);
        if (auto* mouse = dynamic_cast<NPGUIMouseEventArgs*>(&args)) {
            // Two fingers zoom: the first one's moves do not drag meanwhile.
            if (mFingers.size() < 2) {
                // Moves come in desktop pixels and the controller works in view points: 30 pixels
                // at a scale of 2 drag by 15.
                mController.dragBy((mouse->global.x - mLast.x) / mSpace.scale,
                                   (mouse->global.y - mLast.y) / mSpace.scale);
            }
            // Kept current during a pinch too; otherwise the first drag after it would jump by the
            // whole way the finger had moved meanwhile.
            mLast = mouse->global;
        }
    }

    // Every touch and wheel step of the platform: two fingers zoom by the change of the distance
    // between them, a wheel step by kWheelZoomStep. Only while this window is the top one.
    void OnRawInput(NPGUITouchProc::RawPhase phase, int32_t identity, const NPVector2& point, float steps) {
        using Phase = NPGUITouchProc::RawPhase;
        // Handled before the OnTop() test, so a lifted finger is forgotten even while another
        // window is on top. Clearing the distance makes the next pair of fingers start afresh.
        if (phase == Phase::Rise) {
            mFingers.erase(identity);
            mPinchDistance = 0;
            return;
        }
        if (!OnTop()) {
            // Fingers are dropped while something covers the window. When it is on top again,
            // their moves are ignored until they are put down anew.
            mFingers.clear();
            mPinchDistance = 0;
            return;
        }
        if (phase == Phase::Wheel) {
            // The power makes steps multiply: two steps zoom by the square of kWheelZoomStep, and
            // a step back undoes a step forward as far as the controller's limits allow.
            mController.zoomBy(std::pow(VundHeadImageView::kWheelZoomStep, static_cast<double>(steps)));
            return;
        }
        // A finger whose press was not recorded here must not join a pinch halfway.
        if (phase == Phase::Move && mFingers.find(identity) == mFingers.end()) {
            return;
        }
        mFingers[identity] = point;
        // Zooming needs exactly two fingers. A third one clears the distance, so going back to two
        // does not zoom by a stale ratio.
        if (mFingers.size() != 2) {
            mPinchDistance = 0;
            return;
        }
        const NPVector2 a = mFingers.begin()->second;
        const NPVector2 b = std::next(mFingers.begin())->second;
        const double distance = std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
        // The first step with two fingers only records their distance. After that each move zooms
        // by the ratio to the step before: from 100 to 120 pixels is a factor of 1.2. The tests
        // for above 0 prevent a division by zero and a zoom factor of 0.
        if (phase == Phase::Move && mPinchDistance > 0 && distance > 0) {
            mController.zoomBy(distance / mPinchDistance);
        }
        mPinchDistance = distance;
    }
    bool OnTop() const {
        NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
        // A window that was never attached has no modal order to ask about, so it counts as being
        // on top.
        return !mAttached || (desktop != nullptr && desktop->GetModalTop() == this);
    }

    // Not owned; the view creates this window and outlives its use of the pointer by removing the
    // window in its destructor.
    VundHeadImageView* mView = nullptr;
    SetHeadImageViewController& mController;
    HeadViewSpace mSpace;
    NPVector2 mLast;
    // Compared as an address with the controller's picture, not read through. Together with the
    // size below it tells sync() whether the texture is still the right one.
    const ostrell::Picture* mShownPicture = nullptr;
    uint32_t mShownWidth = 0, mShownHeight = 0;
    bool mAttached = false;
    std::map<int32_t, NPVector2> mFingers; // the fingers down, by identity
    double mPinchDistance = 0;             // between the two fingers at the last step; 0 without two
};

// Adds a plain coloured rectangle that takes no hits. The parent gets the panel as its child;
// callers use the returned pointer only for further settings. Later panels cover earlier ones, so
// the order of the calls in the constructor is the drawing order.
NPGUIPanel* AddHeadPanel(NPGUIControl* parent, const HeadViewSpace& space, const VundRect& rect,
                         const NPColor& color) {
    auto* panel = new NPGUIPanel();
    parent->AddChild(panel);
    space.place(panel, rect);
    PaintHeadControl(panel, color);
    panel->SetAcceptHits(false);
    return panel;
}

NPGUILabel* AddHeadLabel(NPGUIWindow* owner, NPGUIControl* parent, const char* name,
                         const HeadViewSpace& space, const VundRect& rect, float fontSize) {
    auto* label = new NPGUILabel(owner);
    label->SetName(name);
    parent->AddChild(label);
    space.place(label, rect);
    // Font sizes are given in view points like the rectangles, then rounded to whole pixels: 14 at
    // a scale of 1.5 becomes 21.
    label->SetTextFontInfo(NPFontInfo(0, static_cast<int32_t>(std::lround(fontSize * space.scale)), 0, 0));
    label->SetTextAlign(NPGUILabel::kAlignCenter);
    label->SetTextSL(true);
    label->SetAcceptHits(false);
    return label;
}

NPGUIButton* AddHeadButton(NPGUIWindow* owner, const char* name, const char* text, const HeadViewSpace& space,
                           const VundRect& rect) {
    // The tint would darken the button's text too: the button's face is a panel of its own.
    AddHeadPanel(owner, space, rect, NPColor(0.25f, 0.25f, 0.25f, 0.9f));
    auto* button = new NPGUIButton(owner);
    button->SetName(name);
    owner->AddChild(button);
    space.place(button, rect);
    button->SetTextFontInfo(NPFontInfo(0, static_cast<int32_t>(std::lround(16 * space.scale)), 0, 0));
    button->SetTextAlign(NPGUILabel::kAlignCenter);
    button->SetTextSL(true);
    button->SetTextA(text);
    return button;
}

// The picture as an RGBA texture of a power-of-two square side (at most 1024), and the part of it
// the picture fills.
void BindHeadPicture(NPGUIRemotePicture* control, const ostrell::Picture& picture) {
    // Only larger pictures are shrunk, by the longer side: 2048 x 1536 becomes 1024 x 768, while
    // 300 x 200 keeps its size.
    const double fit = std::min(1.0, 1024.0 / std::max(picture.width, picture.height));
    const uint32_t w = std::max<uint32_t>(1, static_cast<uint32_t>(picture.width * fit));
    // A very flat picture would round down to no rows at all: 4096 x 2 gives a height of 0.5,
    // which this raises to 1.
    const uint32_t h = std::max<uint32_t>(1, static_cast<uint32_t>(picture.height * fit));
    const ostrell::Picture shown = fit < 1 ? ostrell::ScalePicture(picture, w, h) : picture;
    uint32_t side = 1;
    // Doubles until the longer side fits, so 300 x 200 gets a side of 512. The longer side is at
    // most 1024, and so is the result.
    while (side < std::max(w, h)) {
        side *= 2;
    }
    std::vector<uint8_t> rgba(size_t{side} * side * 4, 0);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            // The two rows differ in length: the source has w pixels of three bytes, the texture
            // has side pixels of four. What lies beyond the picture keeps its zero bytes.
            const uint8_t* from = shown.rgb.data() + (size_t{y} * w + x) * 3;
            uint8_t* to = rgba.data() + (size_t{y} * side + x) * 4;
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            to[3] = 255;
        }
    }
    control->CreateTexture(side, side, NPPixelFormat::RGBA8888, rgba.data(), "");
    // Limits drawing to the filled corner; without it the empty rest of the square would be
    // stretched into view with the picture.
    control->SetSrcRT(NPRect(0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h)));
}

} // namespace

VundHeadImageView::VundHeadImageView(SetHeadImageViewController& controller, float desktopWidth,
                                     float desktopHeight, bool attach) {
    NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
    // Leaves the view without a window. sync() and the destructor return early when mWindow is
    // null.
    if (attach && desktop == nullptr) {
        return;
    }
    HeadViewSpace space;
    // The smaller ratio lets the whole view fit. If the width allows a scale of 2 and the height
    // 1.5, the scale is 1.5 and the width left over is split equally between both sides.
    space.scale = std::min(desktopWidth / static_cast<float>(VundUiKit::kScreenWidth),
                           desktopHeight / static_cast<float>(VundUiKit::kScreenHeight));
    space.originX = (desktopWidth - static_cast<float>(VundUiKit::kScreenWidth) * space.scale) / 2;
    space.originY = (desktopHeight - static_cast<float>(VundUiKit::kScreenHeight) * space.scale) / 2;
    auto* window = new VundHeadGUIWindow(controller, space);
    window->mView = this;
    mWindow = window;
    mWindow->SetName(kWindowName);
    if (attach) {
        desktop->AddChild(mWindow);
        mAttached = true;
        window->mAttached = true;
    }
    if (NPGUITouchProc* router = NPGUITouchProc::sInstance) {
        // The listener captures this, so its id is kept for the destructor to clear it before the
        // view is gone.
        mRawListenerId = router->SetRawListener(
            [this](NPGUITouchProc::RawPhase phase, int32_t identity, const NPVector2& point, float steps) {
                // A desktop cleared meanwhile took the window with it.
                NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
                // The window is looked for by its address alone, without touching it, because a
                // cleared desktop may already have deleted it.
                if (mAttached && (desktop == nullptr ||
                                  std::find(desktop->GetChildren().begin(), desktop->GetChildren().end(),
                                            mWindow) == desktop->GetChildren().end())) {
                    return;
                }
                static_cast<VundHeadGUIWindow*>(mWindow)->OnRawInput(phase, identity, point, steps);
            });
    }
    mWindow->SetAcceptPTLS(true);
    mWindow->SetAcceptSZLS(true);
    mWindow->SetRenderPT(NPGUIUnitVec2(0.0f, 0.0f, 0.0f, 0.0f));
    mWindow->SetRenderSZ(NPGUIUnitVec2(0.0f, desktopWidth, 0.0f, desktopHeight));
    const HeadImageLayout& layout = controller.layout();
    // Covers the whole desktop, not just the view. The start is given as minus the origin in
    // points, which place() turns back into pixel 0.
    AddHeadPanel(mWindow, space,
                 {-space.originX / space.scale, -space.originY / space.scale, desktopWidth / space.scale,
                  desktopHeight / space.scale},
                 NPColor(0.0f, 0.0f, 0.0f, 1.0f));
    auto* picture = new NPGUIRemotePicture(mWindow);
    picture->SetName(kPictureName);
    mWindow->AddChild(picture);
    picture->SetAcceptHits(false);
    // The picture may reach past the window's sides: the desktop beside it stays black.
    const NPColor black(0.0f, 0.0f, 0.0f, 1.0f);
    // Zero when the view fills the desktop's width; the side panels are then left out. They come
    // after the picture so that they cover it.
    const double sideWidth = space.originX / space.scale;
    if (sideWidth > 0) {
        AddHeadPanel(mWindow, space, {-sideWidth, 0, sideWidth, VundUiKit::kScreenHeight}, black);
        AddHeadPanel(mWindow, space, {VundUiKit::kScreenWidth, 0, sideWidth, VundUiKit::kScreenHeight},
                     black);
    }
    const NPColor band(0.0f, 0.0f, 0.0f, 0.6f);
    AddHeadPanel(mWindow, space, layout.topBand, band);
    AddHeadPanel(mWindow, space, layout.bottomBand, band);
    // The square frame: a white outline of one point.
    const NPColor white(1.0f, 1.0f, 1.0f, 1.0f);
    const VundRect& frame = layout.destRect;
    // The line is one point thick but at least one pixel: a scale of 0.5 gives 2 points, which is
    // 1 pixel, and a scale of 2 gives 1 point, which is 2 pixels.
    const double line = std::max(1.0, 1.0 * space.scale) / space.scale;
    AddHeadPanel(mWindow, space, {frame.x, frame.y, frame.w, line}, white);
    AddHeadPanel(mWindow, space, {frame.x, frame.y + frame.h - line, frame.w, line}, white);
    AddHeadPanel(mWindow, space, {frame.x, frame.y, line, frame.h}, white);
    AddHeadPanel(mWindow, space, {frame.x + frame.w - line, frame.y, line, frame.h}, white);

    // The nick on the top band, the logo mark before it.
    AddHeadPanel(mWindow, space, layout.logo, NPColor(0.98f, 0.80f, 0.18f, 1.0f));
    AddHeadLabel(mWindow, mWindow, kNickName, space, layout.nickLabel, 18);

    AddHeadPanel(mWindow, space, layout.toolbar, NPColor(0.05f, 0.05f, 0.05f, 0.85f));
    const VundRect& bar = layout.toolbar;
    AddHeadButton(mWindow, kCancelName, SetHeadImageViewController::kCancelTitle, space,
                  {bar.x + 8, bar.y + 10, 60, bar.h - 20});
    AddHeadButton(mWindow, kSelectName, SetHeadImageViewController::kSelectTitle, space,
                  {bar.x + bar.w - 68, bar.y + 10, 60, bar.h - 20});
    AddHeadLabel(mWindow, mWindow, kCaptionName, space, layout.caption, 14)
        ->SetTextA(SetHeadImageViewController::kCaption);
    // The indicator's position is its centre, so half of the 40 points goes to each side.
    AddHeadLabel(mWindow, mWindow, kBusyName, space, {layout.indicatorX - 20, layout.indicatorY - 20, 40, 40},
                 28)
        ->SetTextA("…");

    // The toast in the middle of the view.
    const VundRect toastFrame = UINotifyView::defaultFrame();
    // Starts with an opacity of 0, so the toast stays unseen until sync() raises it. Its text is a
    // sibling and not a child, and sync() therefore sets both.
    auto* toast = AddHeadPanel(mWindow, space,
                               {(VundUiKit::kScreenWidth - toastFrame.w) / 2,
                                (VundUiKit::kScreenHeight - toastFrame.h) / 2, toastFrame.w, toastFrame.h},
                               NPColor(0.0f, 0.0f, 0.0f, 0.0f));
    toast->SetName(kToastName);
    AddHeadLabel(mWindow, mWindow, kToastTextName, space,
                 {(VundUiKit::kScreenWidth - toastFrame.w) / 2, (VundUiKit::kScreenHeight - toastFrame.h) / 2,
                  toastFrame.w, toastFrame.h},
                 14);
    if (attach) {
        // The window becomes modal only after its controls are in place. OnTop() compares with the
        // modal top, so raw input starts to count from here.
        desktop->AddModalWnd(mWindow);
    }
    // Fills in the picture, nick and button state at once instead of waiting for the first update.
    sync();
}

VundHeadImageView::~VundHeadImageView() {
    if (mWindow == nullptr) {
        return;
    }
    // Comes first, as the listener would otherwise still reach the view and its window while they
    // are being taken down.
    if (NPGUITouchProc* router = NPGUITouchProc::sInstance; router != nullptr && mRawListenerId != 0) {
        router->ClearRawListener(mRawListenerId);
    }
    NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
    // An attached window is handed back through the desktop, out of the modal order and then out
    // of the children. When the desktop is gone the window is not touched; one that was never
    // attached belongs to the view and is deleted here.
    if (mAttached && desktop != nullptr) {
        desktop->DelModalWnd(mWindow);
        desktop->DelChild(mWindow, true);
    } else if (!mAttached) {
        delete mWindow;
    }
}

// Copies the controller's state into the controls, looking each one up by name and passing over a
// missing one. It changes nothing in the controller, so it can run as often as needed.
void VundHeadImageView::sync() {
    auto* window = static_cast<VundHeadGUIWindow*>(mWindow);
    if (window == nullptr) {
        return;
    }
    SetHeadImageViewController& controller = window->mController;
    const HeadViewSpace& space = window->mSpace;
    if (auto* picture = NPDynamicCast<NPGUIRemotePicture>(mWindow->RecChildByName(kPictureName))) {
        const auto& image = controller.image();
        // Making the texture copies each pixel, so it is done only when the picture's address or
        // size differs from the last one bound. Dragging and zooming merely move the control
        // below.
        if (image && (window->mShownPicture != &*image || window->mShownWidth != image->width ||
                      window->mShownHeight != image->height)) {
            BindHeadPicture(picture, *image);
            window->mShownPicture = &*image;
            window->mShownWidth = image->width;
            window->mShownHeight = image->height;
        }
        picture->SetVisible(image.has_value());
        if (image) {
            // The offset says how far the view has moved across the picture, hence the minus: an
            // offset of 30 puts the left edge at -30. A width of 200 at a zoom of 2 takes 400
            // points.
            space.place(picture, {-controller.offsetX(), -controller.offsetY(),
                                  image->width * controller.zoom(), image->height * controller.zoom()});
        }
    }
    if (auto* nick = NPDynamicCast<NPGUILabel>(mWindow->RecChildByName(kNickName))) {
        nick->SetTextA(controller.shownNick());
    }
    if (auto* select = NPDynamicCast<NPGUILabel>(mWindow->RecChildByName(kSelectName))) {
        select->SetTextA(controller.selectTitle());
        select->SetEnable(controller.selectEnabled());
    }
    if (auto* busy = mWindow->RecChildByName(kBusyName)) {
        busy->SetVisible(controller.indicatorTurning());
    }
    const UINotifyView* notify = controller.notify();
    // No notice counts as an opacity of 0, which hides both parts of the toast below.
    const double opacity = notify != nullptr ? notify->currentOpacity(VundUiKitClock()) : 0;
    if (auto* toast = mWindow->RecChildByName(kToastName)) {
        toast->SetAlpha(static_cast<float>(opacity));
    }
    if (auto* text = NPDynamicCast<NPGUILabel>(mWindow->RecChildByName(kToastTextName))) {
        // The toast's picture is a mark before its text: a check mark for a success, a cross for an error.
        const std::string mark = notify == nullptr              ? ""
                                 : notify->image() == "success" ? "√ "
                                 : notify->image() == "error"   ? "× "
                                                                : "";
        text->SetTextA(notify != nullptr ? mark + notify->text() : "");
        // The panel fades with its alpha, while the text is switched: it shows in full for as long
        // as the opacity is above 0.
        text->SetVisible(opacity > 0);
    }
}
