/*
 * Supplies the constructor, destructor and macro-made class support of a list row; its state lives
 * inline in the header.
 */
#include "NPGUIListBoxAdvItem.h"

NP_IMPLEMENT_RTTI(NPGUIListBoxAdvItem, NPGUIPanel)
NP_IMPLEMENT_GUI_FACTORY(NPGUIListBoxAdvItem)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIListBoxAdvItem)

NPGUIListBoxAdvItem::NPGUIListBoxAdvItem(NPGUIWindow* ownerWindow) : NPGUIPanel(ownerWindow) {}

NPGUIListBoxAdvItem::~NPGUIListBoxAdvItem() = default;
