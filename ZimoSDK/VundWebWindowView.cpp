/*
 * Draws the web window and an alert box with the game's GUI controls. Each constructor makes a
 * window over the whole desktop, lays panels, labels and a button directly on it, and makes it
 * modal last; without a desktop it builds nothing. A click on the named button runs the callback
 * given at construction. The desktop holds the window and may delete it first, so the destructors
 * look it up among the desktop's children before removing it.
 */
#include "VundWebWindowView.h"

#include "NPConfig.h"
#include "NPGUIButton.h"
#include "NPGUIDesktop.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUILanguage.h"
#include "NPGUIPanel.h"
#include "NPGUIRemotePicture.h"
#include "NPGUIWindow.h"
#include "NPStringUtil.h"
#include "HostBundleInfo.h"
#include "VundApiTool.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace {

constexpr float kBarHeight = 64.0f;
constexpr float kCloseWidth = 120.0f;

// A window whose button of the given name runs onClose.
class VundWebGUIWindow : public NPGUIWindow {
public:
    VundWebGUIWindow(const char* closeName, std::function<void()> onClose)
        : mCloseName(closeName), mOnClose(std::move(onClose)) {}
    // The base class handles the event first. A click then counts only if its sender carries the
    // chosen name, so another button on the window would not run the callback.
    void HandleEvent(uint32_t type, NPGUIEventArgs& args) override {
        NPGUIWindow::HandleEvent(type, args);
        if (type == NPGUIEventType::ButtonClick && args.sender != nullptr &&
            args.sender->GetName() == mCloseName && mOnClose) {
            mOnClose();
        }
    }

private:
    std::string mCloseName;
    std::function<void()> mOnClose;
};

void PlaceWebControl(NPGUIControl* control, float x, float y, float w, float h) {
    control->SetAcceptPTLS(true);
    control->SetAcceptSZLS(true);
    control->SetRenderPT(NPGUIUnitVec2(0.0f, x, 0.0f, y));
    control->SetRenderSZ(NPGUIUnitVec2(0.0f, w, 0.0f, h));
}

void PaintWebControl(NPGUIControl* control, const NPColor& color) {
    control->SetColor(color);
    control->SetDrawColor(true);
}

// One line of text of the pixel size in the colour.
void LetterWebLabel(NPGUILabel* label, int32_t size, const NPColor& color) {
    // The same size goes into the font and the text unit, so the two stay in step. The draw
    // settings are read, changed and written back, which keeps their other values.
    const NPFontInfo font(0, size, 0, 0);
    label->SetTextFontInfo(font);
    label->SetTextFontUnit(NPGUIUnit(0.0f, static_cast<float>(size)));
    NPFontDraw draw = label->GetTextBackDraw();
    draw.mNormalColor = color;
    label->SetTextBackDraw(draw);
    label->SetTextAlign(NPGUILabel::kAlignCenter);
    label->SetTextSL(true);
}

// A window over the whole desktop whose button closeName runs onClose.
NPGUIWindow* MakeWebWindow(NPGUIDesktop* desktop, const char* name, const char* closeName,
                           std::function<void()> onClose) {
    // The window becomes the desktop's child and is not deleted by its creator directly; it goes
    // through RemoveWebWindow or when the desktop is cleared.
    NPGUIWindow* window = new VundWebGUIWindow(closeName, std::move(onClose));
    window->SetName(name);
    desktop->AddChild(window);
    PlaceWebControl(window, 0.0f, 0.0f, NPConfig::mGUIDesktop.x, NPConfig::mGUIDesktop.y);
    return window;
}

// A coloured panel on the window that takes no touch.
NPGUIPanel* AddWebPanel(NPGUIWindow* window, float x, float y, float w, float h, const NPColor& color) {
    auto* panel = new NPGUIPanel();
    window->AddChild(panel);
    PlaceWebControl(panel, x, y, w, h);
    PaintWebControl(panel, color);
    panel->SetAcceptHits(false);
    return panel;
}

// A named one-line label on the window that takes no touch.
NPGUILabel* AddWebLabel(NPGUIWindow* window, const char* name, float x, float y, float w, float h, int32_t size,
                        const NPColor& color) {
    auto* label = new NPGUILabel(window);
    label->SetName(name);
    window->AddChild(label);
    PlaceWebControl(label, x, y, w, h);
    LetterWebLabel(label, size, color);
    label->SetAcceptHits(false);
    return label;
}

// The fallback serves both when no language table exists and when the table gives an empty text.
std::wstring WebWindowText(const char* key, const wchar_t* fallback) {
    if (NPGUILanguage::sInstance != nullptr) {
        const std::wstring& text = NPGUILanguage::sInstance->GetText(key);
        if (!text.empty()) {
            return text;
        }
    }
    return fallback;
}

} // namespace

