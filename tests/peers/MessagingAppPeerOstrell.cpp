/*
 * Answers Ostrell login and share URLs by swapping records with the game through pasteboard
 * folders. Handle picks the app id and action out of a URL, lifts the request's entry off a
 * pasteboard when the action needs one, and returns the URL to open the game with. Some answers
 * fit in that URL; others are first stored as a record, which has to be in place before the URL is
 * opened. PutWakeup stores such a record without a request behind it. Records are binary property
 * lists, parsed by ReadBinaryList and built by WriteList, and nothing but the pasteboard files
 * carries over from one call to the next.
 */
#include "MessagingAppPeerOstrell.h"

#include "MessagingAppPeer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace testpeers {
namespace ostrellpeer {

namespace {

// The top object is at depth 0, so an object at depth 16 is still read and one at 17 fails the
// whole list. This ends the descent when a container refers back to itself.
constexpr int kMaxDepth = 16;
// Caps both the object count a list may declare and the length of a single array or dictionary.
constexpr uint64_t kMaxObjects = 4096;

// Walks a list in place. It only refers to the bytes, so they must outlive it, and ReadBinaryList
// has to fill in and check the sizes and the table position before Object is called.
struct ListReader {
    const std::string& bytes;
    size_t offsetSize = 0;
    size_t refSize = 0;
    uint64_t objects = 0;
    uint64_t table = 0;

    // Reads a big-endian number, so 01 02 gives 258. It does no bounds check: the caller has to
    // know that at + width lies within the bytes. Widths here go up to 8, which just fills the
    // result.
    uint64_t Number(size_t at, size_t width) const {
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i) {
            value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        }
        return value;
    }

    // The length after a marker whose low four bits are info, and where the content starts.
    bool Length(size_t& at, uint64_t info, uint64_t& length) const {
        // Lengths below 15 sit in the marker itself and leave at alone. With 0x0F an integer
        // object follows: for 5F 10 14, at points to 10, the width is 1, the length becomes 20 and
        // at moves on by 2 to the first content byte.
        length = info;
        if (info != 0x0F) {
            return true;
        }
        if (at >= table || (static_cast<unsigned char>(bytes[at]) >> 4) != 0x1) {
            return false;
        }
        const size_t width = size_t(1) << (static_cast<unsigned char>(bytes[at]) & 0x03);
        // Written as a subtraction from table so that it cannot wrap; at < table was checked just
        // above. On success at is therefore still no greater than table, which the callers' own
        // subtractions rely on.
        if (table - at - 1 < width) {
            return false;
        }
        length = Number(at + 1, width);
        at += 1 + width;
        return true;
    }

