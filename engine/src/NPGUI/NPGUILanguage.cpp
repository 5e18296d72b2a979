#include "NPGUILanguage.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "NP2DSFileIO.h"
#include "NPBinHelper.h"
#include "NPBinaryStream.h"
#include "NPConfig.h"
#include "NPFile.h"
#include "NPStringUtil.h"
#include "r3aFile.h"
#include "r3aLog.h"

NPGUILanguage* NPGUILanguage::sInstance = nullptr;
const std::wstring NPGUILanguage::Empty;

namespace {

// Key, number and at least one text; shorter lines (blank ones included) are no entries.
constexpr size_t kMinFields = 3;

// The number column: its leading decimal digits, saturating; a field without any counts 0.
uint32_t ParseNumber(std::string_view field) {
    uint64_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') {
            break;
        }
        value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(c - '0'), UINT32_MAX);
    }
    return static_cast<uint32_t>(value);
}

// The lines of the text form from a stream whose first line is the header.
void ImportCSVLines(NPStream* stream, NPGUILanguage::LineMap& lines) {
    std::string line;
    stream->ReadLine(line); // the header, whatever it holds
    // The fields are views into the line, decoded straight into the entry's texts: a table of a
    // thousand lines is read at the start, before the first frame.
    std::vector<std::string_view> fields;
    // A zero byte ends a line, not the file: reading goes on while bytes are left.
    while (stream->Remaining() > 0) {
        stream->ReadLine(line);
        NPStringUtil::SplitViews(line, ',', fields);
        if (fields.size() < kMinFields) {
            continue;
        }
        NPGUILanguage::Line entry;
        entry.number = ParseNumber(fields[1]);
        entry.texts.resize(fields.size() - 2);
        for (size_t i = 2; i < fields.size(); ++i) {
            NPStringUtil::UTF8ToUnicode(fields[i], entry.texts[i - 2]);
        }
        lines.insert_or_assign(std::string(fields[0]), std::move(entry));
    }
}

bool ReadText(NPStream* stream, std::wstring& text) {
    return NPBinHelper::ImportValue(stream, text);
}

bool WriteText(NPStream* stream, const std::wstring& text) {
    return NPBinHelper::ExportValue(stream, text);
}

// The lines of the binary form; false when the stream ends inside a line.
bool ImportBinLines(NPStream* stream, NPGUILanguage::LineMap& lines) {
    uint32_t count = 0;
    if (!NPBinHelper::ImportValue(stream, count)) {
        return false;
    }
    // Every read below stops at the end of the data, so a forged count costs no more than the
    // bytes actually there; a line the data ends inside is not stored.
    for (uint32_t i = 0; i < count; ++i) {
        std::string key;
        NPGUILanguage::Line entry;
        if (!NPBinHelper::ImportValue(stream, key) || !NPBinHelper::ImportValue(stream, entry.number) ||
            !NPBinHelper::ImportArrayWith(stream, entry.texts, std::wstring(), &ReadText)) {
            return false;
        }
        lines[key] = std::move(entry);
    }
    return true;
}

bool HasText(const NPGUILanguage::Line& line, size_t column) {
    return column < line.texts.size() && !line.texts[column].empty();
}

// Why a table from the update folder cannot stand in for the shipped one: it lacks most of the
// texts the shipped table gives in the selected column, as a table of something else does. An
// older table that lacks a few keys is taken: the game's own texts fall back to their table for
// those. Empty when the copy may serve.
std::string MissingTexts(const NPGUILanguage::LineMap& copy, const NPGUILanguage::LineMap& shipped) {
    const size_t column = NPConfig::mGlobalLang;
    size_t texts = 0;
    size_t missing = 0;
    const std::string* first = nullptr;
    for (const auto& [key, line] : shipped) {
        if (!HasText(line, column)) {
            continue;
        }
        ++texts;
        const auto found = copy.find(key);
        if (found == copy.end() || !HasText(found->second, column)) {
            first = first != nullptr ? first : &key;
            ++missing;
        }
    }
    if (missing * 2 <= texts) {
        return std::string();
    }
    return "it lacks " + std::to_string(missing) + " of the " + std::to_string(texts) +
           " texts of the shipped table, " + *first + " among them";
}

} // namespace

