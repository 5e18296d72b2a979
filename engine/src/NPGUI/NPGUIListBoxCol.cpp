/*
 * Binds the shared list to the vertical axis; the ColCount key goes in as a raw character pointer.
 */
#include "NPGUIListBoxCol.h"

#include "NPGUIKey.h"

NP_IMPLEMENT_RTTI(NPGUIListBoxCol, NPGUIListBoxBase)
NP_IMPLEMENT_GUI_FACTORY(NPGUIListBoxCol)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIListBoxCol)

NPGUIListBoxCol::NPGUIListBoxCol(NPGUIWindow* ownerWindow)
    : NPGUIListBoxBase(ownerWindow, kVert, NPGUIKey::ColCount.c_str()) {}

NPGUIListBoxCol::~NPGUIListBoxCol() = default;
