#include "CircleProgressBar.h"

#include <algorithm>

NP_IMPLEMENT_RTTI(CircleProgressBar, NPGUIControl)
NP_IMPLEMENT_GUI_FACTORY(CircleProgressBar)
NP_IMPLEMENT_GUI_TEMPLATES(CircleProgressBar)

CircleProgressBar::CircleProgressBar() : NPGUIControl(nullptr) {}

CircleProgressBar::~CircleProgressBar() = default;

// TODO(CircleProgressBar): take the control's place and draw the wipe.
void CircleProgressBar::AttachToControl(NPGUIControl* control) {
    mAttached = control;
}

void CircleProgressBar::SetProgress(float value) {
    mProgress = value < 0.0f ? 0.0f : std::min(value, 1.0f);
    Redraw();
}

void CircleProgressBar::RenderBack() {}
