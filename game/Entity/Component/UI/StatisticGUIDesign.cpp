/*
 * Creates the statistics page from its layout, using Create as factory.
 */
#include "StatisticGUIDesign.h"

NP_IMPLEMENT_RTTI(StatisticGUIDesign, HalvornGame::GameGUIWinInterface)

NPGUIWindow* StatisticGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}
