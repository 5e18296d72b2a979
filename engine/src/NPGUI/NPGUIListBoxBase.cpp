#include "NPGUIListBoxBase.h"

NP_IMPLEMENT_RTTI(NPGUIListBoxBase, NPGUIScrollable)

NPGUIListBoxBase::NPGUIListBoxBase(NPGUIWindow* ownerWindow) : NPGUIScrollable(ownerWindow) {
    SetInternalChildren(true);
}

NPGUIListBoxBase::~NPGUIListBoxBase() = default;
