#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Property lists in their XML form: the bundle's Info.plist and the user defaults file. A value
// is a string, an integer, a real, a boolean, data, an array or a dictionary. Strings and keys are
// text: one holding a NUL byte is written up to it (data keeps every byte).
namespace host {

class PlistValue {
public:
    enum class Type { kString, kInteger, kReal, kBoolean, kData, kArray, kDict };
    using Array = std::vector<PlistValue>;
    using Dict = std::map<std::string, PlistValue>;

    PlistValue();
    static PlistValue String(std::string text);
    static PlistValue Integer(int64_t value);
    static PlistValue Real(double value);
    static PlistValue Boolean(bool value);
    static PlistValue Data(std::string bytes);
    static PlistValue MakeArray(Array items = {});
    static PlistValue MakeDict(Dict entries = {});

    Type type() const { return mType; }
    // The text of a string; null for any other type.
    const std::string* AsString() const;
    std::optional<int64_t> AsInteger() const;
    std::optional<double> AsReal() const;
    std::optional<bool> AsBoolean() const;
    // The bytes of data; null for any other type.
    const std::string* AsData() const;
    const Array* AsArray() const;
    const Dict* AsDict() const;
    Dict* AsDict();
    // The entry of a dictionary, or null.
    const PlistValue* Find(const std::string& key) const;

    // Same type and same contents, containers compared deeply.
    bool operator==(const PlistValue& other) const;
    bool operator!=(const PlistValue& other) const { return !(*this == other); }

private:
    Type mType = Type::kString;
    std::string mText; // string, data bytes
    int64_t mInteger = 0;
    double mReal = 0.0;
    bool mBoolean = false;
    std::shared_ptr<Array> mArray;
    std::shared_ptr<Dict> mDict;
};

// The largest property list text read, the deepest nesting of arrays and dictionaries, and the
// most values in one list (as in the binary form). A text with more markup than that many values
// need is refused before it is parsed: its document would cost far more than its bytes.
constexpr size_t kMaxPlistBytes = 4 * 1024 * 1024;
constexpr int kMaxPlistDepth = 32;
constexpr size_t kMaxPlistValues = 65536;

// The value of a Base64 digit of the standard alphabet, -1 for any other character.
int Base64Digit(char c);

// Parses an XML property list; nullopt for anything else (bounded depth, size and values, never
// throws; a text refused for its bounds is logged).
// Any malformed part makes the whole text unreadable: half a dictionary is not offered as a whole.
std::optional<PlistValue> ParsePlist(const std::string& xml);
// The XML form of value.
std::string WritePlist(const PlistValue& value);

} // namespace host
