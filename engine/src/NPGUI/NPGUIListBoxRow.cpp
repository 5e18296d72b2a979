#include "NPGUIListBoxRow.h"

NP_IMPLEMENT_RTTI(NPGUIListBoxRow, NPGUIListBoxBase)
NP_IMPLEMENT_GUI_FACTORY(NPGUIListBoxRow)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIListBoxRow)

NPGUIListBoxRow::NPGUIListBoxRow(NPGUIWindow* ownerWindow) : NPGUIListBoxBase(ownerWindow) {}

NPGUIListBoxRow::~NPGUIListBoxRow() = default;
