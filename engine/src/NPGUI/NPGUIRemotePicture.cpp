#include "NPGUIRemotePicture.h"

NP_IMPLEMENT_RTTI(NPGUIRemotePicture, NPGUIPicture)
NP_IMPLEMENT_GUI_FACTORY(NPGUIRemotePicture)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIRemotePicture)

NPGUIRemotePicture::NPGUIRemotePicture(NPGUIWindow* ownerWindow) : NPGUIPicture(ownerWindow) {}

NPGUIRemotePicture::~NPGUIRemotePicture() = default;
