#include "NPGUIScrollable.h"

NP_IMPLEMENT_RTTI(NPGUIScrollable, NPGUIControl)

NPGUIScrollable::NPGUIScrollable(NPGUIWindow* ownerWindow) : NPGUIControl(ownerWindow) {}

NPGUIScrollable::~NPGUIScrollable() = default;