    // Decodes one object and, through recursion, what it refers to. A failure anywhere below comes
    // back as nullopt through every level, so a caller gets a whole tree or nothing.
    std::optional<Value> Object(uint64_t index, int depth) const {
        if (index >= objects || depth > kMaxDepth) {
            return std::nullopt;
        }
        const uint64_t at = Number(static_cast<size_t>(table + index * offsetSize), offsetSize);
        // Objects lie between the 8-byte header and the offset table. Holding at below table also
        // keeps pos at or below it, so table - pos never wraps in the cases below.
        if (at < 8 || at >= table) {
            return std::nullopt;
        }
        const unsigned marker = static_cast<unsigned char>(bytes[at]);
        size_t pos = static_cast<size_t>(at) + 1;
        Value value;
        uint64_t length = 0;
        switch (marker >> 4) {
            case 0x1: {
                const size_t width = size_t(1) << (marker & 0x03);
                if (table - pos < width) {
                    return std::nullopt;
                }
                value.kind = Value::Kind::Integer;
                // Only an 8-byte integer can turn out negative: eight FF bytes give -1, while a
                // single FF byte gives 255.
                value.integer = static_cast<int64_t>(Number(pos, width));
                return value;
            }
            case 0x4:
            case 0x5:
                // Length must run first, since it moves pos past any length bytes before the
                // remaining room is measured.
                if (!Length(pos, marker & 0x0F, length) || table - pos < length) {
                    return std::nullopt;
                }
                value.kind = (marker >> 4) == 0x4 ? Value::Kind::Data : Value::Kind::Text;
                value.bytes = bytes.substr(pos, static_cast<size_t>(length));
                return value;
            case 0x6: {
                // The length counts 16-bit units, not bytes. Halving the room instead of doubling
                // the length keeps a huge declared length from overflowing.
                if (!Length(pos, marker & 0x0F, length) || (table - pos) / 2 < length) {
                    return std::nullopt;
                }
                // UTF-16 big-endian to UTF-8 (pairs joined; a lone half kept as its own code).
                value.kind = Value::Kind::Text;
                for (uint64_t i = 0; i < length; ++i) {
                    uint32_t code = static_cast<uint32_t>(Number(pos + 2 * i, 2));
                    if (code >= 0xD800 && code < 0xDC00 && i + 1 < length) {
                        const uint32_t low = static_cast<uint32_t>(Number(pos + 2 * (i + 1), 2));
                        if (low >= 0xDC00 && low < 0xE000) {
                            // Joins two halves into one code: D83D DE00 gives 0x10000 + 0xF400 +
                            // 0x200 = 0x1F600, written below as F0 9F 98 80. The extra step of i
                            // skips the low half just used.
                            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                            ++i;
                        }
                    }
                    std::string& out = value.bytes;
                    // The size of the code picks one to four UTF-8 bytes; 0xE9, for instance,
                    // takes two and becomes C3 A9.
                    if (code < 0x80) {
                        out.push_back(static_cast<char>(code));
                    } else if (code < 0x800) {
                        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
                        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
                    } else if (code < 0x10000) {
                        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
                        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
                        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
                    } else {
                        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
                        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
                        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
                        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
                    }
                }
                return value;
            }
            case 0xA:
            case 0xD: {
                const bool dict = (marker >> 4) == 0xD;
                // The cap on length comes before the multiplication, so doubling it cannot
                // overflow. The division needs a refSize of at least 1, which ReadBinaryList
                // ensures.
                if (!Length(pos, marker & 0x0F, length) || length > kMaxObjects ||
                    (table - pos) / refSize < length * (dict ? 2 : 1)) {
                    return std::nullopt;
                }
                value.kind = dict ? Value::Kind::Dict : Value::Kind::Array;
                for (uint64_t i = 0; i < length; ++i) {
                    const std::optional<Value> first = Object(Number(pos + i * refSize, refSize), depth + 1);
                    if (!first) {
                        return std::nullopt;
                    }
                    if (!dict) {
                        value.array.push_back(*first);
                        continue;
                    }
                    // A dictionary stores all its key references and then all its values. With two
                    // pairs and one-byte references the bytes are k0 k1 v0 v1, so the value of
                    // pair 0 is found at pos + 2.
                    const std::optional<Value> second =
                        Object(Number(pos + (length + i) * refSize, refSize), depth + 1);
                    if (!second || first->kind != Value::Kind::Text) {
                        return std::nullopt;
                    }
                    // If a key occurs twice, the later value replaces the earlier one.
                    value.dict[first->bytes] = *second;
                }
                return value;
            }
            default:
                return value; // booleans, reals, dates: present, of no use to the exchange
        }
    }
};

// Appends value's objects to objects (the value first, then its keys and values in turn) and
// returns its index.
size_t Flatten(const Value& value, std::vector<std::string>& objects,
               std::vector<std::vector<size_t>>& refs) {
    // The slot is taken before any child is added, which gives the top value index 0, as
    // WriteList's trailer states. Later writes go through the index because the recursive calls
    // can reallocate both vectors.
    const size_t index = objects.size();
    objects.emplace_back();
    refs.emplace_back();
    // Builds the marker and length that ListReader::Length reads back. From 15 on, the length
    // follows as an 8-byte integer: a text of 20 bytes starts 5F 13, then seven zero bytes and 14.
    // For a dictionary the length counts pairs.
    const auto lengthMarker = [](unsigned kind, size_t length) {
        std::string head(1, static_cast<char>((kind << 4) | (length < 15 ? length : 15)));
        if (length >= 15) {
            head.push_back(static_cast<char>(0x13));
            for (int shift = 56; shift >= 0; shift -= 8) {
                head.push_back(static_cast<char>((uint64_t(length) >> shift) & 0xFF));
            }
        }
        return head;
    };
    if (value.kind == Value::Kind::Dict) {
        objects[index] = lengthMarker(0xD, value.dict.size());
        std::vector<size_t> keys;
        std::vector<size_t> values;
        for (const auto& [key, item] : value.dict) {
            keys.push_back(Flatten(Text(key), objects, refs));
            values.push_back(Flatten(item, objects, refs));
        }
        // Children were numbered key, value, key, value, but the format wants the keys' references
        // first: two plain text pairs under index 0 give 1 3 2 4.
        keys.insert(keys.end(), values.begin(), values.end());
        refs[index] = keys;
    } else if (value.kind == Value::Kind::Data) {
        objects[index] = lengthMarker(0x4, value.bytes.size()) + value.bytes;
    } else {
        // Texts of the exchange are ASCII.
        objects[index] = lengthMarker(0x5, value.bytes.size()) + value.bytes;
    }
    return index;
}

// The inverse of ListReader::Number: the lowest width bytes of value, highest first, so Big(258,
// 2) is 01 02.
std::string Big(uint64_t value, size_t width) {
    std::string out;
    for (size_t i = width; i-- > 0;) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    return out;
}

// Lays out the header, the objects each followed by its references, the offset table and a 32-byte
// trailer. Offsets have to be noted while the body grows, as each is the position where its object
// starts.
std::string WriteList(const Value& top) {
    std::vector<std::string> objects;
    std::vector<std::vector<size_t>> refs;
    Flatten(top, objects, refs);
    // Indexes up to 255 fit in one byte. Two bytes reach well past the 4096 objects that
    // ReadBinaryList accepts.
    const size_t refSize = objects.size() < 256 ? 1 : 2;
    std::string body = "bplist00";
    std::vector<uint64_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(body.size());
        body += objects[i];
        for (size_t ref : refs[i]) {
            body += Big(ref, refSize);
        }
    }
    const uint64_t tableAt = body.size();
    for (uint64_t offset : offsets) {
        body += Big(offset, 8);
    }
    // The trailer's order matches what ReadBinaryList picks apart: six zero bytes, offset size,
    // reference size, then object count, top index and table position at 8 bytes each.
    return body + std::string(6, '\0') + static_cast<char>(8) + static_cast<char>(refSize) +
           Big(objects.size(), 8) + Big(0, 8) + Big(tableAt, 8);
}

