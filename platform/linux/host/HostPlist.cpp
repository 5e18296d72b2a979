/*
 * Reads XML property lists into trees of PlistValue and writes such trees back as XML. Reading
 * runs from ParsePlist, which checks the raw text and the root element, into ParseValue, which
 * calls itself through ParseArray and ParseDict and hands over one shared count of values. A
 * failure at any level is passed straight up, so a text is taken whole or not at all. Writing
 * walks the same tree through WriteValue, with the escaping and base64 chosen so that the reader
 * gets the stored values back. A PlistValue holds a type tag and one field that goes with it, and
 * its copies share array and dictionary storage.
 */
#include "HostPlist.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

#include <tinyxml2.h>

#include "HostLog.h"

namespace host {

PlistValue::PlistValue() = default;

// The factories set the tag together with the field it selects. Text and data both live in mText,
// so the tag alone tells them apart.
PlistValue PlistValue::String(std::string text) {
    PlistValue value;
    value.mType = Type::kString;
    value.mText = std::move(text);
    return value;
}

PlistValue PlistValue::Integer(int64_t integer) {
    PlistValue value;
    value.mType = Type::kInteger;
    value.mInteger = integer;
    return value;
}

PlistValue PlistValue::Real(double real) {
    PlistValue value;
    value.mType = Type::kReal;
    value.mReal = real;
    return value;
}

PlistValue PlistValue::Boolean(bool boolean) {
    PlistValue value;
    value.mType = Type::kBoolean;
    value.mBoolean = boolean;
    return value;
}

PlistValue PlistValue::Data(std::string bytes) {
    PlistValue value;
    value.mType = Type::kData;
    value.mText = std::move(bytes);
    return value;
}

PlistValue PlistValue::MakeArray(Array items) {
    PlistValue value;
    value.mType = Type::kArray;
    value.mArray = std::make_shared<Array>(std::move(items));
    return value;
}

PlistValue PlistValue::MakeDict(Dict entries) {
    PlistValue value;
    value.mType = Type::kDict;
    value.mDict = std::make_shared<Dict>(std::move(entries));
    return value;
}

// The accessors answer for the exact type and convert nothing. The pointer leads into this value's
// own storage, so it must not be used after the value is gone or assigned anew.
const std::string* PlistValue::AsString() const {
    return mType == Type::kString ? &mText : nullptr;
}

std::optional<int64_t> PlistValue::AsInteger() const {
    if (mType != Type::kInteger) {
        return std::nullopt;
    }
    return mInteger;
}

// A number stored as an integer gives nullopt here, even one like 5 that a double holds exactly. A
// caller who accepts both kinds has to ask AsInteger as well.
std::optional<double> PlistValue::AsReal() const {
    if (mType != Type::kReal) {
        return std::nullopt;
    }
    return mReal;
}

std::optional<bool> PlistValue::AsBoolean() const {
    if (mType != Type::kBoolean) {
        return std::nullopt;
    }
    return mBoolean;
}

const std::string* PlistValue::AsData() const {
    return mType == Type::kData ? &mText : nullptr;
}

const PlistValue::Array* PlistValue::AsArray() const {
    return mType == Type::kArray ? mArray.get() : nullptr;
}

const PlistValue::Dict* PlistValue::AsDict() const {
    return mType == Type::kDict ? mDict.get() : nullptr;
}

// Overload resolution picks this version for a non-const value even when the caller means to read,
// and it may then copy the dictionary. Reading through a const reference avoids that.
PlistValue::Dict* PlistValue::AsDict() {
    if (mType != Type::kDict) {
        return nullptr;
    }
    // Copies share their containers; the one written to takes a copy of its own first.
    if (mDict.use_count() > 1) {
        // The copy goes one level deep: nested containers stay shared until AsDict is called on
        // them in turn. A pointer from an earlier call must not be written through once the value
        // has been copied, as the change would show in both; call AsDict again instead.
        mDict = std::make_shared<Dict>(*mDict);
    }
    return mDict.get();
}

const PlistValue* PlistValue::Find(const std::string& key) const {
    // Find is const, so this takes the const AsDict and a lookup does not separate shared copies.
    // A value that is no dictionary and a missing key both give null.
    const Dict* dict = AsDict();
    if (dict == nullptr) {
        return nullptr;
    }
    auto it = dict->find(key);
    return it == dict->end() ? nullptr : &it->second;
}

// The type counts as part of the value: integer 1 differs from real 1.0, and a string differs from
// data with the same bytes.
bool PlistValue::operator==(const PlistValue& other) const {
    if (mType != other.mType) {
        return false;
    }
    switch (mType) {
        case Type::kString:
        case Type::kData:
            return mText == other.mText;
        case Type::kInteger:
            return mInteger == other.mInteger;
        case Type::kReal:
            // Not a number is one value here: what was stored compares equal to what is read back.
            return mReal == other.mReal || (std::isnan(mReal) && std::isnan(other.mReal));
        case Type::kBoolean:
            return mBoolean == other.mBoolean;
        case Type::kArray:
            // Compares the contents, not the pointers, so two trees built separately can be equal;
            // nested values come back through this operator.
            return *mArray == *other.mArray;
        case Type::kDict:
            return *mDict == *other.mDict;
    }
    return false;
}

namespace {

// These four are the characters XML itself counts as white space. isspace would add others and
// depend on the locale.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string Trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && IsSpace(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// The character data of a leaf element; false when it holds an element of its own.
bool LeafText(const tinyxml2::XMLElement& element, std::string& text) {
    text.clear();
    for (const tinyxml2::XMLNode* node = element.FirstChild(); node != nullptr; node = node->NextSibling()) {
        // A comment splits the text around it into separate nodes, so the parts are joined: "ab",
        // a comment and "cd" give "abcd". CDATA sections are text nodes too. An element without
        // children leaves the text empty and succeeds.
        if (const tinyxml2::XMLText* part = node->ToText()) {
            text += part->Value();
        } else if (node->ToComment() == nullptr) {
            return false;
        }
    }
    return true;
}

bool ParseInteger(const std::string& raw, int64_t& value) {
    std::string text = Trimmed(raw);
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars takes a leading '-' but no '+', so the plus is skipped by hand. A lone "+" is
    // then empty and refused below.
    if (begin != end && *begin == '+') {
        ++begin;
        // "+-5" is not a number.
        if (begin != end && *begin == '-') {
            return false;
        }
    }
    if (begin == end) {
        return false;
    }
    auto result = std::from_chars(begin, end, value);
    // Both tests are needed. The error code catches a number outside 64 bits, such as
    // 9223372036854775808, which is refused and not clamped; the end pointer catches a rest that
    // was not read, as in "12abc" or "0x10".
    return result.ec == std::errc() && result.ptr == end;
}

bool ParseReal(const std::string& raw, double& value) {
    std::string text = Trimmed(raw);
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') {
        ++begin;
    }
    if (begin == end) {
        return false;
    }
    // from_chars ignores the locale, so the decimal separator is a point even where the user's
    // language writes a comma. A value beyond the range of a double is refused.
    auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && result.ptr == end;
}


// Whitespace may break the text into lines; padding is optional but must close it.
bool DecodeBase64(const std::string& text, std::string& bytes) {
    bytes.clear();
    uint32_t bits = 0;
    int count = 0;
    bool padded = false;
    for (char c : text) {
        if (IsSpace(c)) {
            continue;
        }
        if (c == '=') {
            padded = true;
            continue;
        }
        int digit = Base64Digit(c);
        if (digit < 0 || padded) {
            return false;
        }
        // Four digits of 6 bits fill 24 bits, which leave as three bytes, high byte first.
        // Clearing bits and count afterwards is what lets the code after the loop see just the
        // unfinished group.
        bits = (bits << 6) | static_cast<uint32_t>(digit);
        if (++count == 4) {
            bytes.push_back(static_cast<char>((bits >> 16) & 0xff));
            bytes.push_back(static_cast<char>((bits >> 8) & 0xff));
            bytes.push_back(static_cast<char>(bits & 0xff));
            bits = 0;
            count = 0;
        }
    }
    // One digit left over carries 6 bits, too few for a byte.
    if (count == 1) {
        return false;
    }
    // The surplus low bits are shifted out. "TQ" gives 19 and 16, so bits is 19 * 64 + 16 = 1232,
    // and 1232 >> 4 is 77, the letter M. Three digits hold 18 bits: two bytes and 2 bits to drop.
    if (count == 2) {
        bytes.push_back(static_cast<char>((bits >> 4) & 0xff));
    } else if (count == 3) {
        bytes.push_back(static_cast<char>((bits >> 10) & 0xff));
        bytes.push_back(static_cast<char>((bits >> 2) & 0xff));
    }
    return true;
}

std::string EncodeBase64(const std::string& bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts to uint8_t keep a byte of 0x80 or more from being sign-extended, which would
        // set the bits of its neighbours.
        uint32_t bits = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8) |
                        static_cast<uint8_t>(bytes[i + 2]);
        text.push_back(kDigits[(bits >> 18) & 63]);
        text.push_back(kDigits[(bits >> 12) & 63]);
        text.push_back(kDigits[(bits >> 6) & 63]);
        text.push_back(kDigits[bits & 63]);
    }
    size_t left = bytes.size() - i;
    // One or two bytes remain and still make four characters. For "M" (0x4D) bits is 0x4D0000,
    // whose top digits are 19 and 16, so the result is "TQ==".
    if (left > 0) {
        uint32_t bits = static_cast<uint8_t>(bytes[i]) << 16;
        if (left == 2) {
            bits |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        }
        text.push_back(kDigits[(bits >> 18) & 63]);
        text.push_back(kDigits[(bits >> 12) & 63]);
        text.push_back(left == 2 ? kDigits[(bits >> 6) & 63] : '=');
        text.push_back('=');
    }
    return text;
}

