/*
 * Plays scroll keys on the horizontal axis; lists, clock and interpolation live in the bases.
 */
#include "NPGUIActorKeyCtrlHScroll.h"

NPGUIActorKeyCtrlHScroll::NPGUIActorKeyCtrlHScroll(NPGUIControl* control)
    : NPGUIActorKeyCtrlScroll(control) {}

NPGUIActorKeyCtrlHScroll::~NPGUIActorKeyCtrlHScroll() = default;

void NPGUIActorKeyCtrlHScroll::UpdateControl() {
    ApplyAxis(false);
}
