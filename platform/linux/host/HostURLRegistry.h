#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Opening other applications by URL, and being opened by them: the phone's URL-scheme table
// becomes a per-user folder of UNIX sockets, one "<scheme>.sock" per registered scheme. A
// connection to a scheme's socket carries one URL: a 32-bit big-endian byte count, then the
// URL's bytes. The folder is HALVORN_URL_REGISTRY, else $XDG_RUNTIME_DIR/halvorn-url-handlers,
// else /tmp/halvorn-url-handlers-UID; it is made 0700 and refused when another user owns it or
// others may enter it. No shell is involved anywhere.
namespace host {

// The longest URL handed over either way.
constexpr size_t kMaxAppURLBytes = 65536;

// The registry folder's path, neither made nor checked. A relative HALVORN_URL_REGISTRY is taken
// from the launch folder (HostPaths.h).
std::string URLRegistryPath();
// The registry folder (created when missing); nullopt when it is unusable (logged).
std::optional<std::string> URLRegistryDirectory();
// The scheme of url, lower-cased: [A-Za-z][A-Za-z0-9+.-]* before "://" or ":"; nullopt when it
// has none.
std::optional<std::string> URLScheme(const std::string& url);
// Whether a live handler is registered for url's scheme: its socket takes a connection. The probe
// closes at once, which a handler reads as an empty connection and passes over.
bool CanOpenURL(const std::string& url);

enum class OpenAppURLResult {
    kDelivered, // the handler took the URL
    kNoHandler, // no live handler for the scheme
    kRefused,   // no scheme, too long, control characters
};
// Hands url to its scheme's handler, waiting at most 3 seconds for it to take the connection and the
// bytes. Once a live handler took the connection the application leaves for the other one: the
// handler set below is told, on the calling thread, before the URL is sent, so that it has left
// before any answer can come back. Logged without the URL's query and fragment.
OpenAppURLResult OpenAppURL(const std::string& url);
// Told by OpenAppURL before it sends a URL to a handler that took the connection: the shell
// resigns active, as the phone does when another application comes to the front. An empty
// function removes it.
void SetLeaveForAppHandler(std::function<void()> handler);

// Takes the URLs of schemes: registers a socket for each (replacing a socket file nobody listens on
// any more; refusing, with a log line, one a live process holds or a path that is not a socket) and
// receives on a thread of its own, one connection after another. A sender has 2 seconds to deliver
// its frame; a zero or over-long byte count, a cut frame, control characters or a URL of another
// scheme are dropped with a log line. At most 256 URLs wait for TakeURLs; more are dropped.
class URLListener {
public:
    URLListener();
    ~URLListener();
    URLListener(const URLListener&) = delete;
    URLListener& operator=(const URLListener&) = delete;

    // Registers the schemes and starts receiving; the schemes that could be registered.
    std::vector<std::string> Listen(const std::vector<std::string>& schemes);
    // Any thread: the URLs received since the last call, in order of arrival.
    std::vector<std::string> TakeURLs();
    // Any thread: waits until a URL is waiting, at most timeoutMs; whether one is.
    bool WaitForURLs(int timeoutMs);
    // Stops receiving and removes the sockets this listener registered (not a later owner's).
    void Stop();

private:
    struct State;
    std::unique_ptr<State> mState;
};

} // namespace host