// Declared ahead because arrays and dictionaries contain values and are values themselves. depth
// is the number of containers around the element; values is the running count for the whole text,
// so it goes by reference. out is set on success.
bool ParseValue(const tinyxml2::XMLElement& element, int depth, size_t& values, PlistValue& out);

bool ParseArray(const tinyxml2::XMLElement& element, int depth, size_t& values, PlistValue& out) {
    PlistValue::Array items;
    for (const tinyxml2::XMLNode* node = element.FirstChild(); node != nullptr; node = node->NextSibling()) {
        const tinyxml2::XMLElement* child = node->ToElement();
        if (child == nullptr) {
            // The parser drops white space between tags, so a node that is neither element nor
            // comment is stray text or markup, and the array is refused.
            if (node->ToComment() == nullptr) {
                return false;
            }
            continue;
        }
        PlistValue item;
        if (!ParseValue(*child, depth + 1, values, item)) {
            return false;
        }
        items.push_back(std::move(item));
    }
    out = PlistValue::MakeArray(std::move(items));
    return true;
}

bool ParseDict(const tinyxml2::XMLElement& element, int depth, size_t& values, PlistValue& out) {
    PlistValue::Dict entries;
    // Holds the key that waits for its value, and so tells whether a key or a value must come
    // next. It is optional, not just a string, because an empty key is a legal one.
    std::optional<std::string> key;
    for (const tinyxml2::XMLNode* node = element.FirstChild(); node != nullptr; node = node->NextSibling()) {
        const tinyxml2::XMLElement* child = node->ToElement();
        if (child == nullptr) {
            if (node->ToComment() == nullptr) {
                return false;
            }
            continue;
        }
        if (!key) {
            std::string text;
            if (strcmp(child->Name(), "key") != 0 || !LeafText(*child, text)) {
                return false;
            }
            key = std::move(text);
            continue;
        }
        PlistValue value;
        if (!ParseValue(*child, depth + 1, values, value)) {
            return false;
        }
        // A repeated key keeps its last value, as a dictionary filled in order would.
        entries[*key] = std::move(value);
        key.reset();
    }
    // The last key had no value after it.
    if (key) {
        return false;
    }
    out = PlistValue::MakeDict(std::move(entries));
    return true;
}

