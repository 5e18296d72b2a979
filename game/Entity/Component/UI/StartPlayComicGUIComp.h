#pragma once

#include "GameGUIComponent.h"
#include "GameGUIWinInterface.h"
#include "StartPlayComicGUIDesgin.h"

namespace HalvornGame {

// Owner of the intro's comic page: shows it on 10/357 and reports its end as 10/358.
class StartPlayComicGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 40;

    StartPlayComicGUIComp();
    ~StartPlayComicGUIComp() override;
    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;

    // The comic has ended: 10/358 to the entity manager.
    void ReqPlayEnd();
};

// The intro's comic page ("Layout/GameStartComic.npLayout"): on show it plays the show animation
// of its panel "Pan_Comic"; when an animation of that panel stops, or on a click once the comic has
// been visible for kSkipAfter seconds, it hides and tells its owner.
class StartPlayComicGUIImpl : public ::StartPlayComicGUIDesgin {
public:
    NP_DECLARE_RTTI

    ~StartPlayComicGUIImpl() override;

    static constexpr const char* kComicName = "Pan_Comic";
    static constexpr float kSkipAfter = 0.5f;

    void UpdateSelf(float seconds) override;
    // Binds the comic and puts it out of sight until the page shows.
    void OnLoadChildren(NPGUIEventArgs& args) override;
    void OnShow(NPGUIEventArgs& args) override;
    void OnEventMouseClick(NPGUIEventArgs& args) override;
    void OnEventAnimStop(NPGUIEventArgs& args) override;

    NPGUIControl* GetComic();
    float GetVisibleTime() const { return mVisibleTime; }
    // The comic's end: hides the comic and the page, then the owner's ReqPlayEnd. Once per show.
    void PlayEnd();

private:
    float mVisibleTime = 0.0f;
    bool mPlaying = false;
};

} // namespace HalvornGame
