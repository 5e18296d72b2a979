/*
 * Passes a page's update, hide and background-draw calls on to its particle effect, so that the
 * effect advances and ends with the page.
 */
#include "ParticleGUIInterface.h"

#include "NPGUIControl.h"
#include "NPGUIEvent.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(ParticleGUIInterface, GameGUIWinInterface)

ParticleGUIInterface::ParticleGUIInterface() = default;

ParticleGUIInterface::~ParticleGUIInterface() = default;

void ParticleGUIInterface::Update(float seconds) {
    // The qualified call goes straight to NPGUIControl, bypassing overrides in classes between.
    NPGUIControl::Update(seconds);
    mParticle.Update(seconds);
}

void ParticleGUIInterface::OnHide(NPGUIEventArgs& args) {
    NPGUIWindow::OnHide(args);
    mParticle.Clear();
}

void ParticleGUIInterface::OnEventRenderBack(NPGUIEventArgs& args) {
    mParticle.RenderBack(args.sender);
}

} // namespace HalvornGame
