#include "VundWebWindowView.h"

#include "NPConfig.h"
#include "NPGUIButton.h"
#include "NPGUIDesktop.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUILanguage.h"
#include "NPGUIPanel.h"
#include "NPGUIWindow.h"
#include "NPStringUtil.h"

#include <algorithm>
#include <utility>

namespace {

constexpr float kBarHeight = 64.0f;
constexpr float kCloseWidth = 120.0f;

class VundWebGUIWindow : public NPGUIWindow {
public:
    explicit VundWebGUIWindow(std::function<void()> onClose) : mOnClose(std::move(onClose)) {}
    void HandleEvent(uint32_t type, NPGUIEventArgs& args) override {
        NPGUIWindow::HandleEvent(type, args);
        if (type == NPGUIEventType::ButtonClick && args.sender != nullptr &&
            args.sender->GetName() == VundWebWindowView::kCloseName && mOnClose) {
            mOnClose();
        }
    }

private:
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
    const NPFontInfo font(0, size, 0, 0);
    label->SetTextFontInfo(font);
    label->SetTextFontUnit(NPGUIUnit(0.0f, static_cast<float>(size)));
    NPFontDraw draw = label->GetTextBackDraw();
    draw.mNormalColor = color;
    label->SetTextBackDraw(draw);
    label->SetTextAlign(NPGUILabel::kAlignCenter);
    label->SetTextSL(true);
}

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
    mWindow = new VundWebGUIWindow(std::move(onClose));
    mWindow->SetName(kWindowName);
    desktop->AddChild(mWindow);
    PlaceWebControl(mWindow, 0.0f, 0.0f, width, height);
    PaintWebControl(mWindow, NPColor(1.0f, 1.0f, 1.0f, 1.0f));

    // Everything lies directly on the window: a control's colour tints its children.
    auto* bar = new NPGUIPanel();
    mWindow->AddChild(bar);
    PlaceWebControl(bar, 0.0f, 0.0f, width, kBarHeight);
    PaintWebControl(bar, NPColor(0.16f, 0.45f, 0.78f, 1.0f));
    bar->SetAcceptHits(false);

    auto* title = new NPGUILabel(mWindow);
    title->SetName(kTitleName);
    mWindow->AddChild(title);
    PlaceWebControl(title, kCloseWidth, 0.0f, width - 2.0f * kCloseWidth, kBarHeight);
    LetterWebLabel(title, 28, NPColor(1.0f, 1.0f, 1.0f, 1.0f));
    title->SetAcceptHits(false);

    // The button's face is a panel of its own: a control's colour tints its text too.
    auto* face = new NPGUIPanel();
    mWindow->AddChild(face);
    PlaceWebControl(face, 8.0f, 8.0f, kCloseWidth - 16.0f, kBarHeight - 16.0f);
    PaintWebControl(face, NPColor(0.10f, 0.32f, 0.60f, 1.0f));
    face->SetAcceptHits(false);
    auto* close = new NPGUIButton(mWindow);
    close->SetName(kCloseName);
    mWindow->AddChild(close);
    PlaceWebControl(close, 8.0f, 8.0f, kCloseWidth - 16.0f, kBarHeight - 16.0f);
    LetterWebLabel(close, 26, NPColor(1.0f, 1.0f, 1.0f, 1.0f));
    close->SetText(WebWindowText("ZimoWeb_Close", L"Close"));

    auto* page = new NPGUILabel(mWindow);
    page->SetName(kPageName);
    mWindow->AddChild(page);
    PlaceWebControl(page, 24.0f, kBarHeight + 24.0f, width - 48.0f, height - kBarHeight - 48.0f);
    LetterWebLabel(page, 30, NPColor(0.20f, 0.22f, 0.26f, 1.0f));
    page->SetAcceptHits(false);

    desktop->AddModalWnd(mWindow);
}

VundWebWindowView::~VundWebWindowView() {
    NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
    if (mWindow == nullptr || desktop == nullptr) {
        return;
    }
    // Only a window the desktop still holds is ours to remove: a desktop cleared meanwhile took it.
    const auto& windows = desktop->GetChildren();
    if (std::find(windows.begin(), windows.end(), mWindow) != windows.end()) {
        desktop->DelModalWnd(mWindow);
        desktop->DelChild(mWindow, true);
    }
}

void VundWebWindowView::setTitle(const std::string& title) {
    if (mWindow != nullptr) {
        if (auto* label = NPDynamicCast<NPGUILabel>(mWindow->RecChildByName(kTitleName))) {
            label->SetTextA(title);
        }
    }
}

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