template <typename Read>
bool NPGUILanguage::LoadJudged(const std::string& path, const char* unreadable, Read read) {
    const bool updated = r3a::HasUpdateCopy(path.c_str());
    LineMap lines;
    bool ok = read(R3A_UPDATE_FOLDER, lines);
    if (updated) {
        LineMap shipped;
        const bool shippedRead = ok && read(nullptr, shipped);
        const std::string why = !ok ? unreadable : shippedRead ? MissingTexts(lines, shipped) : std::string();
        if (!why.empty() && r3a::RefuseUpdateCopy(path, why)) {
            if (shippedRead) {
                lines = std::move(shipped);
            } else {
                lines.clear();
                ok = read(R3A_UPDATE_FOLDER, lines);
            }
        }
    }
    // The start's one table is taken whole: laying it line by line over an empty table built the
    // map a second time.
    if (mLines.empty()) {
        mLines.swap(lines);
        return ok;
    }
    for (auto& [key, line] : lines) {
        mLines.insert_or_assign(key, std::move(line));
    }
    return ok;
}

void NPGUILanguage::Init() {
    if (sInstance == nullptr) {
        sInstance = new NPGUILanguage(NPConfig::mGUILanguagePath + kFileName);
    }
}

void NPGUILanguage::InitLater() {
    if (sInstance == nullptr) {
        sInstance = new NPGUILanguage();
        sInstance->mWaitingPath = NPConfig::mGUILanguagePath + kFileName;
    }
}

bool NPGUILanguage::LoadWaiting() {
    if (!mWaitingPath) {
        return false;
    }
    const std::string path = std::move(*mWaitingPath);
    mWaitingPath.reset();
    Load(path);
    return true;
}

void NPGUILanguage::LoadWaitingFirst() const {
    if (mWaitingPath) {
        // Every table is made by new, never const: only its file's load waited.
        const_cast<NPGUILanguage*>(this)->LoadWaiting();
    }
}

void NPGUILanguage::ShutDown() {
    NPGUILanguage* table = sInstance;
    sInstance = nullptr;
    NPDeleteThis(table);
}

NPGUILanguage::NPGUILanguage(const std::string& path) {
    Load(path);
}

void NPGUILanguage::Load(const std::string& path) {
    LoadWaitingFirst();
    if (NPConfig::mBinaryLoad) {
        LoadBin(path + kBinSuffix);
    } else {
        LoadCSV(path);
    }
}

bool NPGUILanguage::LoadCSV(const std::string& path) {
    LoadWaitingFirst();
    return LoadJudged(path, "it cannot be read", [&path](const char* folder, LineMap& lines) {
        // Read whole first: the lines are read a byte at a time, which a file stream makes a
        // system call each.
        std::string bytes;
        if (!NP2DSFileIO::ReadFile(path, bytes, kMaxCSVBytes, folder)) {
            return false;
        }
        NPBinaryStream stream(static_cast<uint32_t>(bytes.size()), bytes.data());
        ImportCSVLines(&stream, lines);
        return true;
    });
}

bool NPGUILanguage::LoadBin(const std::string& path) {
    LoadWaitingFirst();
    // A downloaded table cut short gives way to the shipped one, which replaces every line read.
    return LoadJudged(path, "it ends inside a line", [&path](const char* folder, LineMap& lines) {
        NPFile file;
        if (!file.Open(path, NPFile::OpenRead | NPFile::OpenBinary, folder)) {
            return false;
        }
        if (!ImportBinLines(&file, lines)) {
            r3aLog("NPGUILanguage: %s ends inside a line; the %zu lines before it are kept", path.c_str(),
                   lines.size());
            return false;
        }
        return true;
    });
}

void NPGUILanguage::ImportCSV(NPStream* stream) {
    LoadWaitingFirst();
    ImportCSVLines(stream, mLines);
}

bool NPGUILanguage::ImportBin(NPStream* stream) {
    LoadWaitingFirst();
    return ImportBinLines(stream, mLines);
}

bool NPGUILanguage::ExportBin(NPStream* stream) const {
    LoadWaitingFirst();
    if (mLines.size() > UINT32_MAX) {
        return false;
    }
    bool ok = NPBinHelper::ExportValue(stream, static_cast<uint32_t>(mLines.size()));
    for (const auto& [key, entry] : mLines) {
        ok = NPBinHelper::ExportValue(stream, key) && ok;
        ok = NPBinHelper::ExportValue(stream, entry.number) && ok;
        ok = NPBinHelper::ExportArrayWith(stream, entry.texts, &WriteText) && ok;
    }
    return ok;
}

bool NPGUILanguage::SaveBin(const std::string& path) const {
    NP2DSFileIO::ByteSink sink;
    return ExportBin(&sink) && NP2DSFileIO::WriteFile(path, sink.Bytes());
}

const NPGUILanguage::LineMap& NPGUILanguage::GetLines() const {
    LoadWaitingFirst();
    return mLines;
}

const std::wstring& NPGUILanguage::GetText(const std::string& key) const {
    LoadWaitingFirst();
    const auto it = mLines.find(key);
    if (it == mLines.end() || NPConfig::mGlobalLang >= it->second.texts.size()) {
        return Empty;
    }
    return it->second.texts[NPConfig::mGlobalLang];
}
