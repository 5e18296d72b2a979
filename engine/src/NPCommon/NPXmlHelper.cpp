#include "NPXmlHelper.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>
#include <type_traits>

#include "HostNumbers.h"
#include "NPPreparedAhead.h"
#include "NPStringUtil.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace NPXmlHelper {

namespace {

// Numbers are written as a default-formatted standard stream writes them (six significant digits,
// no trailing zeros) and read by stream extraction (leading blanks skipped, longest valid prefix
// taken). The classic locale keeps files identical whatever locale the process runs in.
template <class T> std::string FormatNumber(T value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The forms the files are written in (blanks, an optional sign, digits and, for a float, a
// fraction without an exponent) read with std::from_chars, which gives for them exactly what
// stream extraction gives, without making a stream per number. False when the text is of another
// form or out of range: the stream decides those.
template <class T> bool ParseCommonNumber(const char* text, T& value) {
    const char* p = text;
    while (IsBlank(*p)) {
        ++p;
    }
    const char* start = p;
    if (*p == '+') {
        start = ++p; // from_chars takes no plus sign
    } else if (*p == '-') {
        if constexpr (std::is_unsigned_v<T>) {
            return false; // a negative unsigned wraps around in the stream
        }
        ++p;
    }
    if (!IsDigit(*p)) {
        return false;
    }
    while (IsDigit(*p)) {
        ++p;
    }
    if constexpr (std::is_floating_point_v<T>) {
        if (*p == '.') {
            ++p;
            while (IsDigit(*p)) {
                ++p;
            }
        }
        if (*p == 'e' || *p == 'E' || *p == 'x' || *p == 'X' || *p == '.') {
            return false;
        }
    }
    T parsed{};
    const std::from_chars_result result = std::from_chars(start, p, parsed);
    if (result.ec != std::errc() || result.ptr != p) {
        return false;
    }
    value = parsed;
    return true;
}

// Text that holds no number, or one out of the type's range, leaves the target as it was.
template <class T> bool ParseNumber(const char* text, T& value) {
    if (text == nullptr) {
        return false;
    }
    if (ParseCommonNumber(text, value)) {
        return true;
    }
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    T parsed{};
    in >> parsed;
    if (in.fail()) {
        return false;
    }
    value = parsed;
    return true;
}

// The C conversion of text to int: leading blanks, optional sign, decimal digits; no digits give 0.
// Kept to its low 32 bits rather than overflowing.
int32_t CToInt(const char* text) {
    long long v = std::strtoll(text, nullptr, 10);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(v)));
}

// The C conversion of text to a floating-point number; no number gives 0.
float CToFloat(const char* text) {
    return static_cast<float>(std::strtod(text, nullptr));
}

// A float taken as an unsigned 32-bit integer, fraction dropped, clamped instead of undefined.
uint32_t FloatToU32(double v) {
    return host::SaturatedInteger<uint32_t>(v);
}

const char* BoolText(bool value) {
    return value ? "True" : "False";
}

bool ParseBool(const char* text, bool& value) {
    if (text == nullptr) {
        return false;
    }
    const std::string t(text);
    if (t == "True" || t == "true" || t == "TRUE") {
        value = true;
        return true;
    }
    if (t == "False" || t == "false" || t == "FALSE") {
        value = false;
        return true;
    }
    return false;
}

bool ParseU8(const char* text, uint8_t& value) {
    if (text == nullptr) {
        return false;
    }
    value = static_cast<uint8_t>(static_cast<uint32_t>(CToInt(text)) & 0xFFu);
    return true;
}

// Spaces cannot survive an element text read with whitespace collapsed, so the element form of a
// wide string carries them as '|'.
std::string WideToElementText(const std::wstring& value) {
    std::string text = NPStringUtil::UnicodeToUTF8(value);
    for (char& c : text) {
        if (c == ' ') {
            c = '|';
        }
    }
    return text;
}

std::wstring ElementTextToWide(const char* text) {
    std::wstring value = NPStringUtil::UTF8ToUnicode(text);
    for (wchar_t& c : value) {
        if (c == L'|') {
            c = L' ';
        }
    }
    return value;
}

const char* TextOf(TiXmlElement* element) {
    return element != nullptr ? element->GetText() : nullptr;
}

TiXmlElement* ExportText(TiXmlNode* node, const char* key, const std::string& text) {
    TiXmlElement* element = ExportValue(node, key);
    // An empty text gets no text node, so the element reads back as "no text" in memory and on disk.
    if (element != nullptr && !text.empty()) {
        element->SetText(text.c_str());
    }
    return element;
}

template <class T> TiXmlElement* ImportNumber(TiXmlNode* node, const char* key, T& value) {
    TiXmlElement* element = ImportValue(node, key);
    ParseNumber(TextOf(element), value);
    return element;
}

template <class T> TiXmlElement* ExportList(TiXmlNode* node, const char* key, const std::vector<T>& list) {
    return ExportArrayWith(node, key, list,
                           [](TiXmlNode* root, const char* k, const T& item) { ExportValue(root, k, item); });
}

template <class T>
TiXmlElement* ImportList(TiXmlNode* node, const char* key, std::vector<T>& list, const T& fresh) {
    return ImportArrayWith(node, key, list, fresh, [](TiXmlNode* item, T& v) { ImportValue(item, "", v); });
}

} // namespace

