/*
 * Reads a text script of input events and hands them out by frame. LoadScript reads the file up to
 * a size limit, ParseScript cuts it into lines, and ParseLine fills one event per line according
 * to its verb. The first problem drops all events and is reported with the script's name and line
 * number. ParseScript also insists that frame numbers never go down, and ScriptCursor depends on
 * that order, because it looks for due events only from its current position onwards.
 */
#include "ShellScript.h"

#include "ShellOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace shell {

namespace {

struct VerbInfo {
    const char* name;
    ScriptVerb verb;
};

// Verbs are matched exactly, case included. A new one needs an entry here and a case in
// ParseLine's switch, which consumes its arguments; without the case, anything written after the
// verb is refused as unexpected.
const VerbInfo kVerbs[] = {
    {"touch-down", ScriptVerb::TouchDown},
    {"touch-move", ScriptVerb::TouchMove},
    {"touch-up", ScriptVerb::TouchUp},
    {"resign-active", ScriptVerb::ResignActive},
    {"become-active", ScriptVerb::BecomeActive},
    {"text", ScriptVerb::Text},
    {"key", ScriptVerb::Key},
    {"open-url", ScriptVerb::OpenUrl},
    {"screenshot", ScriptVerb::Screenshot},
    {"gl-changed", ScriptVerb::GlChanged},
    {"post", ScriptVerb::Post},
    {"click", ScriptVerb::Click},
    {"end-run", ScriptVerb::EndRun},
    {"step", ScriptVerb::Step},
    {"hold", ScriptVerb::Hold},
    {"quit", ScriptVerb::Quit},
};

// A carriage return is not a blank here; TrimRight removes it at the end of a line.
bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

// Splits off the next word; rest keeps what follows it with leading blanks removed.
std::string NextWord(std::string& rest) {
    // From " 12  key a" this returns "12" and leaves "key a". With nothing left it returns an
    // empty word, which callers take as a missing argument.
    size_t start = 0;
    while (start < rest.size() && IsSpace(rest[start])) {
        ++start;
    }
    size_t end = start;
    while (end < rest.size() && !IsSpace(rest[end])) {
        ++end;
    }
    std::string word = rest.substr(start, end - start);
    // Dropping these blanks lets callers use rest.empty() to ask whether another word follows.
    while (end < rest.size() && IsSpace(rest[end])) {
        ++end;
    }
    rest.erase(0, end);
    return word;
}

// A GUI control's name as layouts spell them: a letter or '_' first, then letters, digits and '_'.
bool IsControlName(const std::string& word) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (word.empty() || !letter(word[0])) {
        return false;
    }
    for (char c : word) {
        if (!letter(c) && !(c >= '0' && c <= '9')) {
            return false;
        }
    }
    return true;
}

