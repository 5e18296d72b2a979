#pragma once

#include <functional>
#include <string>
#include <vector>

// Handing a web or mail address to the desktop's opener (the phone's "open this URL"), which
// leaves the game for the browser or the mail program.
namespace host {

enum class OpenURLResult {
    kOpened,   // the opener was started
    kRefused,  // not an address we hand out: wrong scheme, control characters, too long
    kNoOpener, // the opener could not be started (not installed)
};

// Only http, https (with a host) and mailto, the scheme in any case; no control characters,
// spaces or DEL anywhere. Bounded in length.
bool IsOpenableURL(const std::string& url);

// Starts "xdg-open URL" without a shell (posix_spawnp with an argument vector) and does not wait
// for it; the child is reaped in the background. Without a graphical session (neither DISPLAY nor
// WAYLAND_DISPLAY) nothing is started: kNoOpener.
OpenURLResult OpenURL(const std::string& url);

// The address without its query and fragment, for logs: a query may hold tokens or a mail body.
std::string RedactURLForLog(const std::string& url);

// Percent-encodes every byte outside the unreserved set (letters, digits, "-._~"): a value put
// into a URL component stays one value, whatever it holds (UTF-8 bytes are encoded one by one).
std::string PercentEncode(const std::string& text);

// Replaces the process starter of OpenURL (tests): called with the argument vector, returns
// whether the program started. An empty function restores the real one.
using URLSpawner = std::function<bool(const std::vector<std::string>& argv)>;
void SetURLSpawnerForTesting(URLSpawner spawner);

} // namespace host
