/*
 * Shows an update offer and then the progress of its download. The component only forwards: each
 * call looks up the page and passes its arguments on, with InitUpdate also showing it. Clicks go
 * the other way, from the page straight to the ResourceUpdateManager without passing the
 * component. Between Init and a click the page remembers two things: mIsApp, which picks the
 * download to start, and mIgnore, which is handed over when the offer is cancelled.
 */
#include "UpdateGUIComp.h"

#include <algorithm>
#include <cmath>

#include "NPGUICheckBox.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUIProgressBar.h"
#include "ResourceUpdateManager.h"
#include "r3aLog.h"

namespace HalvornGame {

const Zudad::RTTI UpdateGUIComp::TYPE{"UpdateGUIComp", &GameGUIComponent::TYPE};

UpdateGUIComp::UpdateGUIComp() : GameGUIComponent(kPanelType) {}

UpdateGUIComp::~UpdateGUIComp() = default;

const Zudad::RTTI* UpdateGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* UpdateGUIComp::Clone() const {
    return new UpdateGUIComp();
}

bool UpdateGUIComp::InitUpdate(const std::string& text, bool isApp, bool forced) {
    auto* page = dynamic_cast<UpdateGUIImpl*>(GetPage());
    if (page == nullptr) {
        r3aLog("UpdateGUIComp: no update page from %s", UpdateGUIImpl::kLayoutFile);
        return false;
    }
    // The page is filled before it is shown, so it does not come up with the previous offer's text
    // and buttons.
    page->Init(text, isApp, forced);
    OnReqShow(nullptr);
    return true;
}

void UpdateGUIComp::StartDownRes() {
    // The cast gives null both for a missing page and for one of another type, and the call then
    // does nothing.
    if (auto* page = dynamic_cast<UpdateGUIImpl*>(GetPage())) {
        page->StartDownRes();
    }
}

void UpdateGUIComp::Notify(float progress) {
    if (auto* page = dynamic_cast<UpdateGUIImpl*>(GetPage())) {
        page->UpdateProgress(progress);
    }
}

NP_IMPLEMENT_RTTI(UpdateGUIImpl, ::UpdateGUIDesign)

UpdateGUIImpl::~UpdateGUIImpl() {
    ClearOwner();
}

void UpdateGUIImpl::SetVisibleNow(const char* name, bool visible) {
    if (NPGUIControl* control = RecChildByName(name)) {
        if (visible) {
            control->Show(false);
        } else {
            control->Hide(false);
        }
    }
}

// Brings the page back to a fresh offer whatever the last one left behind: progress hidden, box
// unticked, update button enabled. A control the layout lacks is skipped, and the rest is still
// set up.
void UpdateGUIImpl::Init(const std::string& text, bool isApp, bool forced) {
    if (NPGUIControl* progress = RecChildByName("ProgressPanel")) {
        progress->Hide(true);
    }
    if (auto* label = NPDynamicCast<NPGUILabel>(RecChildByName("DescribeLab"))) {
        label->SetTextA(text);
    }
    if (auto* box = NPDynamicCast<NPGUICheckBox>(RecChildByName("IgnoreBox"))) {
        box->SetChecked(false, false);
    }
    if (NPGUIControl* offer = RecChildByName("UpdateConfigPanel")) {
        offer->Show(true);
    }
    // One of the two button panels is shown and the other hidden, so a forced offer does not
    // display the optional offer's panel.
    SetForcePanelVisible(forced);
    if (NPGUIControl* update = RecChildByName("UpdateBtn")) {
        update->SetEnable(true);
    }
    mIsApp = isApp;
    // Must agree with the box unticked above, because a click flips mIgnore instead of reading the
    // box.
    mIgnore = false;
}

void UpdateGUIImpl::SetForcePanelVisible(bool forced) {
    SetVisibleNow("ForceUpdatePanel", forced);
    SetVisibleNow("UnforceUpdatePanel", !forced);
}

void UpdateGUIImpl::StartDownRes() {
    if (NPGUIControl* progress = RecChildByName("ProgressPanel")) {
        progress->Show(true);
    }
    if (NPGUIControl* offer = RecChildByName("UpdateConfigPanel")) {
        offer->Hide(true);
    }
    if (auto* bar = NPDynamicCast<NPGUIProgressBar>(RecChildByName("ProgressBar"))) {
        // The bar is only written when its value changes; UpdateProgress does the same.
        if (bar->GetProgress() != 0.0f) {
            bar->SetProgress(0.0f);
        }
    }
}

void UpdateGUIImpl::UpdateProgress(float progress) {
    if (auto* bar = NPDynamicCast<NPGUIProgressBar>(RecChildByName("ProgressBar"))) {
        if (bar->GetProgress() != progress) {
            bar->SetProgress(progress);
        }
    }
    if (auto* label = NPDynamicCast<NPGUILabel>(RecChildByName("ProgressLab"))) {
        // Clamped to 0 to 1 and rounded down, so 0.427 reads 42%, 0.999 reads 99%, and 100%
        // appears only when progress reaches 1.
        const float clamped = std::min(std::max(progress, 0.0f), 1.0f);
        label->SetTextA(std::to_string(static_cast<int>(std::floor(clamped * 100.0f))) + "%");
    }
}

void UpdateGUIImpl::OnEventMouseDown(NPGUIEventArgs& /*args*/) {}

void UpdateGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    UpdateGUIDesign::OnEventMouseClick(args);
    ResourceUpdateManager* manager = ResourceUpdateManager::self;
    if (args.sender == nullptr || manager == nullptr) {
        return;
    }
    // Buttons are told apart by their layout names, so renaming one in the layout cuts it off here
    // without an error.
    const std::string& name = args.sender->GetName();
    if (name == "CancelBtn") {
        manager->EndUpdate(mIgnore);
    } else if (name == "UpdateBtn" || name == "ForceUpdateBtn") {
        // The optional and the forced button act alike; the kind of update set in Init decides
        // which download starts.
        if (mIsApp) {
            manager->StartDownAPP();
        } else {
            manager->StartDownRes();
        }
    } else if (name == "IgnoreBox") {
        // Ticking the box turns UpdateBtn off and a second click turns it on again. The choice
        // reaches the manager only when CancelBtn is clicked.
        mIgnore = !mIgnore;
        if (NPGUIControl* update = RecChildByName("UpdateBtn")) {
            update->SetEnable(!mIgnore);
        }
    }
}

} // namespace HalvornGame

// Both functions belong to the global design class, so they stand outside the namespace; they live
// here because Create needs the complete UpdateGUIImpl.
NPGUIWindow* UpdateGUIDesign::CreateInstance() {
    return LoadPage(kLayoutFile, &Create, "UpdateGUIImpl");
}

NPGUIWindow* UpdateGUIDesign::Create() {
    return new HalvornGame::UpdateGUIImpl();
}
