#pragma once

#include <string>

#include "BaseBGVisualComp.h"

namespace HalvornGame {

/// The run's backdrop: an empty frame node holding the scrolling backdrop.
class BackgroundVisualComp : public BaseBGVisualComp {
public:
    static const Zudad::RTTI TYPE;

    BackgroundVisualComp();
    ~BackgroundVisualComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    // A fresh empty frame node becomes the component's node, with a new backdrop as its child.
    void CreateBG(const std::string& path, const std::string& file) override;
};

} // namespace HalvornGame
