#pragma once

#include <cstdint>

#include "NPGUIControl.h"
#include "NPGUIFrameRef.h"
#include "NPGUITemplate.h"

/// Pages swiped sideways: the visible children lie side by side, each the size of the client area,
/// with the current page in view. The pages follow a horizontal drag (at half speed beyond the
/// first and the last page); the release turns the page by distance (half the width) or by speed
/// and the pages glide to their places. A row of indicator frames along the bottom marks the
/// current page. A change of page raises SwiperChanged. Invisible children are no pages.
class NPGUISwiper : public NPGUIControl {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    /// Layout keys of the indicator frames.
    static constexpr const char* kCurrPageFrameKey = "CurrPageFrame";
    static constexpr const char* kGrayPageFrameKey = "GrayPageFrame";
    /// Key frames (of 33 ms) of the glide to a page.
    static constexpr uint32_t kSlideFrames = 10;
    /// A movement resting this long (seconds) stops counting for the release speed.
    static constexpr float kStepPause = 0.05f;

    explicit NPGUISwiper(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUISwiper() override;

    /// Makes a page current: SwiperChanged when it changed, then the pages glide (animate) or are
    /// placed at the next layout. The index is not checked against the number of pages.
    void SetCurrPage(int32_t page, bool animate);
    int32_t GetCurrPage() const { return mCurrPage; }
    /// The number of visible children.
    int32_t GetPageCount() const;
    /// The visible child at a page index, or null.
    NPGUIControl* GetPage(int32_t page) const;
    const NPGUIFrameRef& GetCurrPageFrame() const { return mCurrPageFrame; }
    void SetCurrPageFrame(const NPGUIFrameRef& frame);
    const NPGUIFrameRef& GetGrayPageFrame() const { return mGrayPageFrame; }
    void SetGrayPageFrame(const NPGUIFrameRef& frame);
    /// A page glide is running: touches are ignored meanwhile.
    bool IsSliding() const;

    // ---- Control operations ---------------------------------------------------------------------
    /// After the control's, unless the swiper links a template: the two indicator frames.
    void LoadXmlProperty(TiXmlNode* node) override;
    void SaveXmlProperty(TiXmlNode* node) override;
    bool LoadBinProperty(NPStream* stream) override;
    void SaveBinProperty(NPStream* stream) override;
    void CloningProperty(NPGUIControl* source) override;
    /// Places the pages side by side, the current one over the client area.
    void PerformLayout() override;
    /// The control's, then every child is shown.
    void OnLoadChildren(NPGUIEventArgs& args) override;
    void OnRenderSZChanged(NPGUIEventArgs& args) override;
    /// The control's, then the speed measure's clocks while the touch is inside.
    void UpdateSelf(float seconds) override;
    /// The control's, then the page indicator.
    void RenderTail() override;
    /// A direct child shown or hidden changes the pages: relayout and redraw.
    void OnEventShow(NPGUIEventArgs& args) override;
    void OnEventHide(NPGUIEventArgs& args) override;
    void OnEventMouseRise(NPGUIEventArgs& args) override;
    void OnEventMouseDrag(NPGUIEventArgs& args) override;

    /// Installed on the pages' glides: AnimPlay, respectively AnimStop, on the swiper with
    /// SwiperChanged as the trigger.
    virtual void OnPlaySwiperAnim(NPGUIEventArgs& args);
    virtual void OnStopSwiperAnim(NPGUIEventArgs& args);

private:
    struct Client {
        int32_t left, top, right, bottom;
        int32_t Width() const { return right - left; }
    };

    void Initialize();
    Client GetClient() const;
    /// Whether a pointer event is one the swiper follows: no other control claimed the drag, no
    /// glide runs and the touch has moved sideways past the drag threshold.
    bool Follows(const NPGUIControl* sender) const;
    void RaiseAnimEvent(uint32_t type, NPGUIEventArgs& args);

    NPGUIFrameRef mCurrPageFrame;
    NPGUIFrameRef mGrayPageFrame;
    int32_t mCurrPage = 0;
    float mDragDistance = 0.0f;
    float mDragTime = 0.0f;
    float mSinceLastStep = 0.0f;
};
