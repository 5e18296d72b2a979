#include "NPGUIDesktop.h"

#include <algorithm>

#include "NPConfig.h"
#include "r3aFile.h"
#include "NPGUIDesktopHook.h"
#include "NPGUIWindow.h"

NP_IMPLEMENT_RTTI(NPGUIDesktop, NPGUIPanel)

NPGUIDesktop* NPGUIDesktop::sInstance = nullptr;

namespace {

// Marks a queued message whose control has gone away: an unknown type, so it is skipped.
constexpr uint32_t kDroppedMsg = 0xFFFFFFFFu;

// True when the control is the removed one or lies inside it.
bool InsideRemoved(const NPGUIControl* control, const NPGUIControl* removed) {
    return control != nullptr && (control == removed || control->WasAncestor(removed));
}

// Tells the control that loses (focus or capture) and then the one that gains, each with the
// other as the other control.
void HandOver(NPGUIControl* old, NPGUIControl* now, void (NPGUIControl::*lost)(NPGUIEventArgs&),
              void (NPGUIControl::*gained)(NPGUIEventArgs&)) {
    if (old != nullptr) {
        NPGUIFocusEventArgs args(old, now);
        (old->*lost)(args);
    }
    if (now != nullptr) {
        NPGUIFocusEventArgs args(now, old);
        (now->*gained)(args);
    }
}

} // namespace

// Installed only while sInstance is set, so every entry may use it.
const NPGUIDesktopHook NPGUIDesktop::sHook = {
    []() { return sInstance->mCatchCtrl; },
    []() { return sInstance->mEventCtrl; },
    [](NPGUIControl* control) { sInstance->mEventCtrl = control; },
    [](NPGUIControl* control, uint32_t type) { sInstance->PostGUIMsg(NPGUIMsg(control, type)); },
    [](NPGUIControl* control) { sInstance->ForgetControl(control); },
};

void NPGUIDesktop::Init() {
    if (sInstance != nullptr) {
        return;
    }
    sInstance = new NPGUIDesktop();
    NPGUIDesktopHook::Install(&sHook);
}

int NPGUIDesktop::ShutDown() {
    NPGUIDesktop* desktop = sInstance;
    if (desktop != nullptr) {
        // The windows die after the hook is gone, so they see no desktop: nothing defers their
        // deletion and nothing is queued that no one would carry out.
        NPGUIDesktopHook::Install(nullptr);
        sInstance = nullptr;
        desktop->DeleteThis();
    }
    return 0;
}

NPGUIDesktop::NPGUIDesktop() {
    SetRenderSZ(NPGUIUnitVec2::PositiveOne);
    SetLoadedSZ(NPGUIUnitVec2::PositiveOne);
    // Each axis its own screen length: the desktop covers the whole screen.
    SetAcceptPTLS(true);
    SetAcceptSZLS(true);
    Refresh();
}

NPGUIDesktop::~NPGUIDesktop() {
    mFocusCtrl = nullptr;
    mCatchCtrl = nullptr;
    mEventCtrl = nullptr;
    mModalList.clear();
    // Messages still queued are dropped, not carried out.
    mMessages.clear();
    if (NPGUIDesktopHook::Get() == &sHook && sInstance == this) {
        NPGUIDesktopHook::Install(nullptr);
        sInstance = nullptr;
    }
}

NPGUIWindow* NPGUIDesktop::AddWindowFromFile(const std::string& name, WindowCreator creator) {
    const bool binary = NPConfig::mBinaryLoad;
    const std::string file = binary ? name + ".bin" : name;
    // A fresh window for each try: a load that failed may have left part of a layout behind. A
    // downloaded layout that does not load gives way to the shipped one.
    NPGUIWindow* window = r3a::ReadWithShippedFallback(file, "not a readable layout", [&]() -> NPGUIWindow* {
        NPGUIWindow* made = creator != nullptr ? creator() : new NPGUIWindow();
        if (made != nullptr && !(binary ? made->LoadBinFile(file) : made->LoadXmlFile(file))) {
            made->DeleteThis();
            made = nullptr;
        }
        return made;
    });
    if (window == nullptr) {
        return nullptr;
    }
    AddChild(window, true);
    return window;
}

// ---- Deferred messages ---------------------------------------------------------------------------

void NPGUIDesktop::PostGUIMsg(const NPGUIMsg& msg) {
    mMessages.push_back(msg);
}

void NPGUIDesktop::ProcGUIMsg() {
    // A handler run by a message may update the desktop again; the outer pass carries on.
    if (mProcessing) {
        return;
    }
    mProcessing = true;
    // The count is read afresh each time: messages posted meanwhile run in this same pass, after
    // those posted before them. Each is copied out first, as posting may move the queue.
    for (size_t i = 0; i < mMessages.size(); ++i) {
        const NPGUIMsg msg = mMessages[i];
        CarryOut(msg);
    }
    mMessages.clear();
    mProcessing = false;
}

