#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The phone's named pasteboards, shared with other applications of the same user: one file per
// pasteboard, named as the pasteboard, holding its content as it stands. The folder is
// HALVORN_PASTEBOARDS, else "pasteboards" in the URL-handler folder (HostURLRegistry.h); it is
// made 0700 and refused when it is a link, another user owns it or others may enter it. Contents
// are written 0600 through a hidden file renamed into place, so a reader never sees half of one.
namespace host {

// The name of the general pasteboard's file.
constexpr const char* kGeneralPasteboard = "general";
// The largest content read or written; a picture's limit in the senders is well below it.
constexpr size_t kMaxPasteboardBytes = 16 * 1024 * 1024;
// The longest pasteboard name.
constexpr size_t kMaxPasteboardNameBytes = 128;

// The pasteboard folder's path, neither made nor checked; a relative HALVORN_PASTEBOARDS is taken
// from the launch folder (HostPaths.h).
std::string PasteboardPath();
// The pasteboard folder (created when missing); nullopt when it is unusable (logged).
std::optional<std::string> PasteboardDirectory();
// Whether name can be a pasteboard's file: 1 to kMaxPasteboardNameBytes of [A-Za-z0-9._-],
// beginning with a letter or a digit, so that it never leaves the folder nor takes the place of a
// hidden temporary file.
bool IsPasteboardName(const std::string& name);
// Replaces the content of the pasteboard name with bytes; false (logged) for an unusable name or
// folder, content over kMaxPasteboardBytes or a failed write.
bool SetPasteboardData(const std::string& name, const std::string& bytes);
// The content of the pasteboard name; nullopt when it has none, or when the name, the folder or
// the file is unusable (a link, not a regular file, over kMaxPasteboardBytes).
std::optional<std::string> PasteboardData(const std::string& name);

} // namespace host
