/*
 * Defines the basic image type, leaving all drawing and property handling to NPGUIControl.
 */
#include "NPGUIPicture.h"

NP_IMPLEMENT_RTTI(NPGUIPicture, NPGUIControl)
NP_IMPLEMENT_GUI_FACTORY(NPGUIPicture)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIPicture)

NPGUIPicture::NPGUIPicture(NPGUIWindow* ownerWindow) : NPGUIControl(ownerWindow) {}

NPGUIPicture::~NPGUIPicture() = default;