void NPGUIDesktop::CarryOut(const NPGUIMsg& msg) {
    NPGUIControl* control = msg.mControl;
    switch (msg.mType) {
        case NPGUIMsg::kDelete:
            if (control != nullptr) {
                if (NPGUIControl* parent = control->GetParent()) {
                    parent->DelChild(control, false);
                }
                control->DeleteThis();
            }
            break;
        case NPGUIMsg::kFocus:
            SetFocusCtrl(control);
            break;
        case NPGUIMsg::kCapture:
            SetCatchCtrl(control);
            break;
        case NPGUIMsg::kShow:
            if (control != nullptr) {
                control->Show(true);
            }
            break;
        case NPGUIMsg::kHide:
            if (control != nullptr) {
                control->Hide(true);
            }
            break;
        case NPGUIMsg::kShowAnim:
            if (control != nullptr) {
                control->SetShowAnimPlay();
            }
            break;
        case NPGUIMsg::kHideAnim:
            if (control != nullptr) {
                control->SetHideAnimPlay();
            }
            break;
        case NPGUIMsg::kDeadAnim:
            if (control != nullptr) {
                control->SetDeadAnimPlay();
            }
            break;
        default:
            // Unknown types, and messages whose control went away meanwhile, do nothing.
            break;
    }
}

void NPGUIDesktop::ForgetControl(NPGUIControl* control) {
    if (control == this) {
        return;
    }
    if (mFocusCtrl == control) {
        mFocusCtrl = nullptr;
    }
    if (mCatchCtrl == control) {
        mCatchCtrl = nullptr;
    }
    if (mEventCtrl == control) {
        mEventCtrl = nullptr;
    }
    mModalList.erase(std::remove(mModalList.begin(), mModalList.end(), control), mModalList.end());
    // Entries stay in place (the queue may be running); they only stop naming the control.
    for (NPGUIMsg& msg : mMessages) {
        if (msg.mControl == control) {
            msg.mType = kDroppedMsg;
            msg.mControl = nullptr;
        }
    }
}

// ---- Focus and capture -------------------------------------------------------------------------

void NPGUIDesktop::SetFocusCtrl(NPGUIControl* control) {
    if (control == mFocusCtrl) {
        return;
    }
    NPGUIControl* old = mFocusCtrl;
    mFocusCtrl = control;
    if (mCatchCtrl != control) {
        SetCatchCtrl(nullptr);
    }
    HandOver(old, control, &NPGUIControl::OnLostFocus, &NPGUIControl::OnGainFocus);
}

void NPGUIDesktop::SetCatchCtrl(NPGUIControl* control) {
    if (control == mCatchCtrl) {
        return;
    }
    NPGUIControl* old = mCatchCtrl;
    mCatchCtrl = control;
    HandOver(old, control, &NPGUIControl::OnLostCatch, &NPGUIControl::OnGainCatch);
    // The focus follows the capture.
    if (mCatchCtrl != nullptr) {
        SetFocusCtrl(mCatchCtrl);
    }
}

// ---- Modal windows -------------------------------------------------------------------------------

NPGUIWindow* NPGUIDesktop::GetModalTop() const {
    return mModalList.empty() ? nullptr : mModalList.back();
}

void NPGUIDesktop::AddModalWnd(NPGUIWindow* window) {
    if (window == nullptr) {
        return;
    }
    SetFocusCtrl(window);
    mModalList.erase(std::remove(mModalList.begin(), mModalList.end(), window), mModalList.end());
    window->BringToFront();
    mModalList.push_back(window);
}

void NPGUIDesktop::DelModalWnd(NPGUIWindow* window) {
    const auto it = std::find(mModalList.begin(), mModalList.end(), window);
    if (it != mModalList.end()) {
        mModalList.erase(it);
    }
}

// ---- Frame and tree ------------------------------------------------------------------------------

void NPGUIDesktop::Update(float seconds) {
    NPGUIPanel::Update(seconds);
    ProcGUIMsg();
}

void NPGUIDesktop::Render() {
    NPGUIPanel::Render();
}

void NPGUIDesktop::OnChildAdd(NPGUIEventArgs& args) {
    Invalid();
    NPGUIWindow* window = NPDynamicCast<NPGUIWindow>(NPGUIWord::ToControl(args.param1));
    if (window != nullptr && window->GetVisible() && window->GetModal()) {
        AddModalWnd(window);
    }
    HandleEvent(NPGUIEventType::ChildAdd, args);
}

void NPGUIDesktop::OnChildDel(NPGUIEventArgs& args) {
    Invalid();
    // Whatever its flags say now, a window that leaves the desktop leaves the modal stack: one
    // left behind would keep every touch from the rest of the screen.
    NPGUIWindow* window = NPDynamicCast<NPGUIWindow>(NPGUIWord::ToControl(args.param1));
    if (window != nullptr) {
        DelModalWnd(window);
    }
    HandleEvent(NPGUIEventType::ChildDel, args);
}

void NPGUIDesktop::OnEventChildDel(NPGUIEventArgs& args) {
    const NPGUIControl* removed = NPGUIWord::ToControl(args.param1);
    if (removed == nullptr) {
        return;
    }
    if (InsideRemoved(mCatchCtrl, removed)) {
        SetCatchCtrl(nullptr);
    }
    if (InsideRemoved(mFocusCtrl, removed)) {
        SetFocusCtrl(nullptr);
    }
    if (InsideRemoved(mEventCtrl, removed)) {
        mEventCtrl = nullptr;
    }
}
