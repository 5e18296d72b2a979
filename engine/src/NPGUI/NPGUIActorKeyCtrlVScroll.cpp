/*
 * Plays scroll keys on the vertical axis; lists, clock and interpolation live in the bases.
 */
#include "NPGUIActorKeyCtrlVScroll.h"

NPGUIActorKeyCtrlVScroll::NPGUIActorKeyCtrlVScroll(NPGUIControl* control)
    : NPGUIActorKeyCtrlScroll(control) {}

NPGUIActorKeyCtrlVScroll::~NPGUIActorKeyCtrlVScroll() = default;

void NPGUIActorKeyCtrlVScroll::UpdateControl() {
    ApplyAxis(true);
}
