#pragma once

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "HandPlist.h"
#include "HostLog.h"
#include "OstrellApi.h"
#include "OstrellDeviceInfo.h"
#include "TestSupport.h"

// What the Ostrell library's tests share: a private pasteboard and URL folder per case, a system
// version of choice, and binary property lists laid out by hand.
namespace ostrelltest {

// An object's marker with its length: in the marker's low four bits below 15, else 15 there and
// the length as an integer object of 1, 2 or 4 big-endian bytes after it.
inline std::string Marker(int kind, size_t length) {
    if (length < 15) {
        return std::string(1, static_cast<char>(kind | length));
    }
    std::string bytes(1, static_cast<char>(kind | 0x0F));
    const int width = length < 0x100 ? 1 : length < 0x10000 ? 2 : 4;
    bytes.push_back(static_cast<char>(0x10 | (width == 1 ? 0 : width == 2 ? 1 : 2)));
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<char>((length >> shift) & 0xFF));
    }
    return bytes;
}

// One object of a hand-built list: its marker and bytes.
inline std::string Ascii(const std::string& text) {
    return Marker(0x50, text.size()) + text;
}

inline std::string Data(const std::string& bytes) {
    return Marker(0x40, bytes.size()) + bytes;
}

// A dictionary of the objects keys and values name (fewer than 15 entries).
inline std::string Dict(std::initializer_list<int> keys, std::initializer_list<int> values) {
    std::string bytes(1, static_cast<char>(0xD0 | keys.size()));
    for (int k : keys) {
        bytes.push_back(static_cast<char>(k));
    }
    for (int v : values) {
        bytes.push_back(static_cast<char>(v));
    }
    return bytes;
}

// The list of objects in order, the first the top, with one-byte references and offsets of as
// few bytes (1, 2 or 4) as the last object's place needs.
inline std::string BinaryList(const std::vector<std::string>& objects) {
    std::string body = "bplist00";
    std::vector<uint64_t> offsets;
    for (const std::string& object : objects) {
        offsets.push_back(body.size());
        body += object;
    }
    const uint64_t last = offsets.empty() ? 0 : offsets.back();
    const int width = last < 0x100 ? 1 : last < 0x10000 ? 2 : 4;
    const uint64_t tableAt = body.size();
    for (const uint64_t offset : offsets) {
        for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
            body.push_back(static_cast<char>((offset >> shift) & 0xFF));
        }
    }
    std::string trailer(6, '\0');
    trailer.push_back(static_cast<char>(width));
    trailer.push_back(1);
    for (uint64_t value : {uint64_t(objects.size()), uint64_t(0), tableAt}) {
        for (int shift = 56; shift >= 0; shift -= 8) {
            trailer.push_back(static_cast<char>((value >> shift) & 0xFF));
        }
    }
    return body + trailer;
}

// The bytes an app leaves for appID: a dictionary holding one entry, appID to a dictionary of
// the keys given, each with its object's bytes (Ascii or Data).
inline std::string ExchangeBytes(const std::string& appID,
                                 const std::vector<std::pair<std::string, std::string>>& entries) {
    std::vector<std::string> objects = {Dict({1}, {2}), Ascii(appID), ""};
    std::string inner(1, static_cast<char>(0xD0 | entries.size()));
    std::string values;
    for (size_t i = 0; i < entries.size(); ++i) {
        inner.push_back(static_cast<char>(3 + 2 * i));
        values.push_back(static_cast<char>(4 + 2 * i));
        objects.push_back(Ascii(entries[i].first));
        objects.push_back(entries[i].second);
    }
    objects[2] = inner + values;
    return BinaryList(objects);
}

// A dictionary holding one entry, key to {field: value, "lists": L}, where L names one list uses
// times and that list names 64 KiB of text or data 128 times: 8 MiB for each use, in bytes that
// stay small.
inline std::string NestedRepeatsBytes(const std::string& key, const std::string& field,
                                      const std::string& value, bool text, size_t uses) {
    handplist::List l;
    const size_t lists = handplist::NestedRepeats(l, std::string(64 << 10, 'x'), text, 128, uses);
    const size_t entry = l.Fields({{field, l.Ascii(value)}, {"lists", lists}});
    return l.Write(l.Fields({{key, entry}}));
}

// The host's log lines while it lives.
class HostLogLines {
public:
    HostLogLines() : mBefore(host::SetLogLineSink(&Sink)) { Lines().clear(); }
    ~HostLogLines() { host::SetLogLineSink(mBefore); }
    HostLogLines(const HostLogLines&) = delete;
    HostLogLines& operator=(const HostLogLines&) = delete;
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static bool Said(const std::string& fragment) {
        for (const std::string& line : Lines()) {
            if (line.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

private:
    static void Sink(const char* line) { Lines().emplace_back(line); }
    host::LogLineSink mBefore;
};

// A case with its own pasteboards and URL-handler folder, on the system version given.
class Scene {
public:
    explicit Scene(const std::string& version = "17.0") {
        setenv("HALVORN_PASTEBOARDS", (mTemp.Path() + "/boards").c_str(), 1);
        setenv("HALVORN_URL_REGISTRY", (mTemp.Path() + "/registry").c_str(), 1);
        ostrell::DeviceInfo::SetSystemVersionOverride(version);
        ostrell::OstrellApi::ResetForTesting();
    }
    ~Scene() {
        ostrell::DeviceInfo::SetSystemVersionOverride("");
        ostrell::OstrellApi::ResetForTesting();
        unsetenv("HALVORN_PASTEBOARDS");
        unsetenv("HALVORN_URL_REGISTRY");
    }
    const testsupport::TempDir& Temp() const { return mTemp; }

private:
    testsupport::TempDir mTemp;
};

} // namespace ostrelltest
