#include "ProfileGUIDesign.h"

#include "NPGUIWindow.h"

NP_IMPLEMENT_RTTI(ProfileGUIDesign, HalvornGame::ParticleGUIInterface)

void ProfileGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    SetAnchor(RecChildByName("BeamAnimationLabel"));
}
