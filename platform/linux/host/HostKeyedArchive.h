#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Keyed archives: an object graph flattened into a binary property list, in the layout the
// messaging apps' own archiver writes and reads on the pasteboards. The list is a dictionary of
// four entries: "$archiver" ("NSKeyedArchiver"), "$version" (100000), "$top" ({"root": UID}) and
// "$objects", a list whose entry 0 is the text "$null" and whose other entries are the graph's
// strings, data, numbers and objects; an object is a dictionary whose "$class" UID names a class
// record {"$classname", "$classes"} and whose other keys are its fields (numbers inline, everything
// else a UID into "$objects"). Dictionaries are objects of the class "NSDictionary" with the UID
// lists "NS.keys" and "NS.objects", lists objects of "NSArray" with "NS.objects"; the mutable
// names "NSMutableDictionary" and "NSMutableArray" are read alike. Strings and data are written as
// plain entries; an app's archiver writes a mutable one as an object of "NSMutableString" with its
// text under "NS.string" ("NSMutableData", "NS.data"), which is read as the plain value, as are
// "NSString" and "NSData" objects. Every class chain ends in "NSObject" when written; the chains
// read back leave it out.
namespace host {

constexpr const char* kArchiverName = "NSKeyedArchiver";
constexpr const char* kArchiveDictClass = "NSDictionary";
constexpr const char* kArchiveMutableDictClass = "NSMutableDictionary";
constexpr const char* kArchiveArrayClass = "NSArray";
constexpr const char* kArchiveMutableArrayClass = "NSMutableArray";
constexpr const char* kArchiveStringClass = "NSString";
constexpr const char* kArchiveMutableStringClass = "NSMutableString";
constexpr const char* kArchiveDataClass = "NSData";
constexpr const char* kArchiveMutableDataClass = "NSMutableData";
constexpr const char* kArchiveRootClass = "NSObject";
// Limits on what is read: bytes of the list, entries of "$objects", values decoded (shared
// entries count each time they are reached) and nesting.
constexpr size_t kMaxArchiveBytes = 16 * 1024 * 1024;
constexpr size_t kMaxArchiveObjects = 65536;
constexpr size_t kMaxArchiveValues = 262144;
constexpr int kMaxArchiveDepth = 32;
// The bytes of all strings and data one read may hand out: a shared one counts at every use, as
// every use is a copy of its own. An archive beyond it is refused whole.
constexpr size_t kMaxArchiveReadBytes = 32 * 1024 * 1024;

// One value of an archived graph. An object carries its class name, its class chain (most
// derived first) and its fields; a dictionary's keys are texts.
struct ArchiveValue {
    enum class Type { kNull, kString, kInteger, kReal, kBoolean, kData, kArray, kDict, kObject };

    Type type = Type::kNull;
    std::string text; // string, data bytes
    int64_t integer = 0;
    double real = 0.0;
    bool boolean = false;
    std::vector<ArchiveValue> items;             // array
    std::map<std::string, ArchiveValue> entries; // dictionary entries, object fields
    std::string className;                       // object
    std::vector<std::string> classes;            // object

    static ArchiveValue Null() { return ArchiveValue{}; }
    static ArchiveValue String(std::string value);
    static ArchiveValue Integer(int64_t value);
    static ArchiveValue Real(double value);
    static ArchiveValue Boolean(bool value);
    static ArchiveValue Data(std::string bytes);
    static ArchiveValue Array(std::vector<ArchiveValue> values = {});
    static ArchiveValue Dict(std::map<std::string, ArchiveValue> values = {});
    // An object of className; its class chain is className followed by baseClasses.
    static ArchiveValue Object(std::string className, std::vector<std::string> baseClasses = {});

    bool IsNull() const { return type == Type::kNull; }
    // The entry or field key, or null.
    const ArchiveValue* Find(const std::string& key) const;
    // The text of a string entry or field, or null.
    const std::string* FindString(const std::string& key) const;
    // The bytes of a data entry or field, or null.
    const std::string* FindData(const std::string& key) const;
    // An integer (or boolean) entry or field.
    std::optional<int64_t> FindInteger(const std::string& key) const;

    bool operator==(const ArchiveValue& other) const;
    bool operator!=(const ArchiveValue& other) const { return !(*this == other); }
};

// What one read of an item may still decode: the bytes of strings and data handed out and the values
// reached, shared ones counted at every use. An item that holds archives of its own as data (a
// list of archived entries, an answer carrying an archived record) passes its budget on to them,
// so that what they decode counts against the one item: each level alone within the limits could
// otherwise multiply into far more than any of them allows.
class ArchiveReadBudget {
public:
    // Counts bytes about to be copied out; false once the budget is exceeded.
    bool Spend(uint64_t bytes);
    // Counts one value reached; false once there are more than kMaxArchiveValues.
    bool TakeValue();
    // Whether a read drawing on it went beyond it: what it decoded must be dropped whole.
    bool Exhausted() const { return mOverBytes || mOverValues; }
    bool OverBytes() const { return mOverBytes; }

private:
    size_t mBytes = 0;
    size_t mValues = 0;
    bool mOverBytes = false;
    bool mOverValues = false;
};

// The binary property list of the archive whose root is root; nullopt when libplist writes
// nothing. Null fields of objects and dictionaries are left out.
std::optional<std::string> WriteKeyedArchive(const ArchiveValue& root);
// The root of an archive; nullopt for anything that is not one within the limits above.
std::optional<ArchiveValue> ReadKeyedArchive(const std::string& bytes);
// The same, drawing on the budget of the read it is part of: nullopt without a look once that budget is
// exhausted, and a log line from the read that exhausts it.
std::optional<ArchiveValue> ReadKeyedArchive(const std::string& bytes, ArchiveReadBudget& budget);

} // namespace host