bool ParseValue(const tinyxml2::XMLElement& element, int depth, size_t& values, PlistValue& out) {
    // Counted before anything is parsed, containers included. Going over the limit leaves the
    // count above it, which is how ParsePlist knows why the parse failed.
    if (++values > kMaxPlistValues) {
        return false;
    }
    const char* name = element.Name();
    if (strcmp(name, "array") == 0 || strcmp(name, "dict") == 0) {
        // Bounds the recursion. With a limit of 2, an array within an array passes (depths 0 and
        // 1) and a third one at depth 2 is refused, while a string at depth 2 is still read.
        if (depth >= kMaxPlistDepth) {
            return false;
        }
        return name[0] == 'a' ? ParseArray(element, depth, values, out) : ParseDict(element, depth, values, out);
    }
    std::string text;
    if (!LeafText(element, text)) {
        return false;
    }
    // Strings keep their outer white space; numbers and data tolerate it, and booleans allow
    // nothing else between their tags.
    if (strcmp(name, "string") == 0) {
        out = PlistValue::String(std::move(text));
        return true;
    }
    if (strcmp(name, "integer") == 0) {
        int64_t integer = 0;
        if (!ParseInteger(text, integer)) {
            return false;
        }
        out = PlistValue::Integer(integer);
        return true;
    }
    if (strcmp(name, "real") == 0) {
        double real = 0.0;
        if (!ParseReal(text, real)) {
            return false;
        }
        out = PlistValue::Real(real);
        return true;
    }
    if (strcmp(name, "true") == 0 || strcmp(name, "false") == 0) {
        if (!Trimmed(text).empty()) {
            return false;
        }
        out = PlistValue::Boolean(name[0] == 't');
        return true;
    }
    if (strcmp(name, "data") == 0) {
        std::string bytes;
        if (!DecodeBase64(text, bytes)) {
            return false;
        }
        out = PlistValue::Data(std::move(bytes));
        return true;
    }
    // An element of another name, a date for instance, makes the whole text unreadable; it is not
    // skipped.
    return false;
}