// Removing '\r' makes files with CRLF line ends read like those with LF. It also means that a text
// or path argument cannot end in blanks.
std::string TrimRight(std::string text) {
    while (!text.empty() && (IsSpace(text.back()) || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

// A piece of the script in quotes, for a message.
std::string Quoted(const std::string& text) {
    return "'" + PrintableText(text) + "'";
}

// A touch coordinate: a decimal number (fractions allowed) within the signed 16-bit range that
// touch coordinates are delivered in.
std::optional<float> ParseCoordinate(const std::string& word) {
    if (word.empty()) {
        return std::nullopt;
    }
    // strtod alone would take more than a plain decimal: leading blanks, exponents, hexadecimal,
    // "inf" and "nan". This filter refuses them first, so "1e3" is not a coordinate.
    for (char c : word) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+')) {
            return std::nullopt;
        }
    }
    // strtod reports a range error only through errno and does not clear it on success, so an old
    // value would look like a failure.
    errno = 0;
    char* end = nullptr;
    double value = strtod(word.c_str(), &end);
    // The end pointer catches words made of allowed characters that are not one number: "1.2.3"
    // stops early, and "-" converts nothing.
    if (errno != 0 || end != word.c_str() + word.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    // Compared as a double, before narrowing to float, so "32767.5" is refused.
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

// "CAT/ID" of post: the category (5 or 10) and the event id (1 to 65535); the problem or "".
std::string ParsePostTarget(const std::string& word, ScriptEvent& event) {
    const size_t slash = word.find('/');
    if (word.empty()) {
        return "post needs CAT/ID";
    }
    if (slash == std::string::npos) {
        return Quoted(word) + " is not CAT/ID";
    }
    // The entity category is the larger of the two, so it serves as the parse limit. A smaller
    // number such as 7 parses and is then refused by the second test.
    std::optional<uint64_t> category = ParseDecimal(word.substr(0, slash), kPostEntityCategory);
    if (!category || (*category != kPostEntityCategory && *category != kPostAICategory)) {
        return "category " + Quoted(word.substr(0, slash)) + " is not 5 (AI manager) or 10 (entity manager)";
    }
    // Everything after the first slash has to be the id, so "5/1/2" fails on "1/2".
    std::optional<uint64_t> id = ParseDecimal(word.substr(slash + 1), kMaxPostId);
    if (!id || *id == 0) {
        return "event id " + Quoted(word.substr(slash + 1)) + " is not a number from 1 to 65535";
    }
    event.category = static_cast<uint32_t>(*category);
    event.id = static_cast<uint32_t>(*id);
    return {};
}

// Parses one non-blank, non-comment line into event; returns the problem or an empty string.
std::string ParseLine(const std::string& content, ScriptEvent& event) {
    // A working copy that NextWord shortens step by step; what a verb leaves in it is reported at
    // the end.
    std::string rest = content;
    std::string frameWord = NextWord(rest);
    std::optional<uint64_t> frame = ParseDecimal(frameWord, std::numeric_limits<uint64_t>::max());
    if (!frame) {
        return Quoted(frameWord) + " is not a frame number";
    }
    event.frame = *frame;
    std::string verbWord = NextWord(rest);
    if (verbWord.empty()) {
        return "missing verb after the frame number";
    }
    const VerbInfo* info = nullptr;
    for (const VerbInfo& candidate : kVerbs) {
        if (verbWord == candidate.name) {
            info = &candidate;
        }
    }
    if (info == nullptr) {
        return "unknown verb " + Quoted(verbWord);
    }
    event.verb = info->verb;
    switch (event.verb) {
        case ScriptVerb::TouchDown:
        case ScriptVerb::TouchMove:
        case ScriptVerb::TouchUp:
        case ScriptVerb::Click: {
            // click shares the coordinate parsing with the touch verbs but has no ID word in front
            // of X and Y.
            const bool click = event.verb == ScriptVerb::Click;
            std::string idWord = click ? std::string() : NextWord(rest);
            std::string xWord = NextWord(rest);
            // Only a single word that starts with a letter or '_' is a name. "click 100" therefore
            // falls through and is told that X and Y are needed, and "click ok 5" has its first
            // word refused as a coordinate.
            if (click && !xWord.empty() && rest.empty() && IsControlName(xWord)) {
                // A control's name instead of a point: the control is found when the line is due.
                event.text = xWord;
                break;
            }
            std::string yWord = NextWord(rest);
            // Words are taken in order, so an empty last one covers every shorter line too.
            if (yWord.empty()) {
                return verbWord + (click ? " needs X Y" : " needs ID X Y");
            }
            // A click gets id 0, which the touch verbs refuse, hence the exception for click in
            // the test below.
            std::optional<uint64_t> id = click ? std::optional<uint64_t>(0)
                                               : ParseDecimal(idWord, std::numeric_limits<uint32_t>::max());
            if (!id || (*id == 0 && !click)) {
                return "touch id " + Quoted(idWord) + " is not a number from 1 to 4294967295";
            }
            std::optional<float> x = ParseCoordinate(xWord);
            std::optional<float> y = ParseCoordinate(yWord);
            if (!x || !y) {
                // Names the first bad coordinate: Y only if X was read correctly.
                return "coordinate " + Quoted(x ? yWord : xWord) + " is not a number from -32768 to 32767";
            }
            event.id = static_cast<uint32_t>(*id);
            event.x = *x;
            event.y = *y;
            break;
        }
        case ScriptVerb::Text:
            // The rest of the line, inner blanks included.
            if (rest.empty()) {
                return "text needs a STRING";
            }
            event.text = rest;
            // The check after the switch refuses leftovers, so a verb that takes the whole rest
            // has to empty it.
            rest.clear();
            break;
        case ScriptVerb::Screenshot:
        case ScriptVerb::Hold:
            // The path is the rest of the line and not one word, so it may contain blanks.
            if (rest.empty()) {
                return verbWord + " needs a PATH";
            }
            event.text = rest;
            rest.clear();
            break;
        case ScriptVerb::Key:
        case ScriptVerb::OpenUrl:
            // Takes a single word; a second one is refused after the switch.
            event.text = NextWord(rest);
            if (event.text.empty()) {
                return verbWord + (event.verb == ScriptVerb::Key ? " needs a NAME" : " needs a URL");
            }
            break;
        case ScriptVerb::Post: {
            std::string problem = ParsePostTarget(NextWord(rest), event);
            if (!problem.empty()) {
                return problem;
            }
            break;
        }
        case ScriptVerb::Step: {
            const std::string msWord = NextWord(rest);
            std::optional<uint64_t> ms = ParseDecimal(msWord, kMaxFixedStepMs);
            if (!ms || *ms < 1) {
                return "step " + Quoted(msWord) + " is not a number of milliseconds from 1 to " +
                       std::to_string(kMaxFixedStepMs);
            }
            // The step length travels in the event's id field, so for this verb id means
            // milliseconds.
            event.id = static_cast<uint32_t>(*ms);
            break;
        }
        case ScriptVerb::ResignActive:
        case ScriptVerb::BecomeActive:
        case ScriptVerb::GlChanged:
        case ScriptVerb::EndRun:
        case ScriptVerb::Quit:
            break;
    }
    // Catches surplus arguments for every verb: "5 quit now" gives "unexpected 'now' after quit".
    if (!rest.empty()) {
        return "unexpected " + Quoted(rest) + " after " + verbWord;
    }
    return {};
}

} // namespace

std::string PrintableText(const std::string& text, size_t maxChars) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The limit counts bytes of the input, not of the output, where an escaped byte takes four
        // characters. A text of exactly maxChars bytes is kept whole; only a longer one gets the
        // dots.
        if (i == maxChars) {
            out += "...";
            break;
        }
        // Unsigned, so that the shift below gives an index from 0 to 15 for bytes above 127 too. A
        // newline comes out as \x0A, and a non-ASCII UTF-8 character as one escape per byte.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

ScriptParse ParseScript(const std::string& text, const std::string& name) {
    ScriptParse result;
    // With npos as the limit the name is never shortened, though unprintable bytes in it are still
    // escaped.
    const std::string where = PrintableText(name, std::string::npos);
    uint64_t lastFrame = 0;
    size_t pos = 0;
    int lineNumber = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // The last line may lack a newline. pos then ends up one past the size, which stops the
        // loop.
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = TrimRight(text.substr(pos, end - pos));
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so the number matches what an editor
        // shows.
        ++lineNumber;
        size_t first = 0;
        while (first < line.size() && IsSpace(line[first])) {
            ++first;
        }
        // '#' starts a comment only as the first non-blank character; later in a line it belongs
        // to the arguments, such as those of text.
        if (first == line.size() || line[first] == '#') {
            continue;
        }
        if (line.find('\0') != std::string::npos) {
            result.error = where + ":" + std::to_string(lineNumber) + ": NUL character in the line";
            result.events.clear();
            return result;
        }
        ScriptEvent event;
        event.line = lineNumber;
        std::string problem = ParseLine(line.substr(first), event);
        // Equal frames are allowed, and their events keep the order of the file. The frame is
        // compared only if the line was parsed, since a failed parse may not have set it.
        if (problem.empty() && event.frame < lastFrame) {
            problem =
                "frame " + std::to_string(event.frame) + " comes after frame " + std::to_string(lastFrame);
        }
        if (!problem.empty()) {
            result.error = where + ":" + std::to_string(lineNumber) + ": " + problem;
            result.events.clear();
            return result;
        }
        lastFrame = event.frame;
        result.events.push_back(std::move(event));
    }
    return result;
}

ScriptParse LoadScript(const std::string& path) {
    ScriptParse result;
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        // Saved at once, because building the message may call library functions that change
        // errno.
        const int error = errno;
        result.error =
            PrintableText(path, std::string::npos) + ": cannot read the script: " + strerror(error);
        return result;
    }
    std::string text;
    char buffer[65536];
    size_t n = 0;
    bool tooLarge = false;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) {
        // Checked before appending, so text never grows past the limit; a file of exactly
        // kMaxScriptBytes still passes.
        if (text.size() + n > kMaxScriptBytes) {
            tooLarge = true;
            break;
        }
        text.append(buffer, n);
    }
    // The error state has to be read before fclose, after which the handle may no longer be used.
    bool failed = ferror(file) != 0;
    fclose(file);
    if (tooLarge) {
        result.error = PrintableText(path, std::string::npos) + ": the script is larger than " +
                       std::to_string(kMaxScriptBytes) + " bytes";
        return result;
    }
    if (failed) {
        result.error = PrintableText(path, std::string::npos) + ": cannot read the script";
        return result;
    }
    return ParseScript(text, path);
}

