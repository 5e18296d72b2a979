#pragma once

#include <cstddef>
#include <optional>
#include <string>

// A share's preview when the picture itself is too big to be one: the JPEG decoded at a half, a
// quarter or an eighth of its size (the first whose JPEG at quality 80 fits limit). Nullopt for
// bytes that are no JPEG, a picture larger than 8192 pixels a side, or none that fits.
std::optional<std::string> ZimoScaledPreview(const std::string& jpeg, size_t limit);
