#pragma once

#include <cstdint>

#include "GameGUIComponent.h"

namespace HalvornGame {

class NoticeModel;

// Owner of the login notice page: the main menu queues it when login notices wait, and it shows
// them one after the other, tells the server of each one closed, and hands over to the hall once
// none is left.
class BroadCastUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 24;
    // The marquee strip, removed together with this owner.
    static constexpr PanelType kMarqueePanelType = 25;
    // To the hall: the login notices are done.
    static constexpr int32_t kEventNoticesDone = 72;

    BroadCastUIComp();
    ~BroadCastUIComp() override;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    // The base finalisation, then the notice model is kept.
    void OnFinalize() override;
    // The base destruction, then the marquee strip goes too.
    void OnDestroy() override;
    // The base show, then the first waiting notice.
    void OnReqShow(Zudad::Event* event) override;

    // Shows the front login notice; with none left, ends the queued page and tells the hall.
    void ShowNextNotice();
    // The page was closed: the notice shown is reported and dropped, and the next one follows.
    void OnCloseNotice();

private:
    // Not owned.
    NoticeModel* mNoticeModel = nullptr;
};

} // namespace HalvornGame
