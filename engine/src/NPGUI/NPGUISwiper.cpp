#include "NPGUISwiper.h"

NP_IMPLEMENT_RTTI(NPGUISwiper, NPGUIControl)
NP_IMPLEMENT_GUI_FACTORY(NPGUISwiper)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUISwiper)

NPGUISwiper::NPGUISwiper(NPGUIWindow* ownerWindow) : NPGUIControl(ownerWindow) {}

NPGUISwiper::~NPGUISwiper() = default;
