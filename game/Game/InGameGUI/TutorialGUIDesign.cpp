/*
 * Gives the tutorial page's design class its run-time type information, with the particle page as
 * its base.
 */
#include "TutorialGUIDesign.h"

NP_IMPLEMENT_RTTI(TutorialGUIDesign, HalvornGame::ParticleGUIInterface)