std::unique_ptr<TiXmlDocument> NewDocument() {
    return std::make_unique<TiXmlDocument>(true, tinyxml2::COLLAPSE_WHITESPACE);
}

std::unique_ptr<TiXmlDocument> ParseDocument(const char* data, size_t size) {
    if (data == nullptr) {
        return nullptr;
    }
    std::unique_ptr<TiXmlDocument> doc = NewDocument();
    if (doc->Parse(data, size) != tinyxml2::XML_SUCCESS) {
        return nullptr;
    }
    return doc;
}

std::unique_ptr<TiXmlDocument> ReadOpenDocument(r3aFile* file, size_t maxBytes) {
    const int64_t size = r3aFileGetSize(file);
    if (file == nullptr || size < 0 || static_cast<uint64_t>(size) > maxBytes) {
        return nullptr;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    const size_t got = bytes.empty() ? 0 : r3aFileRead(&bytes[0], 1, bytes.size(), file);
    return got == bytes.size() ? ParseDocument(bytes.data(), bytes.size()) : nullptr;
}

namespace {

std::unique_ptr<TiXmlDocument> ReadDocument(const std::string& path, const char* folder, size_t maxBytes) {
    r3aFile* file = r3aFileOpen(path.c_str(), "rb", folder);
    if (file == nullptr) {
        return nullptr;
    }
    std::unique_ptr<TiXmlDocument> doc = ReadOpenDocument(file, maxBytes);
    r3aFileClose(file);
    return doc;
}

} // namespace

namespace {

constexpr const char* kNotXml = "not readable as XML";

std::unique_ptr<TiXmlDocument> LoadNow(const std::string& path, const char* folder, size_t maxBytes) {
    if (folder != nullptr && strcmp(folder, R3A_UPDATE_FOLDER) == 0) {
        return r3a::ReadWithShippedFallback(path, kNotXml,
                                            [&] { return ReadDocument(path, folder, maxBytes); });
    }
    return ReadDocument(path, folder, maxBytes);
}

// The most a parsed text holds: its copy in the document (and its end), and for each '<' an element
// (or another markup node) and a text node before it, a text node after the last, for each '=' an
// attribute. A text of nothing but "<a/>" parses to some twenty times its size, so the bound is
// taken before the text is parsed.
constexpr size_t kNodeBytes =
    std::max({sizeof(tinyxml2::XMLElement), sizeof(tinyxml2::XMLText), sizeof(tinyxml2::XMLComment),
              sizeof(tinyxml2::XMLDeclaration), sizeof(tinyxml2::XMLUnknown)});
constexpr size_t kAttributeBytes = sizeof(tinyxml2::XMLAttribute);
constexpr size_t kParsedBytesOfNothing = 1 + kNodeBytes;

// What a piece of text adds to that bound.
// How many of the text's bytes are '<' and '='. The start helper weighs every listed document
// with it before parsing: sixteen bytes a step where SSE2 is there (every x86-64 processor), a
// byte a step elsewhere.
void CountDocumentMarks(const char* text, size_t size, size_t& marks, size_t& equals) {
    marks = 0;
    equals = 0;
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i eq = _mm_set1_epi8('=');
    const __m128i zero = _mm_setzero_si128();
    while (size - i >= 16) {
        // Byte counters take at most 255 steps before they are summed.
        __m128i ltCount = zero;
        __m128i eqCount = zero;
        for (int step = 0; step < 255 && size - i >= 16; ++step, i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            ltCount = _mm_sub_epi8(ltCount, _mm_cmpeq_epi8(bytes, lt));
            eqCount = _mm_sub_epi8(eqCount, _mm_cmpeq_epi8(bytes, eq));
        }
        const __m128i ltSums = _mm_sad_epu8(ltCount, zero);
        const __m128i eqSums = _mm_sad_epu8(eqCount, zero);
        marks += static_cast<size_t>(_mm_cvtsi128_si32(ltSums)) +
                 static_cast<size_t>(_mm_cvtsi128_si32(_mm_srli_si128(ltSums, 8)));
        equals += static_cast<size_t>(_mm_cvtsi128_si32(eqSums)) +
                  static_cast<size_t>(_mm_cvtsi128_si32(_mm_srli_si128(eqSums, 8)));
    }
#endif
    for (; i < size; ++i) {
        marks += text[i] == '<';
        equals += text[i] == '=';
    }
}

// What a piece of text adds to that bound.
size_t ParsedBytesAtMost(const char* text, size_t size) {
    size_t marks = 0;
    size_t equals = 0;
    CountDocumentMarks(text, size, marks, equals);
    return size + 2 * marks * kNodeBytes + equals * kAttributeBytes;
}

// Reads an open file whole into text while what it would parse to stays within budget: a text
// over it is read only as far as it takes to know. False, with text empty, when a read fails;
// over is set when the budget was passed.
bool ReadWithinBudget(r3aFile* file, size_t size, size_t budget, std::string& text, size_t& parsed,
                      bool& over) {
    constexpr size_t kChunk = 64u << 10;
    text.clear();
    text.reserve(std::min(size, budget));
    parsed = kParsedBytesOfNothing;
    over = false;
    char chunk[kChunk];
    while (text.size() < size) {
        const size_t want = std::min(kChunk, size - text.size());
        if (r3aFileRead(chunk, 1, want, file) != want) {
            text.clear();
            return false;
        }
        parsed += ParsedBytesAtMost(chunk, want);
        if (parsed > budget) {
            over = true;
            text.clear();
            return true;
        }
        text.append(chunk, want);
    }
    return true;
}

using PreparedQueue = NPPreparedAhead<TiXmlDocument>;

// Documents parsed ahead through the update folder for a load with the default bound, by path.
PreparedQueue& PreparedDocuments() {
    static PreparedQueue prepared("documents", R3A_UPDATE_FOLDER, kMaxDocumentsAheadBytes);
    return prepared;
}

// A listed file parsed ahead as its load would read it, but only a document within the bound of
// its kind and the queue's budget: a list may name any file. A copy of the update folder that does
// not parse is left for its load to refuse, since only a load knows it reads XML.
// The listed names that are no documents, said in one line once the list is made: a list of
// thousands of them would otherwise flood the log.
struct NotDocuments {
    std::mutex mutex;
    size_t count = 0;
    std::string first;
};

NotDocuments& ListedNotDocuments() {
    static NotDocuments names;
    return names;
}

void LogListedNotDocuments() {
    NotDocuments& names = ListedNotDocuments();
    std::lock_guard<std::mutex> lock(names.mutex);
    if (names.count == 1) {
        r3aLog("NPXmlHelper: %s is not a document; it is not parsed ahead", r3a::LoggedName(names.first).c_str());
    } else if (names.count > 1) {
        r3aLog("NPXmlHelper: %zu listed names are not documents (the first: %s); they are not parsed ahead",
               names.count, r3a::LoggedName(names.first).c_str());
    }
    names.count = 0;
    names.first.clear();
}

PreparedQueue::Made ParseAhead(const std::string& path, size_t budgetLeft) {
    if (r3a::UpdateCopyByteLimit(path.c_str()) != r3a::kMaxUpdateTextBytes) {
        NotDocuments& names = ListedNotDocuments();
        std::lock_guard<std::mutex> lock(names.mutex);
        if (names.count++ == 0) {
            names.first = path;
        }
        return PreparedQueue::Made::Deferred();
    }
    r3aFile* file = r3aFileOpen(path.c_str(), "rb", R3A_UPDATE_FOLDER);
    if (file == nullptr) {
        return {};
    }
    const int64_t size = r3aFileGetSize(file);
    // Its parse holds at least a copy of its text: one larger than what is left is not read.
    if (size < 0 || size > r3a::kMaxUpdateTextBytes || static_cast<uint64_t>(size) > budgetLeft) {
        r3aFileClose(file);
        return PreparedQueue::Made::Deferred();
    }
    std::string text;
    PreparedQueue::Made made;
    bool over = false;
    const bool read = ReadWithinBudget(file, static_cast<size_t>(size), budgetLeft, text, made.bytes, over);
    r3aFileClose(file);
    if (!read) {
        return {};
    }
    if (over) {
        return PreparedQueue::Made::Deferred();
    }
    made.thing = ParseDocument(text.data(), text.size());
    return made;
}

} // namespace

std::unique_ptr<TiXmlDocument> LoadDocument(const std::string& path, const char* folder, size_t maxBytes) {
    if (maxBytes == kMaxDocumentBytes && folder != nullptr && strcmp(folder, R3A_UPDATE_FOLDER) == 0) {
        if (std::optional<PreparedQueue::Taken> taken = PreparedDocuments().Take(path)) {
            if (taken->thing) {
                return std::move(taken->thing);
            }
            // Its parse failed on the very file this load would read: a shipped file is not read a
            // second time, a copy of the update folder gives way to the shipped file.
            const bool updateCopy = taken->read.kind == r3a::FileStamp::Opened && taken->read.updateCopy;
            return updateCopy && r3a::RefuseUpdateCopy(path, kNotXml) ? ReadDocument(path, folder, maxBytes)
                                                                      : nullptr;
        }
    }
    return LoadNow(path, folder, maxBytes);
}

bool PrepareDocumentsAhead(std::vector<std::string> paths) {
    return PreparedDocuments().Start(std::move(paths), ParseAhead);
}

size_t FinishPreparingDocuments() {
    const size_t parsed = PreparedDocuments().Finish();
    LogListedNotDocuments();
    return parsed;
}

size_t DropPreparedDocuments() {
    const size_t dropped = PreparedDocuments().Drop();
    LogListedNotDocuments();
    return dropped;
}

size_t PreparedDocumentBytes() {
    return PreparedDocuments().PreparedBytes();
}

namespace {

// The innermost living lookup of this thread.
thread_local const ChildLookup* tLookup = nullptr;

// FNV-1a: most keys a control reads are absent, and a differing hash turns them away without a
// comparison of the names.
uint32_t NameHash(const char* name) {
    uint32_t hash = 2166136261u;
    for (const char* c = name; *c != '\0'; ++c) {
        hash = (hash ^ static_cast<uint8_t>(*c)) * 16777619u;
    }
    return hash;
}

} // namespace

ChildLookup::ChildLookup(TiXmlNode* node) : mNode(node), mOuter(tLookup) {
    tLookup = this;
    if (node == nullptr) {
        return;
    }
    std::memset(mSlots, 0, sizeof mSlots);
    for (TiXmlElement* e = node->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        if (mCount == kMaxChildren) {
            // Too many to index: every key is looked for by walking the children.
            return;
        }
        const char* name = e->Name();
        const uint32_t hash = NameHash(name);
        const size_t slot = SlotOf(name, hash);
        // Among children of one name the first in the document is the one found.
        if (mSlots[slot] == 0) {
            mEntries[mCount] = {name, e, hash};
            mSlots[slot] = static_cast<uint8_t>(++mCount);
        }
    }
    mIndexed = true;
}

ChildLookup::~ChildLookup() {
    tLookup = mOuter;
}

const ChildLookup* ChildLookup::For(const TiXmlNode* node) {
    for (const ChildLookup* lookup = tLookup; lookup != nullptr; lookup = lookup->mOuter) {
        if (lookup->mNode == node) {
            return lookup;
        }
    }
    return nullptr;
}

TiXmlElement* ChildLookup::Find(const char* key) const {
    if (!mIndexed) {
        return mNode != nullptr ? mNode->FirstChildElement(key) : nullptr;
    }
    const size_t slot = SlotOf(key, NameHash(key));
    return mSlots[slot] != 0 ? mEntries[mSlots[slot] - 1].element : nullptr;
}

size_t ChildLookup::SlotOf(const char* name, uint32_t hash) const {
    size_t slot = hash & (kSlots - 1);
    while (mSlots[slot] != 0) {
        const Entry& entry = mEntries[mSlots[slot] - 1];
        if (entry.hash == hash && std::strcmp(entry.name, name) == 0) {
            break;
        }
        slot = (slot + 1) & (kSlots - 1);
    }
    return slot;
}

TiXmlElement* ImportValue(TiXmlNode* node, const char* key) {
    if (node == nullptr) {
        return nullptr;
    }
    if (key == nullptr || key[0] == '\0') {
        return node->ToElement();
    }
    if (const ChildLookup* lookup = ChildLookup::For(node)) {
        return lookup->Find(key);
    }
    return node->FirstChildElement(key);
}

TiXmlElement* ExportValue(TiXmlNode* node, const char* key) {
    if (node == nullptr || key == nullptr || key[0] == '\0' || node->GetDocument() == nullptr) {
        return nullptr;
    }
    TiXmlElement* element = node->GetDocument()->NewElement(key);
    node->InsertEndChild(element);
    return element;
}

// ---- Element form: scalars ----

TiXmlElement* ExportValue(TiXmlNode* node, const char* key, bool value) {
    return ExportText(node, key, BoolText(value));
}
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, uint8_t value) {
    return ExportText(node, key, FormatNumber(static_cast<unsigned>(value)));
}
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, uint16_t value) {
    return ExportText(node, key, FormatNumber(value));
}
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, int32_t value) {
    return ExportText(node, key, FormatNumber(value));
}
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, uint32_t value) {
    return ExportText(node, key, FormatNumber(value));
}
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, float value) {
    return ExportText(node, key, FormatNumber(value));
}
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const std::string& value) {
    return ExportText(node, key, value);
}
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const char* value) {
    return ExportText(node, key, value != nullptr ? value : "");
}
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const std::wstring& value) {
    return ExportText(node, key, WideToElementText(value));
}

