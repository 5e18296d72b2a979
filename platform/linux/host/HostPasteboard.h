#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

// The phone's named pasteboards, shared with other applications of the same user. A pasteboard is a
// folder named as the pasteboard, holding one file per item type, named as the type, with that
// item's bytes as they stand. The pasteboards lie in HALVORN_PASTEBOARDS, else in "pasteboards" in
// the URL-handler folder (HostURLRegistry.h); that folder and every pasteboard's folder are made
// 0700 and refused when they are links, another user owns them or others may enter them. Items
// are written 0600 through a hidden file renamed into place, so a reader never sees half of one;
// reading never follows a link.
namespace host {

// The general pasteboard's name.
constexpr const char* kGeneralPasteboard = "general";
// The largest item read or written; a picture's limit in the senders is well below it.
constexpr size_t kMaxPasteboardBytes = 16 * 1024 * 1024;
// The most items one pasteboard is given at once.
constexpr size_t kMaxPasteboardItems = 16;
// The longest pasteboard or item type name.
constexpr size_t kMaxPasteboardNameBytes = 128;

// A pasteboard's items: type name to bytes.
using PasteboardItems = std::map<std::string, std::string>;

// The pasteboard folder's path, neither made nor checked; a relative HALVORN_PASTEBOARDS is taken
// from the launch folder (HostPaths.h).
std::string PasteboardPath();
// The pasteboard folder (created when missing); nullopt when it is unusable (logged).
std::optional<std::string> PasteboardDirectory();
// Whether name can be a pasteboard's or an item type's file: 1 to kMaxPasteboardNameBytes of
// [A-Za-z0-9._-], beginning with a letter or a digit, so that it never leaves the folder nor takes
// the place of a hidden temporary file.
bool IsPasteboardName(const std::string& name);
// Replaces all items of the pasteboard board with items (none: the pasteboard is left empty);
// false (logged) for an unusable name or folder, more than kMaxPasteboardItems items, an item
// over kMaxPasteboardBytes or a failed write. On failure no item is removed.
bool SetPasteboardItems(const std::string& board, const PasteboardItems& items);
// Replaces all items of board with one item of type holding bytes.
bool SetPasteboardData(const std::string& board, const std::string& type, const std::string& bytes);
// The bytes of board's item of type; nullopt when there is none, or when a name, the folder or the
// file is unusable (a link, not a regular file, over kMaxPasteboardBytes).
std::optional<std::string> PasteboardData(const std::string& board, const std::string& type);
// Removes board's item of type, leaving its other items; true when none is left there.
bool RemovePasteboardItem(const std::string& board, const std::string& type);
// Removes a pasteboard the caller made for one exchange: its items, then its folder. True when the
// pasteboard is gone (or was never there). The general pasteboard is everybody's and is refused;
// a folder still holding anything else (a writer's temporary) stays, with a log line.
bool RemovePasteboard(const std::string& board);

} // namespace host
