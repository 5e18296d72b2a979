#pragma once

#include "GameGUIWinInterface.h"
#include "SelectionListPage.h"

class NPGUIButton;

namespace HalvornGame {

// The window the role and mount selection pages share: it binds the list and the Done button on
// loading and hands the list its show, frame, row and tap events; the rows answer their buttons.
class SelectionListWindow : public GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    explicit SelectionListWindow(const SelectionKind& kind);
    ~SelectionListWindow() override;

    void OnLoadChildren(NPGUIEventArgs& args) override;
    void OnEventShow(NPGUIEventArgs& args) override;
    void OnEventMouseClick(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;
    void OnEventListBoxItemShow(NPGUIEventArgs& args) override;
    void Update(float seconds) override;

    SelectionListPage& GetList() { return mList; }

protected:
    // A page button of the twin's own; true when it was one.
    virtual bool OnPageButton(NPGUIControl* /*sender*/) { return false; }

private:
    SelectionListPage mList;
    NPGUIButton* mBtnHide = nullptr;
    bool mLoaded = false;
};

} // namespace HalvornGame
