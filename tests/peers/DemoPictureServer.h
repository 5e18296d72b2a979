#pragma once

#include "HttpTestPeer.h"

#include <memory>
#include <string>

namespace testpeers {

/// The picture notice's picture in a demo pictures folder, and where the server serves it.
constexpr const char* kDemoNoticePictureFile = "notice1.png";
constexpr const char* kDemoNoticePicturePath = "/notices/newmount.png";

/// The demo friends' pictures: the faces of folder (face1.png, face2.png, ...), in turn, under
/// /faces/friendNN with every size suffix a client asks for; and the demo notices' pages and the
/// picture notice's picture (the folder's kDemoNoticePictureFile, whose address goes to
/// noticePicture, left empty without one), so that what the notices name is served there too.
/// Null, with a message, when the folder holds no face or the server cannot listen.
std::unique_ptr<HttpTestPeer> ServeDemoPictures(const std::string& folder, long long lifetimeMs,
                                                std::string& noticePicture);

} // namespace testpeers
