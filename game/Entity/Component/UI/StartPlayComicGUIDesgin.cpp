/*
 * Defines the comic page design's runtime type, derived from GameGUIWinInterface.
 */
#include "StartPlayComicGUIDesgin.h"

NP_IMPLEMENT_RTTI(StartPlayComicGUIDesgin, HalvornGame::GameGUIWinInterface)