// Text as XML character data that reads back byte for byte: markup characters and every control
// character (a carriage return would otherwise come back as a line feed) become references.
// XML has no way to carry a NUL byte: a text ends at its first one, on the way out as on the way in.
// A text of white space alone would be read back as nothing, so it goes out as references.
void AppendEscaped(std::string& out, const std::string& text) {
    bool onlySpace = true;
    for (char c : text) {
        onlySpace = onlySpace && IsSpace(c);
    }
    for (char c : text) {
        // As a signed char, a UTF-8 byte such as 0xC3 would be negative and pass for a control
        // character in the test against 0x20.
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte == 0) {
            break;
        }
        // A space and a line feed alone go out as "&#32;&#10;". An empty text writes nothing and
        // reads back as empty.
        if (onlySpace) {
            out += "&#" + std::to_string(byte) + ";";
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (byte < 0x20 && c != '\n' && c != '\t') {
            out += "&#" + std::to_string(byte) + ";";
        } else {
            out.push_back(c);
        }
    }
}

// Writes one element with its line end. The accessors are dereferenced unchecked because each case
// has just matched the type. The tabs and line feeds are for human readers; the parser drops them
// between elements.
void WriteValue(std::string& out, const PlistValue& value, int indent) {
    std::string pad(static_cast<size_t>(indent), '\t');
    out += pad;
    switch (value.type()) {
        case PlistValue::Type::kString:
            out += "<string>";
            AppendEscaped(out, *value.AsString());
            out += "</string>\n";
            break;
        case PlistValue::Type::kInteger:
            out += "<integer>" + std::to_string(*value.AsInteger()) + "</integer>\n";
            break;
        case PlistValue::Type::kReal: {
            char buffer[64];
            // Without a precision, to_chars gives the shortest text that from_chars turns back
            // into the same double, well within 64 characters.
            auto result = std::to_chars(buffer, buffer + sizeof(buffer), *value.AsReal());
            out += "<real>";
            out.append(buffer, result.ptr);
            out += "</real>\n";
            break;
        }
        case PlistValue::Type::kBoolean:
            out += *value.AsBoolean() ? "<true/>\n" : "<false/>\n";
            break;
        case PlistValue::Type::kData:
            out += "<data>" + EncodeBase64(*value.AsData()) + "</data>\n";
            break;
        case PlistValue::Type::kArray:
            out += "<array>\n";
            for (const PlistValue& item : *value.AsArray()) {
                WriteValue(out, item, indent + 1);
            }
            out += pad + "</array>\n";
            break;
        case PlistValue::Type::kDict:
            out += "<dict>\n";
            for (const auto& [key, item] : *value.AsDict()) {
                out += pad + "\t<key>";
                AppendEscaped(out, key);
                out += "</key>\n";
                WriteValue(out, item, indent + 1);
            }
            out += pad + "</dict>\n";
            break;
    }
}

} // namespace

