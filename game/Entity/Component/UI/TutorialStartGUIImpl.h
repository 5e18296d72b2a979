#pragma once

#include "TutorialStartGUIDesign.h"

namespace HalvornGame {

class TutorialStartUIComp;

// The tutorial start page, a new player's whole main menu: its start button plays the tutorial run,
// its close button skips the tutorial; the owner carries both out.
class TutorialStartGUIImpl : public ::TutorialStartGUIDesign {
public:
    NP_DECLARE_RTTI

    ~TutorialStartGUIImpl() override;

    void OnEventButtonClick(NPGUIEventArgs& args) override;

private:
    TutorialStartUIComp* Owner() const;
};

} // namespace HalvornGame
