#include "NPGUILib.h"

#include "NPGUIDesktop.h"
#include "NPGUIImeManager.h"
#include "NPGUITouchProc.h"
#include "NPInput.h"

void NPGUILib::Init() {
    // TODO(NPGUIControl factory): register the 27 control classes.
    // TODO(NPGUILanguage): NPGUILanguage::Init().
    // TODO(NPGUILib): AllTempLoad() once the control templates exist.
    NPGUIDesktop::Init();
    NPGUITouchProc::Init();
    // The engine's input start-up asks for the processor too; both ways give the same one.
    NPInput::SetGUITouchProc(&NPGUITouchProc::Init, &NPGUITouchProc::ShutDown);
    NPGUIImeManager::Init();
    // TODO(NPGUIDialogFactoryMgr): NPGUIDialogFactoryMgr::Init().
}

void NPGUILib::ShutDown() {
    // TODO(NPGUILanguage): NPGUILanguage::ShutDown().
    // TODO(NPGUILib): DelTempList().
    NPGUIDesktop::ShutDown();
    NPGUITouchProc::ShutDown();
    NPGUIImeManager::ShutDown();
    // TODO(NPGUIDialogFactoryMgr): NPGUIDialogFactoryMgr::ShutDown().
}
