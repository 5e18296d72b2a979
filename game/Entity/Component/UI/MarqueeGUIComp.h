#pragma once

#include "GameGUIComponent.h"

namespace HalvornGame {

class NoticeModel;

// Owner of the marquee strip: when the hall asks (10/71) it scrolls the marquee notices one after
// the other, tells the server of each one done, and stops the strip once none is left. The top
// bar keeps the strip visible over pushed pages.
class MarqueeGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 25;
    // From the hall: scroll the marquee notices.
    static constexpr int32_t kEventShowMarquee = 71;
    // To the top bar: keep this page visible over pushed pages.
    static constexpr int32_t kEventRegisterExclude = 43;

    MarqueeGUIComp();
    ~MarqueeGUIComp() override;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    // The base finalisation, then the strip is registered with the top bar.
    void OnFinalize() override;
    // A running strip is seen only with the hall: a page that covers the screen hides it (its
    // text waits where it is) until the hall is back. The hall calls it as it shows and hides.
    static void FollowHall(bool hallShown);

    // Scrolls the front marquee notice; with none left, stops the strip.
    void ShowNextMarquee();
    // The strip finished its last pass: the notice is reported and dropped, the next follows.
    void OnCloseMarquee();
    // The strip's window is being removed by another owner: this one lets go of it.
    void ReleasePage();

    bool IsShowing() const { return mShowing; }

private:
    // Not owned.
    NoticeModel* mNoticeModel = nullptr;
    bool mShowing = false;
};

} // namespace HalvornGame
