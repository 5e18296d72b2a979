/*
 * Binds the shared list to the horizontal axis; the RowCount key goes in as a raw character
 * pointer.
 */
#include "NPGUIListBoxRow.h"

#include "NPGUIKey.h"

NP_IMPLEMENT_RTTI(NPGUIListBoxRow, NPGUIListBoxBase)
NP_IMPLEMENT_GUI_FACTORY(NPGUIListBoxRow)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIListBoxRow)

NPGUIListBoxRow::NPGUIListBoxRow(NPGUIWindow* ownerWindow)
    : NPGUIListBoxBase(ownerWindow, kHorz, NPGUIKey::RowCount.c_str()) {}

NPGUIListBoxRow::~NPGUIListBoxRow() = default;