TiXmlElement* ImportValue(TiXmlNode* node, const char* key, bool& value) {
    TiXmlElement* element = ImportValue(node, key);
    ParseBool(TextOf(element), value);
    return element;
}
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, uint8_t& value) {
    TiXmlElement* element = ImportValue(node, key);
    ParseU8(TextOf(element), value);
    return element;
}
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, uint16_t& value) {
    return ImportNumber(node, key, value);
}
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, int32_t& value) {
    return ImportNumber(node, key, value);
}
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, uint32_t& value) {
    return ImportNumber(node, key, value);
}
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, float& value) {
    return ImportNumber(node, key, value);
}
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, std::string& value) {
    TiXmlElement* element = ImportValue(node, key);
    if (const char* text = TextOf(element)) {
        value = text;
    }
    return element;
}
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, std::wstring& value) {
    TiXmlElement* element = ImportValue(node, key);
    if (const char* text = TextOf(element)) {
        value = ElementTextToWide(text);
    }
    return element;
}

// ---- Element form: composites ----

TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NPColor& value) {
    TiXmlElement* element = ExportValue(node, key);
    if (element != nullptr) {
        // Alpha first: the order every engine file has used.
        ExportAttri(element, "A", value.A);
        ExportAttri(element, "R", value.R);
        ExportAttri(element, "G", value.G);
        ExportAttri(element, "B", value.B);
    }
    return element;
}

TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NPColor& value) {
    TiXmlElement* element = ImportValue(node, key);
    if (element != nullptr) {
        ImportAttri(element, "A", value.A);
        ImportAttri(element, "R", value.R);
        ImportAttri(element, "G", value.G);
        ImportAttri(element, "B", value.B);
    }
    return element;
}

TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NPVector2& value) {
    TiXmlElement* element = ExportValue(node, key);
    if (element != nullptr) {
        ExportAttri(element, "x", value.x);
        ExportAttri(element, "y", value.y);
    }
    return element;
}

TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NPVector2& value) {
    TiXmlElement* element = ImportValue(node, key);
    if (element == nullptr) {
        return nullptr;
    }
    if (const char* text = element->GetText()) {
        const std::vector<std::string> parts = NPStringUtil::Split(text, ',');
        if (parts.size() == 2) {
            value.x = CToFloat(parts[0].c_str());
            value.y = CToFloat(parts[1].c_str());
        }
    }
    ImportAttri(element, "x", value.x);
    ImportAttri(element, "y", value.y);
    return element;
}

TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NPVector3& value) {
    TiXmlElement* element = ExportValue(node, key);
    if (element != nullptr) {
        ExportAttri(element, "x", value.x);
        ExportAttri(element, "y", value.y);
        ExportAttri(element, "z", value.z);
    }
    return element;
}

TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NPVector3& value) {
    TiXmlElement* element = ImportValue(node, key);
    if (element == nullptr) {
        return nullptr;
    }
    if (const char* text = element->GetText()) {
        const std::vector<std::string> parts = NPStringUtil::Split(text, ',');
        if (parts.size() == 3) {
            value.x = CToFloat(parts[0].c_str());
            value.y = CToFloat(parts[1].c_str());
            value.z = CToFloat(parts[2].c_str());
        }
    }
    ImportAttri(element, "x", value.x);
    ImportAttri(element, "y", value.y);
    ImportAttri(element, "z", value.z);
    return element;
}

TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NPRect& value) {
    TiXmlElement* element = ExportValue(node, key);
    if (element != nullptr) {
        ExportAttri(element, "LT", value.left);
        ExportAttri(element, "TP", value.top);
        ExportAttri(element, "RT", value.right);
        ExportAttri(element, "BM", value.bottom);
    }
    return element;
}

TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NPRect& value) {
    TiXmlElement* element = ImportValue(node, key);
    if (element != nullptr) {
        ImportAttri(element, "LT", value.left);
        ImportAttri(element, "TP", value.top);
        ImportAttri(element, "RT", value.right);
        ImportAttri(element, "BM", value.bottom);
    }
    return element;
}

TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NPGUIUnitFields& value) {
    TiXmlElement* element = ExportValue(node, key);
    if (element != nullptr) {
        ExportAttri(element, "k", value.k);
        ExportAttri(element, "b", value.b);
    }
    return element;
}

TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NPGUIUnitFields& value) {
    TiXmlElement* element = ImportValue(node, key);
    if (element != nullptr) {
        ImportAttri(element, "k", value.k);
        ImportAttri(element, "b", value.b);
    }
    return element;
}

TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NPGUIUnitVec2Fields& value) {
    TiXmlElement* element = ExportValue(node, key);
    if (element != nullptr) {
        ExportAttri(element, "xk", value.x.k);
        ExportAttri(element, "xb", value.x.b);
        ExportAttri(element, "yk", value.y.k);
        ExportAttri(element, "yb", value.y.b);
    }
    return element;
}

TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NPGUIUnitVec2Fields& value) {
    TiXmlElement* element = ImportValue(node, key);
    if (element != nullptr) {
        ImportAttri(element, "xk", value.x.k);
        ImportAttri(element, "xb", value.x.b);
        ImportAttri(element, "yk", value.y.k);
        ImportAttri(element, "yb", value.y.b);
        ImportValue(element, "x", value.x);
        ImportValue(element, "y", value.y);
    }
    return element;
}

TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NPFontInfoFields& value) {
    TiXmlElement* element = ExportValue(node, key);
    if (element != nullptr) {
        ExportAttri(element, "face", value.face);
        ExportAttri(element, "size", value.size);
        ExportAttri(element, "outline", value.outline);
        ExportAttri(element, "artfile", value.artfile);
    }
    return element;
}

TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NPFontInfoFields& value) {
    TiXmlElement* element = ImportValue(node, key);
    if (element == nullptr) {
        return nullptr;
    }
    if (const char* text = element->GetText()) {
        const std::vector<std::string> parts = NPStringUtil::Split(text, ',');
        if (parts.size() != 4) {
            // A malformed short form ends the read: the attributes are not consulted either.
            return element;
        }
        value.face = static_cast<uint32_t>(CToInt(parts[0].c_str()));
        value.size = CToInt(parts[1].c_str());
        value.outline = CToInt(parts[2].c_str());
        value.artfile = static_cast<uint32_t>(CToInt(parts[3].c_str()));
    }
    ImportAttri(element, "face", value.face);
    ImportAttri(element, "size", value.size);
    ImportAttri(element, "outline", value.outline);
    ImportAttri(element, "artfile", value.artfile);
    return element;
}

TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NPFontDrawFields& value) {
    TiXmlElement* element = ExportValue(node, key);
    if (element != nullptr) {
        ExportAttri(element, "DrawFlag", value.drawFlag);
        ExportAttri(element, "HorzGrap", value.horzGrap);
        ExportAttri(element, "VertGrap", value.vertGrap);
        ExportAttri(element, "ShadowOrien", value.shadowOrien);
        ExportAttri(element, "ShadowWidth", value.shadowWidth);
        ExportAttri(element, "StrokeWidth", value.strokeWidth);
        ExportValue(element, "NormalColor", value.normalColor);
        ExportValue(element, "ShadowColor", value.shadowColor);
        ExportValue(element, "StrokeColor", value.strokeColor);
    }
    return element;
}

TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NPFontDrawFields& value) {
    TiXmlElement* element = ImportValue(node, key);
    if (element == nullptr) {
        return nullptr;
    }
    ImportAttri(element, "DrawFlag", value.drawFlag);
    ImportAttri(element, "HorzGrap", value.horzGrap);
    ImportAttri(element, "VertGrap", value.vertGrap);
    ImportAttri(element, "ShadowOrien", value.shadowOrien);
    ImportAttri(element, "ShadowWidth", value.shadowWidth);
    ImportAttri(element, "StrokeWidth", value.strokeWidth);

    // Older files pack each colour into one attribute or into the element text.
    struct Packed {
        const char* name;
        NPColor& color;
    };
    const Packed colors[] = {{"NormalColor", value.normalColor},
                             {"ShadowColor", value.shadowColor},
                             {"StrokeColor", value.strokeColor}};
    for (const Packed& p : colors) {
        uint32_t argb = 0;
        if (ImportAttri(element, p.name, argb)) {
            p.color = UnpackColor(argb);
        }
    }
    for (const Packed& p : colors) {
        ImportValue(element, p.name, p.color);
    }
    if (const char* text = element->GetText()) {
        const std::vector<std::string> parts = NPStringUtil::Split(text, ',');
        if (parts.size() == 5) {
            value.drawFlag = static_cast<uint32_t>(CToInt(parts[0].c_str()));
            value.horzGrap = CToInt(parts[1].c_str());
            for (size_t i = 0; i < 3; ++i) {
                colors[i].color = UnpackColor(FloatToU32(std::strtod(parts[2 + i].c_str(), nullptr)));
            }
        }
    }
    return element;
}

TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NP2DSOLInfoFields& value) {
    TiXmlElement* element = ExportValue(node, key);
    if (element != nullptr) {
        ExportValue(element, "Outline", value.outline);
        ExportValue(element, "OutlineWidth", value.outlineWidth);
        ExportValue(element, "OutlineColor", value.outlineColor);
    }
    return element;
}

TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NP2DSOLInfoFields& value) {
    TiXmlElement* element = ImportValue(node, key);
    if (element != nullptr) {
        ImportValue(element, "Outline", value.outline);
        ImportValue(element, "OutlineWidth", value.outlineWidth);
        ImportValue(element, "OutlineColor", value.outlineColor);
    }
    return element;
}

TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NPGUIActorKeyDataFields& value) {
    // Key-frame data without frames is not an animation: nothing is written for it.
    if (value.frame.empty()) {
        return node != nullptr ? node->ToElement() : nullptr;
    }
    TiXmlElement* element = ExportValue(node, key);
    if (element != nullptr) {
        ExportAttri(element, "Soft", value.soft);
        ExportAttri(element, "Loop", value.loop);
        ExportArray(element, "Frame", value.frame);
        ExportArray(element, "Trans", value.trans);
        ExportArray(element, "Color", value.color);
        ExportArray(element, "Scale", value.scale);
        ExportArray(element, "Alpha", value.alpha);
        ExportArray(element, "Angle", value.angle);
    }
    return element;
}

TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NPGUIActorKeyDataFields& value) {
    TiXmlElement* element = ImportValue(node, key);
    if (element != nullptr) {
        ImportAttri(element, "Soft", value.soft);
        ImportAttri(element, "Loop", value.loop);
        ImportArray(element, "Frame", value.frame);
        ImportArray(element, "Trans", value.trans);
        ImportArray(element, "Color", value.color);
        ImportArray(element, "Scale", value.scale);
        ImportArray(element, "Alpha", value.alpha);
        ImportArray(element, "Angle", value.angle);
    }
    return element;
}

// ---- Attribute form ----

void ExportAttri(TiXmlElement* element, const char* key, bool value) {
    ExportAttri(element, key, BoolText(value));
}
void ExportAttri(TiXmlElement* element, const char* key, uint8_t value) {
    ExportAttri(element, key, FormatNumber(static_cast<unsigned>(value)));
}
void ExportAttri(TiXmlElement* element, const char* key, int16_t value) {
    ExportAttri(element, key, FormatNumber(value));
}
void ExportAttri(TiXmlElement* element, const char* key, uint16_t value) {
    ExportAttri(element, key, FormatNumber(value));
}
void ExportAttri(TiXmlElement* element, const char* key, int32_t value) {
    ExportAttri(element, key, FormatNumber(value));
}
void ExportAttri(TiXmlElement* element, const char* key, uint32_t value) {
    ExportAttri(element, key, FormatNumber(value));
}
void ExportAttri(TiXmlElement* element, const char* key, float value) {
    ExportAttri(element, key, FormatNumber(value));
}
void ExportAttri(TiXmlElement* element, const char* key, const std::string& value) {
    ExportAttri(element, key, value.c_str());
}
void ExportAttri(TiXmlElement* element, const char* key, const char* value) {
    if (element != nullptr && key != nullptr && key[0] != '\0') {
        element->SetAttribute(key, value != nullptr ? value : "");
    }
}
void ExportAttri(TiXmlElement* element, const char* key, const std::wstring& value) {
    ExportAttri(element, key, NPStringUtil::UnicodeToUTF8(value));
}

