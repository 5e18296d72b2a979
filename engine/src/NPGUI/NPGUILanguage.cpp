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
#include "NPXmlHelper.h"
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

// The first fields of line split at commas, at most max of them: a line of millions of commas
// costs no more than a real one.
void SplitFields(std::string_view line, size_t max, std::vector<std::string_view>& fields) {
    fields.clear();
    size_t start = 0;
    while (fields.size() < max) {
        const size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            if (start < line.size()) {
                fields.push_back(line.substr(start));
            }
            break;
        }
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

// The text kept of a field: at most kMaxTextBytes, cut before a UTF-8 sequence the bound splits.
std::string_view BoundedText(std::string_view text) {
    if (text.size() <= NPGUILanguage::kMaxTextBytes) {
        return text;
    }
    size_t end = NPGUILanguage::kMaxTextBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

// The lines of the text form from a stream whose first line is the header. Texts past the bounds
// of the table (kMaxLanguages columns, kMaxTextBytes each) are dropped or cut, with one line for
// the table naming where.
void ImportCSVLines(NPStream* stream, NPGUILanguage::LineMap& lines, const std::string& name) {
    std::string line;
    stream->ReadLine(line); // the header, whatever it holds
    // The fields are views into the line, decoded straight into the entry's texts: a table of a
    // thousand lines is read at the start, before the first frame.
    std::vector<std::string_view> fields;
    const size_t maxFields = 2 + NPGUILanguage::kMaxLanguages;
    size_t cut = 0;
    std::string firstCut;
    // A zero byte ends a line, not the file: reading goes on while bytes are left.
    while (stream->Remaining() > 0) {
        stream->ReadLine(line);
        SplitFields(line, maxFields + 1, fields);
        if (fields.size() < kMinFields) {
            continue;
        }
        bool bounded = fields.size() > maxFields;
        fields.resize(std::min(fields.size(), maxFields));
        NPGUILanguage::Line entry;
        entry.number = ParseNumber(fields[1]);
        entry.texts.resize(fields.size() - 2);
        for (size_t i = 2; i < fields.size(); ++i) {
            const std::string_view text = BoundedText(fields[i]);
            bounded = bounded || text.size() < fields[i].size();
            NPStringUtil::UTF8ToUnicode(text, entry.texts[i - 2]);
        }
        if (bounded && cut++ == 0) {
            firstCut = r3a::LoggedName(fields[0]);
        }
        lines.insert_or_assign(std::string(fields[0]), std::move(entry));
    }
    if (cut > 0) {
        r3aLog("NPGUILanguage: %s: %zu lines hold more than %zu languages or a text over %zu bytes, \"%s\" the "
               "first; what is past the bounds is dropped",
               name.c_str(), cut, NPGUILanguage::kMaxLanguages, NPGUILanguage::kMaxTextBytes, firstCut.c_str());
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
// English texts the shipped table gives, as a table of something else does. English is judged
// whatever the configured language, since every table has it whole. A table that lacks some keys
// is taken, the shipped lines laid under it (LayUnder). Empty when the copy may serve.
std::string MissingTexts(const NPGUILanguage::LineMap& copy, const NPGUILanguage::LineMap& shipped) {
    const size_t column = NPGUILanguage::kJudgedColumn;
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

// Every text the copy lacks (its key missing, or its column short or empty) takes the shipped one.
void LayUnder(NPGUILanguage::LineMap& copy, NPGUILanguage::LineMap& shipped) {
    for (auto& [key, line] : shipped) {
        const auto found = copy.find(key);
        if (found == copy.end()) {
            copy.emplace(key, std::move(line));
            continue;
        }
        std::vector<std::wstring>& texts = found->second.texts;
        texts.resize(std::max(texts.size(), line.texts.size()));
        for (size_t column = 0; column < line.texts.size(); ++column) {
            if (texts[column].empty()) {
                texts[column] = std::move(line.texts[column]);
            }
        }
    }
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
        } else if (why.empty() && shippedRead) {
            LayUnder(lines, shipped);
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

std::string NPGUILanguage::JudgeConfig(TiXmlNode* top) {
    std::string folder;
    bool binary = false;
    uint16_t language = 0;
    NPXmlHelper::ImportValue(top, "LanguagePath", folder);
    NPXmlHelper::ImportValue(top, "BinaryLoad", binary);
    NPXmlHelper::ImportValue(top, "GlobalLang", language);
    const std::string path = folder + kFileName + (binary ? kBinSuffix : "");
    if (!r3a::Opens(path, R3A_UPDATE_FOLDER)) {
        return "its language table " + r3a::LoggedName(path) + " is missing";
    }
    if (language >= kMaxLanguages) {
        return "its language " + std::to_string(language) + " is past the " + std::to_string(kMaxLanguages) +
               " columns a language table may hold";
    }
    if (!binary) {
        // The header names the columns; only its first line is read.
        r3aFile* file = r3aFileOpen(path.c_str(), "rb", R3A_UPDATE_FOLDER);
        char header[1024] = {};
        r3aFileGetS(header, sizeof(header), file);
        r3aFileClose(file);
        const auto commas = static_cast<size_t>(std::count(header, header + sizeof(header), ','));
        const size_t columns = commas > 1 ? commas - 1 : 0;
        if (language >= columns) {
            return "its language " + std::to_string(language) + " is not among the " + std::to_string(columns) +
                   " columns of its language table";
        }
    }
    return std::string();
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
        ImportCSVLines(&stream, lines, r3a::LoggedName(path));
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
    ImportCSVLines(stream, mLines, "a text table");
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
