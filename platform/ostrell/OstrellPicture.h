#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "OstrellObjects.h"

// The pictures of a share: decoding what the game hands over (JPEG or PNG), the thumbnail with its
// longer side of 200 points, and the JPEG bytes a message carries as its thumbnail.
namespace ostrell {

// Decoded pixels, three bytes (red, green, blue) each, rows top first. sourceWidth and
// sourceHeight are the encoded picture's size, which a reduced decode may have shrunk.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t sourceWidth = 0;
    uint32_t sourceHeight = 0;
    std::vector<uint8_t> rgb;
};

// The most pixels a picture may have, decoded or encoded.
constexpr uint64_t kMaxPicturePixels = 64ull * 1024 * 1024;
// The longer side of a share's thumbnail, and the most bytes a message's thumbnail holds.
constexpr uint32_t kThumbSide = 200;
constexpr size_t kMaxThumbDataBytes = 32768;

// Decodes a JPEG or PNG; nullopt for anything else, a damaged picture or one over
// kMaxPicturePixels. With atLeast above 0, a large JPEG may be decoded reduced (by 2, 4 or 8) as
// long as its longer side stays at least atLeast.
std::optional<Picture> DecodePicture(const std::string& bytes, uint32_t atLeast = 0);
// Whether bytes decode as a picture.
bool IsPicture(const std::string& bytes);
// The JPEG of picture at quality 0 to 1; nullopt for an empty picture or an encoder failure.
std::optional<std::string> EncodeJpeg(const Picture& picture, double quality);
// picture resampled to width x height (each at least 1), every pixel the mean of those it covers.
Picture ScalePicture(const Picture& picture, uint32_t width, uint32_t height);
// The thumbnail's size for a picture of width x height: the longer side 200, the other the
// integer part of 200 times the ratio (a square gives 200 x 200), never below 1.
void ThumbnailSize(uint32_t width, uint32_t height, uint32_t& thumbWidth, uint32_t& thumbHeight);
// The thumbnail of a picture: scaled to ThumbnailSize of its source size, through a JPEG at
// quality 0.9, as the share takes it.
std::optional<Picture> ThumbnailOf(const Picture& picture);
// Stores picture's JPEG at quality 0.6 as message's thumbnail data; no picture leaves it unchanged.
// A JPEG over kMaxThumbDataBytes is made from the picture scaled down by steps until it fits.
void SetThumbImage(OstrellMediaMessage& message, const Picture* picture);

} // namespace ostrell
