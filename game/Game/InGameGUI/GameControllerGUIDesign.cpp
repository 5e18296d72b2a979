/*
 * Gives the pause page's design class its runtime type information.
 */
#include "GameControllerGUIDesign.h"

NP_IMPLEMENT_RTTI(GameControllerGUIDesign, HalvornGame::GameGUIWinInterface)