// Returns the board's content file, or nullopt when the folder or file is missing. Since lstat
// does not follow links, a symbolic link in either place counts as missing too. An existing but
// empty file gives an empty string.
std::optional<std::string> ReadItem(const std::string& pasteboards, const std::string& board) {
    const std::string folder = pasteboards + "/" + board;
    const std::string path = folder + "/content";
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || lstat(path.c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the item through a hidden file renamed into place, as the game does.
bool WriteItem(const std::string& pasteboards, const std::string& board, const std::string& bytes) {
    const std::string folder = pasteboards + "/" + board;
    // A folder that already exists is fine. Only this one level is made, so the pasteboards folder
    // itself must exist beforehand.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    const std::string temp = folder + "/.peer-" + std::to_string(getpid());
    {
        // The inner block closes the stream, and so flushes it, before the rename gives the file
        // its final name.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            return false;
        }
    }
    chmod(temp.c_str(), 0600);
    // The temporary file sits in the same folder, so the rename stays within one file system and
    // replaces an older content file in a single step.
    return std::rename(temp.c_str(), (folder + "/content").c_str()) == 0;
}

// The app id's entry, taken off whichever pasteboard holds it (the general one first); the entry
// is consumed, other apps' entries stay.
std::optional<std::map<std::string, Value>> TakeEntry(const std::string& appId,
                                                      const std::string& pasteboards, std::string& fileData) {
    for (const char* board : {"general", "ostrell_data"}) {
        const std::optional<std::string> bytes = ReadItem(pasteboards, board);
        // A missing board, an empty one and one that does not parse are treated alike: the loop
        // moves on to the next board.
        const std::optional<Value> all = bytes ? ReadBinaryList(*bytes) : std::nullopt;
        if (!all || all->kind != Value::Kind::Dict || all->dict.count(appId) == 0) {
            continue;
        }
        const Value entry = all->dict.at(appId);
        Value rest = *all;
        rest.dict.erase(appId);
        // When no entry is left the board gets an empty content file. ReadBinaryList refuses that
        // as too short, so the next look finds nothing there.
        WriteItem(pasteboards, board, rest.dict.empty() ? "" : WriteList(rest));
        // An entry that is no dictionary has already been removed by now, and the other board is
        // not tried.
        if (entry.kind != Value::Kind::Dict) {
            return std::nullopt;
        }
        // The general board carries the file bytes inside the entry. Beside ostrell_data they lie
        // on a board of their own, which is emptied once read so that they are not picked up by a
        // later request.
        if (std::string(board) == "general") {
            const auto it = entry.dict.find("fileData");
            fileData = it != entry.dict.end() ? it->second.bytes : "";
        } else {
            fileData = ReadItem(pasteboards, "ostrell_file").value_or("");
            WriteItem(pasteboards, "ostrell_file", "");
        }
        return entry.dict;
    }
    return std::nullopt;
}

// Gives the bytes of a text or data entry, and an empty string for an absent key, so callers
// cannot tell absent from empty. An integer is not turned into digits.
std::string Field(const std::map<std::string, Value>& entry, const char* key) {
    const auto it = entry.find(key);
    return it != entry.end() ? it->second.bytes : "";
}

// Puts the app's record for appId where the game reads it on this system version.
bool PutRecord(const std::string& appId, std::map<std::string, Value> entries, const std::string& pasteboards,
               const std::string& fileData = "") {
    // The map was passed by value, so these two additions stay out of the caller's copy and
    // override entries of the same name.
    entries["returnFromApp"] = Text("1");
    entries["sdkver"] = Text("1.4");
    // From version 7 one board holds everything. Before that, the record and the file bytes go to
    // two boards, and the file board is written even when there are no bytes, which clears what
    // lay there. Either way the new content replaces the board's old content.
    if (Version7()) {
        if (!fileData.empty()) {
            entries["fileData"] = Data(fileData);
        }
        return WriteItem(pasteboards, "general", WriteExchange(appId, entries));
    }
    return WriteItem(pasteboards, "ostrell_data", WriteExchange(appId, entries)) &&
           WriteItem(pasteboards, "ostrell_file", fileData);
}

std::vector<uint8_t> AsBytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace

// Checks the header and trailer, then decodes from the top object. The least size of 40 is the
// 8-byte header plus the 32-byte trailer.
std::optional<Value> ReadBinaryList(const std::string& bytes) {
    if (bytes.size() < 40 || bytes.compare(0, 8, "bplist00") != 0) {
        return std::nullopt;
    }
    ListReader reader{bytes};
    const size_t trailer = bytes.size() - 32;
    reader.offsetSize = static_cast<unsigned char>(bytes[trailer + 6]);
    reader.refSize = static_cast<unsigned char>(bytes[trailer + 7]);
    reader.objects = reader.Number(trailer + 8, 8);
    const uint64_t top = reader.Number(trailer + 16, 8);
    reader.table = reader.Number(trailer + 24, 8);
    // ListReader leans on these limits for its reads and divisions. The table must lie between
    // header and trailer and hold an offset for each object; dividing the room avoids overflow. An
    // empty dictionary from WriteList has its table at 9 and trailer at 17, so (17 - 9) / 8 = 1
    // entry fits, just enough for its one object.
    if (reader.offsetSize < 1 || reader.offsetSize > 8 || reader.refSize < 1 || reader.refSize > 8 ||
        reader.objects == 0 || reader.objects > kMaxObjects || top >= reader.objects || reader.table < 8 ||
        reader.table > trailer || (trailer - reader.table) / reader.offsetSize < reader.objects) {
        return std::nullopt;
    }
    return reader.Object(top, 0);
}

Value Text(const std::string& text) {
    Value value;
    value.kind = Value::Kind::Text;
    value.bytes = text;
    return value;
}

Value Data(const std::string& bytes) {
    Value value;
    value.kind = Value::Kind::Data;
    value.bytes = bytes;
    return value;
}

// Wraps the entries in an outer dictionary with the app id as its only key, the same shape in
// which TakeEntry looks up a request.
std::string WriteExchange(const std::string& appId, const std::map<std::string, Value>& entries) {
    Value inner;
    inner.kind = Value::Kind::Dict;
    inner.dict = entries;
    Value outer;
    outer.kind = Value::Kind::Dict;
    outer.dict[appId] = inner;
    return WriteList(outer);
}

// Unset or empty counts as 17.0. The comparison gives true for "7.0" and false for "6.1"; text
// that does not start with a number reads as 0 and is false too. The environment is read on every
// call, so a change takes effect at once.
bool Version7() {
    const char* set = std::getenv("HALVORN_SYSTEM_VERSION");
    return std::strtod(set != nullptr && set[0] != '\0' ? set : "17.0", nullptr) > 6.9;
}

// Works out the reply without opening anything. A URL that is not understood gives a default
// Handling, and an empty answer means the game is not to be opened.
Handling Handle(const std::string& url, const MessagingAnswer& answer, const std::string& pasteboards) {
    Handling handling;
    const std::string prefix = "ostrell://app/";
    if (url.compare(0, prefix.size(), prefix) != 0) {
        return handling;
    }
    const size_t idEnd = url.find('/', prefix.size());
    if (idEnd == std::string::npos || idEnd == prefix.size()) {
        return handling;
    }
    const std::string appId = url.substr(prefix.size(), idEnd - prefix.size());
    const std::string action = url.substr(idEnd + 1, url.find('?', idEnd) - idEnd - 1);
    const bool accept = answer.kind == MessagingAnswer::Kind::Accept;
    const bool silence = answer.kind == MessagingAnswer::Kind::Silence;
    const std::string back = appId + "://platformId=ostrell";

    // A login: by URL from version 7, as an exchange (command 1030) before.
    std::string state;
    bool login = false;
    if (action == "auth/" || action == "auth") {
        login = true;
        state = MessagingAppPeer::QueryValue(url, "state");
    } else if (action == "sendreq/" || action == "sendreq") {
        std::string fileData;
        // The request is taken off before any reply is stored, because PutRecord may write to the
        // very same board. It is consumed even when the peer is set to stay silent.
        const std::optional<std::map<std::string, Value>> entry = TakeEntry(appId, pasteboards, fileData);
        if (!entry) {
            return handling;
        }
        const std::string command = Field(*entry, "command");
        if (command == "1030") {
            login = true;
            state = Field(*entry, "state");
        } else if (command == "1010" || command == "1020") {
            handling.share = true;
            handling.scene = Field(*entry, "scene");
            handling.mediaTag = Field(*entry, "mediaTagName");
            handling.thumb = AsBytes(Field(*entry, "thumbData"));
            if (Field(*entry, "objectType") == "2") {
                handling.jpeg = AsBytes(fileData);
            }
            // The result travels in the record, and the URL merely brings the game back to read
            // it. If the record cannot be written, no answer is given.
            if (!silence && PutRecord(appId,
                                      {{"command", Text("2020")},
                                       {"result", Text(accept ? "0" : std::to_string(answer.code))}},
                                      pasteboards)) {
                handling.answer = back;
            }
            return handling;
        } else {
            return handling;
        }
    } else {
        return handling;
    }
    if (!login || silence) {
        return handling;
    }
    if (accept) {
        // An accepted login is answered wholly in the URL, however the request arrived, with the
        // request's state handed back unchanged.
        handling.answer = appId + "://oauth?code=" + answer.authCode + "&state=" + state;
    } else if (answer.code == -4) {
        // Refusals with -4 and -1 also fit in the URL: -4 sends the code "authdeny" and -1 sends
        // no code at all. Any other number needs a record with command 2030, followed by the bare
        // URL.
        handling.answer = appId + "://oauth?code=authdeny&state=" + state;
    } else if (answer.code == -1) {
        handling.answer = appId + "://oauth?state=" + state;
    } else if (PutRecord(appId,
                         {{"command", Text("2030")},
                          {"result", Text(std::to_string(answer.code))},
                          {"state", Text(state)}},
                         pasteboards)) {
        handling.answer = back;
    }
    return handling;
}

// Stores the record only; opening the game is up to the caller. The kind "message:hello" puts
// "hello" into extInfo, and nothing after the colon gives an empty text. An unknown kind returns
// false before anything is written.
bool PutWakeup(const std::string& appId, const std::string& kind, const std::string& openId,
               const std::string& pasteboards) {
    std::map<std::string, Value> entries;
    if (kind == "launch") {
        entries["command"] = Text("2040");
    } else if (kind.compare(0, 8, "message:") == 0) {
        entries["command"] = Text("1010");
        entries["objectType"] = Text("7");
        entries["extInfo"] = Text(kind.substr(8));
    } else {
        return false;
    }
    if (!openId.empty()) {
        entries["openID"] = Text(openId);
    }
    entries["result"] = Text("0");
    return PutRecord(appId, entries, pasteboards);
}

} // namespace ostrellpeer
} // namespace testpeers
