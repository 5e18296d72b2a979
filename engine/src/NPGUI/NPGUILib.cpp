#include "NPGUILib.h"

#include "NPGUIControlFactory.h"
#include "NPGUIDesktop.h"
#include "NPGUIDialogFactoryMgr.h"
#include "NPGUIImeManager.h"
#include "NPGUILanguage.h"
#include "NPGUITouchProc.h"
#include "NPInput.h"

namespace {
// Loading the templates twice in binary mode would append a second copy of each.
bool gRunning = false;
} // namespace

void NPGUILib::Init() {
    if (gRunning) {
        return;
    }
    gRunning = true;
    // Layouts and templates name controls by class, and labels resolve their keys while they
    // load: the classes and the text table come before the templates, and all three before any
    // window exists.
    NPGUIControlFactory::RegisterAll();
    // The text table and the templates are made from their files later, at the latest when they
    // are first used: the start makes them once its frame clocks are set.
    NPGUILanguage::InitLater();
    NPGUIControlFactory::AllTempLoadLater();
    NPGUIDesktop::Init();
    NPGUITouchProc::Init();
    // The engine's input start-up asks for the processor too; both ways give the same one.
    NPInput::SetGUITouchProc(&NPGUITouchProc::Init, &NPGUITouchProc::ShutDown);
    NPGUIImeManager::Init();
    NPGUIDialogFactoryMgr::Init();
}

void NPGUILib::ShutDown() {
    gRunning = false;
    NPGUILanguage::ShutDown();
    DelTempList();
    NPGUIDesktop::ShutDown();
    NPGUITouchProc::ShutDown();
    NPGUIImeManager::ShutDown();
    NPGUIDialogFactoryMgr::ShutDown();
}

void NPGUILib::AllTempLoad() {
    NPGUIControlFactory::AllTempLoad();
}

void NPGUILib::DelTempList() {
    NPGUIControlFactory::DelTempList();
}
