#pragma once

#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the point mall page: turns the replies of pack purchases, point exchanges, draws and
// background choices into page updates and messages.
class PointMallUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 52;
    // Purchase ids of the mall: point packs 5300-8999, point exchanges from 9000.
    static constexpr uint32_t kPointPackFirst = 5300;
    static constexpr uint32_t kPointExchangeFirst = 9000;

    PointMallUIComp();
    ~PointMallUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    // The base's requests, then by id: 221 (while visible) a pack purchase or an exchange; 239
    // and 293 the background choice and the draw; 409, 423 and 424 (while visible) the skill
    // panel, the points and the drawn prize.
    void OnEvent(Zudad::Event* event) override;

private:
    void OnPurchaseReply(const Zudad::Event& event);
};

} // namespace HalvornGame
