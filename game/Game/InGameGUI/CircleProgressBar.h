#pragma once

#include <vector>

#include "NPGUIControl.h"
#include "NPGUITemplate.h"

/// A radial wipe over a laid-out picture: it takes the place of that control and draws its picture
/// only where a hand turning clockwise from the progress angle up to a full turn sweeps. Progress 0
/// draws the whole picture, 1 nothing. The running display uses it for the skill's cool-down ring.
class CircleProgressBar : public NPGUIControl {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    CircleProgressBar();
    ~CircleProgressBar() override;

    /// Takes the control's place: its properties, its slot among its parent's children; the
    /// control itself is hidden at once, without its hide animation (its hide handler runs; none
    /// runs for a control already hidden). Not owned.
    void AttachToControl(NPGUIControl* control);
    /// Kept within 0..1 (a value that is not a number counts as 0); redraws.
    void SetProgress(float value);
    float GetProgress() const { return mProgress; }
    NPGUIControl* GetAttachedControl() const { return mAttached; }

protected:
    /// Every back frame but the last drawn as usual, then the last one's picture as the wipe.
    /// Nothing without "DrawFrame" or without a back frame.
    void RenderBack() override;

private:
    NPGUIControl* mAttached = nullptr; // not owned
    float mProgress = 0.9f;
};