// Gives 0 to 63, or -1 for a character outside the alphabet. White space and '=' also give -1, so
// DecodeBase64 deals with them before asking.
int Base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

// The checks on the raw text come first because the parser builds its whole tree before a value
// can be counted; the size and tag limits bound that work. Exceeding the size, tag or value limit
// is logged, while malformed text and too deep nesting just give nullopt.
std::optional<PlistValue> ParsePlist(const std::string& xml) {
    // The parser reads up to a NUL; a text with one inside is not a property list.
    if (xml.empty() || memchr(xml.data(), '\0', xml.size()) != nullptr) {
        return std::nullopt;
    }
    if (xml.size() > kMaxPlistBytes) {
        Log("Property list: a text of %zu bytes is refused (at most %zu are read)", xml.size(), kMaxPlistBytes);
        return std::nullopt;
    }
    // Each value takes at most an opening and a closing tag, a dictionary value its key's two more;
    // a few are the declaration, the document type and the root.
    const size_t tags = static_cast<size_t>(std::count(xml.begin(), xml.end(), '<'));
    if (tags > 4 * kMaxPlistValues + 16) {
        Log("Property list: a text of %zu tags is refused (at most %zu values are read)", tags, kMaxPlistValues);
        return std::nullopt;
    }
    try {
        // The document owns its nodes and frees them on leaving the block. The result outlives it
        // because texts are copied into strings of their own.
        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
            return std::nullopt;
        }
        const tinyxml2::XMLElement* root = document.RootElement();
        if (root == nullptr || strcmp(root->Name(), "plist") != 0) {
            return std::nullopt;
        }
        const tinyxml2::XMLElement* top = nullptr;
        for (const tinyxml2::XMLNode* node = root->FirstChild(); node != nullptr;
             node = node->NextSibling()) {
            if (const tinyxml2::XMLElement* element = node->ToElement()) {
                // A property list holds exactly one value: a second is refused here, and none
                // leaves top null for the test below.
                if (top != nullptr) {
                    return std::nullopt;
                }
                top = element;
            } else if (node->ToComment() == nullptr) {
                return std::nullopt;
            }
        }
        PlistValue value;
        size_t values = 0;
        if (top == nullptr || !ParseValue(*top, 0, values, value)) {
            if (values > kMaxPlistValues) {
                Log("Property list: a text of more than %zu values is refused", kMaxPlistValues);
            }
            return std::nullopt;
        }
        return value;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// WriteValue adds a single element at the top, which is what ParsePlist demands inside the root.
std::string WritePlist(const PlistValue& value) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    WriteValue(out, value, 0);
    out += "</plist>\n";
    return out;
}

} // namespace host
