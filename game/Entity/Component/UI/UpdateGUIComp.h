#pragma once

#include <string>

#include "GameGUIComponent.h"
#include "GameGUIWinInterface.h"
#include "UpdateGUIDesign.h"

class NPGUIControl;

namespace HalvornGame {

// Owner of the update page on the "Update" entity: the resource update manager opens the offer
// through it and feeds it the download's progress.
class UpdateGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 37;

    UpdateGUIComp();
    ~UpdateGUIComp() override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;

    // Sets the offer up on the page, brings the page to the front and shows it; false without a
    // page.
    bool InitUpdate(const std::string& text, bool isApp, bool forced);
    // The page switches to its progress view.
    void StartDownRes();
    // The page's progress, 0 to 1.
    void Notify(float progress);
};

// The update page ("Layout/Update_new_3.npLayout"): the offer's text with the buttons of a forced
// or an optional offer (and a box to skip an optional one), then the download's progress.
class UpdateGUIImpl : public ::UpdateGUIDesign {
public:
    NP_DECLARE_RTTI

    ~UpdateGUIImpl() override;

    void Init(const std::string& text, bool isApp, bool forced);
    void SetForcePanelVisible(bool forced);
    void StartDownRes();
    void UpdateProgress(float progress);
    void OnEventMouseClick(NPGUIEventArgs& args) override;
    // The offer's buttons click silently.
    void OnEventMouseDown(NPGUIEventArgs& args) override;

    bool IsIgnoreTicked() const { return mIgnore; }
    bool IsAppUpdate() const { return mIsApp; }

private:
    void SetVisibleNow(const char* name, bool visible);

    bool mIgnore = false;
    bool mIsApp = false;
};

} // namespace HalvornGame