// Returns one event a call and moves on, so a frame's events are fetched by calling until null.
// With events at frames 3, 3 and 7, Next(5) gives the first two, then null. Events of earlier
// frames not yet fetched are returned as well. The pointer refers into mEvents and lasts only
// while that is left unchanged.
const ScriptEvent* ScriptCursor::Next(uint64_t frame) {
    if (mNext >= mEvents.size() || mEvents[mNext].frame > frame) {
        return nullptr;
    }
    return &mEvents[mNext++];
}

// Searches the whole script, including events that Next has already handed out.
bool ScriptCursor::Wants(ScriptVerb verb) const {
    for (const ScriptEvent& event : mEvents) {
        if (event.verb == verb) {
            return true;
        }
    }
    return false;
}

// Looks only at events not yet handed out, up to and including lastFrame, and does not advance the
// cursor. Stopping at the first later frame is correct only because the events are in frame order.
bool ScriptCursor::Upcoming(uint64_t lastFrame, std::initializer_list<ScriptVerb> verbs) const {
    for (size_t i = mNext; i < mEvents.size() && mEvents[i].frame <= lastFrame; ++i) {
        for (ScriptVerb verb : verbs) {
            if (mEvents[i].verb == verb) {
                return true;
            }
        }
    }
    return false;
}

} // namespace shell
