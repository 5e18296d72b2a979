/*
 * Passes window events on to the list it owns. Loading binds the list and sets mLoaded, which
 * holds back show and frame work until then. Plain taps go to the list, while button clicks either
 * send the selection or go to OnPageButton for the derived page.
 */
#include "SelectionListWindow.h"

#include "NPGUIButton.h"
#include "NPGUIListBoxAdvItem.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(SelectionListWindow, GameGUIWinInterface)

SelectionListWindow::SelectionListWindow(const SelectionKind& kind) : mList(*this, kind) {}

SelectionListWindow::~SelectionListWindow() = default;

void SelectionListWindow::OnLoadChildren(NPGUIEventArgs& args) {
    GameGUIWinInterface::OnLoadChildren(args);
    mBtnHide = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Hide"));
    mLoaded = true;
    // Comes after the base class has loaded the children, because Bind looks the list control up
    // by name.
    mList.Bind();
}

void SelectionListWindow::OnEventShow(NPGUIEventArgs& args) {
    if (mLoaded) {
        mList.OnShow();
    }
    GameGUIWinInterface::OnEventShow(args);
}

void SelectionListWindow::Update(float seconds) {
    GameGUIWinInterface::Update(seconds);
    // A hidden page runs no countdown; its rows catch up on the first pass after it is visible
    // again.
    if (mLoaded && GetVisible()) {
        mList.UpdateCDState();
    }
}

void SelectionListWindow::OnEventListBoxItemShow(NPGUIEventArgs& args) {
    GameGUIWinInterface::OnEventListBoxItemShow(args);
    // The event carries the row in param2 as a plain value; FillEntry ignores it if it is not a
    // selection row.
    mList.FillEntry(NPDynamicCast<NPGUIListBoxAdvItem>(reinterpret_cast<NPGUIControl*>(args.param2)));
}

void SelectionListWindow::OnEventMouseClick(NPGUIEventArgs& args) {
    GameGUIWinInterface::OnEventMouseClick(args);
    // Buttons answer through their own click event, in their rows.
    if (NPDynamicCast<NPGUIButton>(args.sender) == nullptr) {
        mList.OnClick(args.sender);
    }
}

void SelectionListWindow::OnEventButtonClick(NPGUIEventArgs& args) {
    GameGUIWinInterface::OnEventButtonClick(args);
    if (args.sender == nullptr) {
        return;
    }
    // The entries' buttons answered in their rows on the way here.
    if (args.sender == mBtnHide) {
        mList.SendSelection();
    } else {
        OnPageButton(args.sender);
    }
}

} // namespace HalvornGame
