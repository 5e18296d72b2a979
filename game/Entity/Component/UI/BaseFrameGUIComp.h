#pragma once

#include <cstdint>
#include <vector>

#include "GameGUIComponent.h"

class NPGUIWindow;

namespace HalvornGame {

class BaseFrameGUIImpl;

// Owner of the main menu's top bar (PanelType 31). The menu shows it once for its whole life.
// Besides keeping the bar's counts fresh it does two jobs for the menu: when an overlay page is
// pushed it hides every other window on the desktop (except the ones registered to stay), and at
// the start of a run it tells where the heart counter is, so that a heart can fly from it.
class BaseFrameGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 31;

    // Events the bar answers, of any category.
    static constexpr int32_t kEventHideOtherWindows = 42;
    static constexpr int32_t kEventRegisterExclude = 43;
    static constexpr int32_t kEventRunAccepted = 53;
    static constexpr int32_t kEventHeartPosition = 54;
    static constexpr int32_t kEventPagePushed = 80;
    static constexpr int32_t kEventPagePopped = 81;
    static constexpr int32_t kEventPurchaseReply = 221;
    static constexpr int32_t kEventSwingChanged = 309;
    static constexpr int32_t kEventCoinChanged = 313;
    static constexpr int32_t kEventCrystalChanged = 314;
    static constexpr int32_t kEventPvpPointChanged = 423;
    static constexpr int32_t kEventShowPointMall = 430;
    static constexpr int32_t kEventHidePointMall = 431;
    static constexpr int32_t kEventBackgroundChanged = 435;

    BaseFrameGUIComp();
    ~BaseFrameGUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnEvent(Zudad::Event* event) override;
    void OnUpdate(float dt) override;
    void OnReqShow(Zudad::Event* event) override;

    // Keeps the page of that type on screen through every overlay push; a page never built adds
    // nothing.
    void RegisterExcludeGUIImpl(PanelType type);
    bool WasExcludeGUIImpl(const NPGUIWindow* window) const;
    // Answers a started run with 10/54 and the heart counter's screen point.
    void GetHeartPosition();
    // The options page (and no other) hides the bar's upper panel while it is open.
    void SetTopInfoVisible(Zudad::Event* event, bool visible);
    // Clears the visible flag of every other visible window of the desktop, with its hide handler
    // and without animation; registered windows stay.
    void HideOtherWindows();

    const std::vector<NPGUIWindow*>& GetExcludeList() const { return m_ExcludeGUIImplVec; }

private:
    BaseFrameGUIImpl* Bar() const;
    bool IsBarVisible() const;

    // Not owned: the desktop owns the windows.
    std::vector<NPGUIWindow*> m_ExcludeGUIImplVec;
};

} // namespace HalvornGame
