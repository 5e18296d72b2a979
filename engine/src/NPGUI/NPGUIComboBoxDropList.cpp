#include "NPGUIComboBoxDropList.h"

NP_IMPLEMENT_RTTI(NPGUIComboBoxDropList, NPGUIListBoxCol)
NP_IMPLEMENT_GUI_FACTORY(NPGUIComboBoxDropList)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIComboBoxDropList)

NPGUIComboBoxDropList::NPGUIComboBoxDropList(NPGUIWindow* ownerWindow) : NPGUIListBoxCol(ownerWindow) {}

NPGUIComboBoxDropList::~NPGUIComboBoxDropList() = default;