namespace {
const char* AttributeText(TiXmlElement* element, const char* key) {
    if (element == nullptr || key == nullptr) {
        return nullptr;
    }
    return element->Attribute(key);
}
} // namespace

bool ImportAttri(TiXmlElement* element, const char* key, bool& value) {
    return ParseBool(AttributeText(element, key), value);
}
bool ImportAttri(TiXmlElement* element, const char* key, uint8_t& value) {
    return ParseU8(AttributeText(element, key), value);
}
bool ImportAttri(TiXmlElement* element, const char* key, int16_t& value) {
    return ParseNumber(AttributeText(element, key), value);
}
bool ImportAttri(TiXmlElement* element, const char* key, uint16_t& value) {
    return ParseNumber(AttributeText(element, key), value);
}
bool ImportAttri(TiXmlElement* element, const char* key, int32_t& value) {
    return ParseNumber(AttributeText(element, key), value);
}
bool ImportAttri(TiXmlElement* element, const char* key, uint32_t& value) {
    return ParseNumber(AttributeText(element, key), value);
}
bool ImportAttri(TiXmlElement* element, const char* key, float& value) {
    return ParseNumber(AttributeText(element, key), value);
}
bool ImportAttri(TiXmlElement* element, const char* key, std::string& value) {
    const char* text = AttributeText(element, key);
    if (text == nullptr) {
        return false;
    }
    value = text;
    return true;
}
bool ImportAttri(TiXmlElement* element, const char* key, std::wstring& value) {
    const char* text = AttributeText(element, key);
    if (text == nullptr) {
        return false;
    }
    value = NPStringUtil::UTF8ToUnicode(text);
    return true;
}

// ---- Lists ----

TiXmlElement* ExportArray(TiXmlNode* node, const char* key, const std::vector<uint32_t>& list) {
    return ExportList(node, key, list);
}
TiXmlElement* ExportArray(TiXmlNode* node, const char* key, const std::vector<float>& list) {
    return ExportList(node, key, list);
}
TiXmlElement* ExportArray(TiXmlNode* node, const char* key, const std::vector<NPColor>& list) {
    return ExportList(node, key, list);
}
TiXmlElement* ExportArray(TiXmlNode* node, const char* key, const std::vector<NPVector2>& list) {
    return ExportList(node, key, list);
}
TiXmlElement* ExportArray(TiXmlNode* node, const char* key, const std::vector<NPVector3>& list) {
    return ExportList(node, key, list);
}
TiXmlElement* ExportArray(TiXmlNode* node, const char* key, const std::vector<NPGUIUnitVec2Fields>& list) {
    return ExportList(node, key, list);
}

TiXmlElement* ImportArray(TiXmlNode* node, const char* key, std::vector<uint32_t>& list) {
    return ImportList(node, key, list, uint32_t{0});
}
TiXmlElement* ImportArray(TiXmlNode* node, const char* key, std::vector<float>& list) {
    return ImportList(node, key, list, 0.0f);
}
TiXmlElement* ImportArray(TiXmlNode* node, const char* key, std::vector<NPColor>& list) {
    return ImportList(node, key, list, NPColor(1.0f, 1.0f, 1.0f, 1.0f));
}
TiXmlElement* ImportArray(TiXmlNode* node, const char* key, std::vector<NPVector2>& list) {
    return ImportList(node, key, list, NPVector2(0.0f, 0.0f));
}
TiXmlElement* ImportArray(TiXmlNode* node, const char* key, std::vector<NPVector3>& list) {
    return ImportList(node, key, list, NPVector3(0.0f, 0.0f, 0.0f));
}
TiXmlElement* ImportArray(TiXmlNode* node, const char* key, std::vector<NPGUIUnitVec2Fields>& list) {
    return ImportList(node, key, list, NPGUIUnitVec2Fields{});
}

NPColor UnpackColor(uint32_t argb) {
    const float scale = 1.0f / 255.0f;
    return NPColor(static_cast<float>((argb >> 16) & 0xFFu) * scale,
                   static_cast<float>((argb >> 8) & 0xFFu) * scale, static_cast<float>(argb & 0xFFu) * scale,
                   static_cast<float>((argb >> 24) & 0xFFu) * scale);
}

} // namespace NPXmlHelper
