#include "NPGUIWindow.h"

#include "NPIDAllocator.h"

NP_IMPLEMENT_RTTI(NPGUIWindow, NPGUIPanel)

NPGUIWindow::NPGUIWindow() : NPGUIPanel(nullptr), mIDAllocator(std::make_unique<NPIDAllocator>(kIDCount)) {
    // A window is its own owner window.
    SetOwnerWindow(this);
}

NPGUIWindow::~NPGUIWindow() = default;

bool NPGUIWindow::LoadXmlFile(const std::string& path) {
    (void)path;
    return false;
}

bool NPGUIWindow::LoadBinFile(const std::string& path) {
    (void)path;
    return false;
}