// Yields a path only for an existing regular file named relative to the bundle directory. Every
// other case gives nullopt, and the window then keeps its plain coloured bar.
std::optional<std::string> VundWebNavigationController::navigationBarPicturePath() {
    const host::PlistValue::Dict* resources = VundApiTool::getAppDefinePath();
    if (resources == nullptr) {
        return std::nullopt;
    }
    const auto entry = resources->find("NavigationBar");
    // A missing entry becomes a null name, so the check below handles it together with an empty
    // one.
    const std::string* name = entry == resources->end() ? nullptr : entry->second.AsString();
    if (name == nullptr || name->empty()) {
        return std::nullopt;
    }
    const std::filesystem::path relative(*name);
    if (relative.is_absolute()) {
        return std::nullopt;
    }
    // Whole path parts are compared: "img/bar.png" passes, "img/../../bar.png" is refused for its
    // ".." part, and "a..b.png" passes because the dots are only a piece of a name.
    for (const auto& part : relative) {
        if (part == "..") {
            return std::nullopt;
        }
    }
    const std::string path = host::BundleDirectory() + "/" + *name;
    // With an error code the check returns false on a failed lookup instead of throwing.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
        return std::nullopt;
    }
    return path;
}

// Same lookup as WebWindowText, but the result is UTF-8. The fallback is returned unchanged, so it
// has to be UTF-8 already.
std::string VundWebWindowView::Text(const char* key, const char* fallback) {
    if (NPGUILanguage::sInstance != nullptr) {
        const std::wstring& text = NPGUILanguage::sInstance->GetText(key);
        if (!text.empty()) {
            return NPStringUtil::UnicodeToUTF8(text);
        }
    }
    return fallback;
}

VundWebWindowView::VundWebWindowView(std::function<void()> onClose) {
    NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
    if (desktop == nullptr) {
        return;
    }
    const float width = NPConfig::mGUIDesktop.x;
    const float height = NPConfig::mGUIDesktop.y;
    // From here the controls are added from back to front: bar, picture, title, button face,
    // button, page text.
    mWindow = MakeWebWindow(desktop, kWindowName, kCloseName, std::move(onClose));
    PaintWebControl(mWindow, NPColor(1.0f, 1.0f, 1.0f, 1.0f));

    // Everything lies directly on the window: a control's colour tints its children.
    AddWebPanel(mWindow, 0.0f, 0.0f, width, kBarHeight, NPColor(0.16f, 0.45f, 0.78f, 1.0f));
    if (const auto barPicture = VundWebNavigationController::navigationBarPicturePath()) {
        auto* picture = new NPGUIRemotePicture(mWindow);
        picture->SetName(kBarPictureName);
        mWindow->AddChild(picture);
        PlaceWebControl(picture, 0.0f, 0.0f, width, kBarHeight);
        picture->SetAcceptHits(false);
        // A file that does not read as a picture leaves the plain bar.
        if (!picture->BindImageFile(*barPicture)) {
            // The picture is already a child of the window, so it is taken out through the window.
            mWindow->DelChild(picture, true);
        }
    }

    // A close button's width is left free on both sides, which centres the title on the window and
    // not on the space beside the button. On a desktop 1000 wide it spans 120 to 880.
    AddWebLabel(mWindow, kTitleName, kCloseWidth, 0.0f, width - 2.0f * kCloseWidth, kBarHeight, 28,
                NPColor(1.0f, 1.0f, 1.0f, 1.0f));

    // The button's face is a panel of its own: a control's colour tints its text too.
    AddWebPanel(mWindow, 8.0f, 8.0f, kCloseWidth - 16.0f, kBarHeight - 16.0f, NPColor(0.10f, 0.32f, 0.60f, 1.0f));
    auto* close = new NPGUIButton(mWindow);
    close->SetName(kCloseName);
    mWindow->AddChild(close);
    // The same rectangle as the face panel above, 104 by 48 at 8, 8; the two have to change
    // together.
    PlaceWebControl(close, 8.0f, 8.0f, kCloseWidth - 16.0f, kBarHeight - 16.0f);
    LetterWebLabel(close, 26, NPColor(1.0f, 1.0f, 1.0f, 1.0f));
    close->SetText(WebWindowText("ZimoWeb_Close", L"Close"));

    // Fills the space below the bar with a margin of 24. On a desktop of 1000 by 600 it starts at
    // 24, 88 and is 952 by 488, ending at 976, 576.
    AddWebLabel(mWindow, kPageName, 24.0f, kBarHeight + 24.0f, width - 48.0f, height - kBarHeight - 48.0f, 30,
                NPColor(0.20f, 0.22f, 0.26f, 1.0f));

    // Made modal once its contents are in place. RemoveWebWindow has to undo both this and the
    // AddChild in MakeWebWindow.
    desktop->AddModalWnd(mWindow);
}

