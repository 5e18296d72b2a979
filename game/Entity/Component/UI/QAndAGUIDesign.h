#pragma once

#include "GameGUIWinInterface.h"

class NPGUIButton;
class NPGUIPanel;
class NPGUIScrollPanel;

// The questions-and-answers page's looks: the back button, the scrolling list and the model row
// whose name is the panel template every row is built from. A control the layout lacks stays
// null. A design class is only ever built as its behaviour class, which defines Create.
class QAndAGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/QAndA_new_3.npLayout";
    static constexpr const char* kRowTemplate = "QATextPan_new_3";
    // The labels of a row: their names hold the unit separator (U+001F) between "lab" and the
    // part, as the row template names them.
    static constexpr const char* kQuestionLabel = "lab\x1F_Question";
    static constexpr const char* kAnswerLabel = "lab\x1F_Answer";

    // Adds the page to the desktop, from its layout when the content has it.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    QAndAGUIDesign() = default;

    NPGUIButton* mBtnBack = nullptr;
    NPGUIScrollPanel* mScrPanBG = nullptr;
    NPGUIPanel* mModelRow = nullptr;
};
