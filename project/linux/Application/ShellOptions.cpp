/*
 * Turns the program's arguments into a CommandLine, and holds the usage and version texts.
 * ParseCommandLine walks the arguments once from left to right: it looks each name up in kFlags to
 * learn whether a value belongs to it, then hands name and value to Apply, which checks the value
 * and stores it in the options. Problems travel as text, an empty string meaning success, and the
 * first one ends the walk. ParseDecimal does the number checks here and is used by the script
 * parser as well.
 */
#include "ShellOptions.h"

#include <limits>

#include "HostNetwork.h"

namespace shell {

namespace {

// The error text for --role in Apply and the usage text spell this limit out as 9, so the three
// change together.
constexpr uint64_t kMaxRole = 9;
// A host name as the host list holds it (with its end), and an open id as a frame's head does.
constexpr size_t kMaxServerHost = 255;
constexpr size_t kMaxOpenId = 63;

// takesValue decides whether ParseCommandLine consumes the argument after the flag, so a wrong
// entry shifts the reading of everything behind it.
struct Flag {
    const char* name;
    bool takesValue;
};

// A new flag needs an entry here, a branch in Apply and a line in UsageText. With an entry alone,
// a flag without a value ends in Apply's last branch and is reported as needing one, while a flag
// with a non-empty value is accepted and has no effect.
const Flag kFlags[] = {
    {"--help", false},        {"--version", false},    {"--content", true},         {"--home", true},
    {"--device-class", true}, {"--fullscreen", false}, {"--headless", false},       {"--frames", true},
    {"--screenshot", true},   {"--script", true},      {"--fixed-step", true},      {"--seed", true},
    {"--mute", false},        {"--open-url", true},    {"--backup-servers", false}, {"--trace-events", true},
    {"--network", true},      {"--analytics-server", true}, {"--report-server", true},
    {"--role", true},         {"--server", true},      {"--server-login", true},
    {"--update-server", true}, {"--platform-login", true}, {"--debug-login", false},
    {"--draw-every-frame", false},
};

// The match is exact and case-sensitive, with no abbreviations. The result points into the static
// table, so it stays valid for the whole run; null means the name is not a flag.
const Flag* FindFlag(const std::string& name) {
    for (const Flag& flag : kFlags) {
        if (name == flag.name) {
            return &flag;
        }
    }
    return nullptr;
}

std::string BadValue(const std::string& flag, const std::string& value, const char* expected) {
    return flag + ": '" + value + "' is not " + expected;
}

// "http://HOST:PORT" + path for a HOST:PORT value. The host becomes part of an address: only a
// name or an IPv4 address, so that nothing in it can change the address's path or its user part.
std::optional<std::string> HostPortUrl(const std::string& value, const char* path) {
    // The last colon separates the port. In "a:b:80" the host is therefore "a:b", which the
    // character check below refuses because of its colon.
    const size_t colon = value.rfind(':');
    // Port 0 is not allowed, so it doubles as the failure value: a missing colon, "host:",
    // "host:x" and "host:70000" all end as 0 and are refused by one test.
    const uint64_t port = colon == std::string::npos
                              ? 0
                              : ParseDecimal(value.substr(colon + 1), 65535).value_or(0);
    // The colon's index is also the length of the host, so this one comparison refuses both an
    // empty and an overlong host.
    bool hostOk = colon != std::string::npos && colon > 0 && colon <= kMaxServerHost;
    // hostOk is part of the loop condition: it ends the loop at the first bad character, and keeps
    // it from starting when there is no colon and the index is npos.
    for (size_t i = 0; hostOk && i < colon; ++i) {
        const char c = value[i];
        hostOk = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                 c == '-';
    }
    if (port == 0 || !hostOk) {
        return std::nullopt;
    }
    return "http://" + value.substr(0, colon) + ":" + std::to_string(port) + path;
}

// Applies one flag with its value; returns an error text or an empty string.
std::string Apply(const std::string& flag, const std::string& value, CommandLine& line) {
    // Each branch stores its value only after the checks have passed, so a refused value leaves
    // its option as it was.
    ShellOptions& o = line.options;
    if (flag == "--help") {
        // Only the action changes here; ParseCommandLine sees that it is no longer Run and stops
        // reading.
        line.action = CommandLineAction::ShowHelp;
    } else if (flag == "--version") {
        line.action = CommandLineAction::ShowVersion;
    } else if (flag == "--fullscreen") {
        o.fullscreen = true;
    } else if (flag == "--headless") {
        o.headless = true;
    } else if (flag == "--draw-every-frame") {
        o.drawEveryFrame = true;
    } else if (flag == "--mute") {
        o.mute = true;
    } else if (flag == "--backup-servers") {
        o.backupServers = true;
    } else if (flag == "--debug-login") {
        o.debugLogin = true;
    } else if (flag == "--device-class") {
        // ParseDecimal enforces the upper limit and the second test the lower one: "6" comes back
        // empty, "0" comes back as a number below 1.
        std::optional<uint64_t> n = ParseDecimal(value, 5);
        if (!n || *n < 1) {
            return BadValue(flag, value, "a device class from 1 to 5");
        }
        o.deviceClass = static_cast<int>(*n);
    } else if (flag == "--frames") {
        // 0 is accepted and differs from an absent flag, which leaves the optional unset.
        std::optional<uint64_t> n = ParseDecimal(value, std::numeric_limits<uint64_t>::max());
        if (!n) {
            return BadValue(flag, value, "a number of frames");
        }
        o.frames = *n;
    } else if (flag == "--fixed-step") {
        // The upper limit is shared with the script's step verb, but the message below has 1000
        // written into it and must follow a change of the constant.
        std::optional<uint64_t> n = ParseDecimal(value, kMaxFixedStepMs);
        if (!n || *n < 1) {
            return BadValue(flag, value, "a step of 1 to 1000 milliseconds");
        }
        o.fixedStepMs = static_cast<uint32_t>(*n);
    } else if (flag == "--seed") {
        // The limit given to ParseDecimal makes the cast to 32 bits below lossless.
        std::optional<uint64_t> n = ParseDecimal(value, std::numeric_limits<uint32_t>::max());
        if (!n) {
            return BadValue(flag, value, "a seed from 0 to 4294967295");
        }
        o.seed = static_cast<uint32_t>(*n);
    } else if (flag == "--role") {
        std::optional<uint64_t> n = ParseDecimal(value, kMaxRole);
        if (!n || *n < 1) {
            return BadValue(flag, value, "a role from 1 to 9");
        }
        o.role = static_cast<int32_t>(*n);
    } else if (flag == "--platform-login") {
        // The platform numbers of the login record: 1 Ostrell, 2 Zimo.
        if (value == "zimo") {
            o.platformLogin = 2;
        } else if (value == "ostrell") {
            o.platformLogin = 1;
        } else {
            return BadValue(flag, value, "zimo or ostrell");
        }
    } else if (flag == "--network") {
        std::optional<int32_t> status = host::NetworkStatusFromName(value);
        if (!status) {
            return BadValue(flag, value, "wifi, cellular or none");
        }
        o.networkStatus = *status;
    } else {
        // The flags handled below store text, and for several of them an empty string in the
        // options means "not given". Refusing "--home=" here keeps the two cases apart.
        if (value.empty()) {
            return flag + " needs a non-empty value";
        }
        if (flag == "--content") {
            o.contentDir = value;
        } else if (flag == "--home") {
            o.homeDir = value;
        } else if (flag == "--screenshot") {
            o.screenshotPath = value;
        } else if (flag == "--script") {
            o.scriptPath = value;
        } else if (flag == "--open-url") {
            o.openUrl = value;
        } else if (flag == "--trace-events") {
            o.traceEventsPath = value;
        } else if (flag == "--server" || flag == "--update-server") {
            // Splits at the last colon: "game:7000" has its colon at index 4, which gives the host
            // "game" and port 7000. A colon at index 0 means that there is no host.
            const size_t colon = value.rfind(':');
            const std::optional<uint64_t> port =
                colon == std::string::npos ? std::nullopt : ParseDecimal(value.substr(colon + 1), 65535);
            if (!port || *port == 0 || colon == 0 || colon > kMaxServerHost) {
                return BadValue(flag, value, "HOST:PORT with a port from 1 to 65535");
            }
            // Both flags share the checks; this picks the pair of fields, and host and port must
            // go to the same pair.
            const bool update = flag == "--update-server";
            (update ? o.updateServerHost : o.serverHost) = value.substr(0, colon);
            (update ? o.updateServerPort : o.serverPort) = static_cast<uint16_t>(*port);
        } else if (flag == "--analytics-server" || flag == "--report-server") {
            // Selects the path and, further down, the field that receives the address, so the two
            // stay matched.
            const bool report = flag == "--report-server";
            std::optional<std::string> url =
                HostPortUrl(value, report ? "/mstat/report" : "/analytics/upload");
            if (!url) {
                return BadValue(flag, value, "HOST:PORT with a host name or IPv4 address and a port from 1 to 65535");
            }
            (report ? o.reportServerUrl : o.analyticsServerUrl) = *url;
        } else if (flag == "--server-login") {
            // A space is accepted. Bytes from 128 up fail whether char is signed or not: as
            // negative values they are below ' ', as positive ones they are not below 127.
            bool printable = value.size() <= kMaxOpenId;
            for (char c : value) {
                printable = printable && c >= ' ' && c < 127 && c != '/';
            }
            if (!printable) {
                return BadValue(flag, value, "an open id of at most 63 printable characters without '/'");
            }
            o.serverLogin = value;
        }
    }
    return {};
}

} // namespace

const char* DefaultContentDir() {
    return HALVORN_DEFAULT_CONTENT;
}

const char* VersionText() {
    // The two parts are joined as adjacent literals, so HALVORN_VERSION has to be defined as a
    // quoted string.
    return "halvorn " HALVORN_VERSION;
}

// Written by hand, not built from kFlags: names, ranges and defaults are repeated here and have to
// be kept in step with Apply and ShellOptions.
std::string UsageText() {
    return "usage: halvorn [options]\n"
           "  --help                 print this usage and exit\n"
           "  --version              print the version and exit\n"
           "  --content DIR          the content folder (default: the content built into the build tree)\n"
           "  --home DIR             the home folder for saves, caches and logs\n"
           "  --device-class 1..5    screen class: 1 480x320, 2 960x640 (default), 3 1024x768,\n"
           "                         4 2048x1536, 5 1136x640; classes 3 and 4 are tablets\n"
           "  --fullscreen           open the window full screen\n"
           "  --headless             no window and no audio device; real GLES rendering off screen\n"
           "                         of the frames that are read back (screenshots, captures)\n"
           "  --draw-every-frame     headless, draw every frame's pixels all the same\n"
           "  --frames N             stop after N frames\n"
           "  --screenshot PATH      write a PNG of the last rendered frame at exit\n"
           "  --script FILE          scripted input, one event a line: FRAME VERB ARGS\n"
           "  --fixed-step MS        a virtual clock that advances MS milliseconds per frame\n"
           "  --seed N               seed the random generator with N\n"
           "  --trace-events FILE    write every entity event delivered to FILE, one a line:\n"
           "                         frame, category/id, the receiver's template name\n"
           "  --role N               the current role at the start, 1..9, owned at level 1 if it is\n"
           "                         not held (a server login's account data replaces it)\n"
           "  --network wifi|cellular|none\n"
           "                         the network the device reports (default: wifi)\n"
           "  --mute                 no sound\n"
           "  --open-url URL         deliver a launch URL, as a messaging app would\n"
           "  --server HOST:PORT     the game server of every platform (instead of the configuration's)\n"
           "  --server-login OPENID  start as if a Zimo login of OPENID (no tokens) were saved: the\n"
           "                         login page replays it and logs in to the game server\n"
           "  --platform-login zimo|ostrell\n"
           "                         the login page presses that app's login button by itself the\n"
           "                         first time it shows its buttons\n"
           "  --update-server HOST:PORT\n"
           "                         the update server (instead of the configuration's)\n"
           "  --analytics-server HOST:PORT\n"
           "                         send analytics to http://HOST:PORT/analytics/upload (instead of\n"
           "                         the bundle's address; without either, nothing is sent)\n"
           "  --report-server HOST:PORT\n"
           "                         send the small analytics client's reports to\n"
           "                         http://HOST:PORT/mstat/report (instead of the bundle's address;\n"
           "                         without either, nothing is sent)\n"
           "  --debug-login          the login page shows its debug button, which plays offline\n"
           "  --backup-servers       honour Documents/EnableBackupSvrCmd.xml under home, which points\n"
           "                         the game at other servers and updates (always on in debug builds)\n";
}

std::optional<uint64_t> ParseDecimal(const std::string& text, uint64_t max) {
    // Without this test an empty text would skip the loop and count as 0, so "--frames=" would
    // pass as a valid number.
    if (text.empty()) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, so value can neither pass max nor wrap around. With max 65535
        // and value 6553, digit 5 gives (65535 - 5) / 10 = 6553 and is accepted, while digit 6
        // gives 6552 and is refused. The first comparison keeps max - digit from wrapping when max
        // is a single digit, as with "7" against 5.
        if (digit > max || value > (max - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    // Set before the loop so that a --content flag replaces it.
    line.options.contentDir = DefaultContentDir();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = arg;
        std::optional<std::string> inlineValue;
        // Only the first '=' splits, so "--open-url=a?b=c" keeps "a?b=c" as its value. Without a
        // leading "--" nothing is split, and a stray "a=b" is reported whole.
        size_t equals = arg.find('=');
        if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            inlineValue = arg.substr(equals + 1);
        }
        const Flag* flag = FindFlag(name);
        if (flag == nullptr) {
            line.action = CommandLineAction::Error;
            line.error =
                arg.rfind("-", 0) == 0 ? "unknown flag '" + name + "'" : "unexpected argument '" + arg + "'";
            return line;
        }
        std::string value;
        if (flag->takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // The next argument is taken as it stands, even if it looks like a flag: "--home
                // --mute" sets the home folder to "--mute". The increment keeps the loop from
                // reading it a second time.
                value = args[++i];
            } else {
                line.action = CommandLineAction::Error;
                line.error = name + " needs a value";
                return line;
            }
        } else if (inlineValue) {
            // "--mute=1" is refused instead of having its value dropped.
            line.action = CommandLineAction::Error;
            line.error = name + " takes no value";
            return line;
        }
        std::string error = Apply(name, value, line);
        // On an error the options hold whatever the earlier flags set, so a caller has to look at
        // the action before using them.
        if (!error.empty()) {
            line.action = CommandLineAction::Error;
            line.error = error;
            return line;
        }
        // Ends the walk after --help or --version, so mistakes behind them go unreported. A
        // mistake in front of them has already returned as an error.
        if (line.action != CommandLineAction::Run) {
            return line;
        }
    }
    return line;
}

} // namespace shell