namespace {

// Whether the desktop still holds our window of that name. A desktop cleared meanwhile has deleted
// it, and another window may since sit at its address: only one of our name is taken for ours.
bool DesktopHoldsWindow(const NPGUIWindow* window, const char* name) {
    NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
    if (window == nullptr || desktop == nullptr) {
        return false;
    }
    const auto& windows = desktop->GetChildren();
    // The pointer may be dangling, so its address is only compared; the name is read from the
    // entry found in the desktop's own list.
    const auto found = std::find(windows.begin(), windows.end(), window);
    return found != windows.end() && (*found)->GetName() == name;
}

void RemoveWebWindow(NPGUIWindow* window, const char* name) {
    if (DesktopHoldsWindow(window, name)) {
        // Taken off the modal windows before DelChild deletes it, so that no pointer to a deleted
        // window stays there.
        NPGUIDesktop::sInstance->DelModalWnd(window);
        NPGUIDesktop::sInstance->DelChild(window, true);
    }
}

} // namespace

VundWebWindowView::~VundWebWindowView() {
    RemoveWebWindow(mWindow, kWindowName);
}

void VundWebWindowView::setTitle(const std::string& title) {
    if (mWindow != nullptr) {
        // No pointer to the label is kept; it is found by name on each call, and a missing one is
        // skipped.
        if (auto* label = NPDynamicCast<NPGUILabel>(mWindow->RecChildByName(kTitleName))) {
            label->SetTextA(title);
        }
    }
}

// While loading is true the text argument is ignored in favour of the loading message.
void VundWebWindowView::setPage(const std::string& text, bool loading) {
    if (mWindow != nullptr) {
        if (auto* label = NPDynamicCast<NPGUILabel>(mWindow->RecChildByName(kPageName))) {
            if (loading) {
                label->SetText(WebWindowText("ZimoWeb_Loading", L"Loading…"));
            } else {
                label->SetTextA(text);
            }
        }
    }
}

VundAlertView::VundAlertView(const std::string& title, const std::string& message, const std::string& button,
                             std::function<void()> onClose) {
    NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
    if (desktop == nullptr) {
        return;
    }
    constexpr float kBoxWidth = 540.0f;
    constexpr float kBoxHeight = 280.0f;
    constexpr float kButtonHeight = 72.0f;
    const float width = NPConfig::mGUIDesktop.x;
    const float height = NPConfig::mGUIDesktop.y;
    // The window covers the desktop so that the game behind takes no touch; the box is in its middle.
    mWindow = MakeWebWindow(desktop, kWindowName, kButtonName, std::move(onClose));

    // The alpha is set on this black panel alone, so the game shows through it while the box added
    // later stays opaque.
    AddWebPanel(mWindow, 0.0f, 0.0f, width, height, NPColor(0.0f, 0.0f, 0.0f, 1.0f))->SetAlpha(0.45f);

    // On a desktop of 1280 by 720 the box of 540 by 280 starts at 370, 220.
    const float left = (width - kBoxWidth) / 2.0f;
    const float top = (height - kBoxHeight) / 2.0f;
    AddWebPanel(mWindow, left, top, kBoxWidth, kBoxHeight, NPColor(0.97f, 0.97f, 0.98f, 1.0f));
    AddWebLabel(mWindow, kTitleName, left + 16.0f, top + 24.0f, kBoxWidth - 32.0f, 48.0f, 32,
                NPColor(0.10f, 0.10f, 0.12f, 1.0f))
        ->SetTextA(title);
    AddWebLabel(mWindow, kMessageName, left + 16.0f, top + 84.0f, kBoxWidth - 32.0f, 96.0f, 28,
                NPColor(0.20f, 0.22f, 0.26f, 1.0f))
        ->SetTextA(message);
    AddWebPanel(mWindow, left, top + kBoxHeight - kButtonHeight - 2.0f, kBoxWidth, 2.0f,
                NPColor(0.78f, 0.80f, 0.84f, 1.0f));

    auto* press = new NPGUIButton(mWindow);
    press->SetName(kButtonName);
    mWindow->AddChild(press);
    PlaceWebControl(press, left, top + kBoxHeight - kButtonHeight, kBoxWidth, kButtonHeight);
    LetterWebLabel(press, 30, NPColor(0.16f, 0.45f, 0.78f, 1.0f));
    press->SetTextA(button);

    desktop->AddModalWnd(mWindow);
}

// Asks the desktop instead of testing the pointer, so it turns false when a cleared desktop has
// deleted the window.
bool VundAlertView::shown() const {
    return DesktopHoldsWindow(mWindow, kWindowName);
}

// Removing the window does not run onClose; that takes a button click. The click handler in turn
// removes nothing itself, so the alert's owner ends the alert by destroying this object.
VundAlertView::~VundAlertView() {
    RemoveWebWindow(mWindow, kWindowName);
}
