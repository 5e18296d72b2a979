#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "NPObjectRef.h"
#include "NPXmlNode.h"

class NPStream;

/// The GUI's table of player-visible texts in several languages: one line per key, one text per
/// language column. Loaded once at start-up from "Language.csv" in the configured language folder
/// (or its ".bin" twin when binary loading is on); the column is NPConfig::mGlobalLang. Read-only
/// afterwards. Main thread only.
class NPGUILanguage : public NPObjectRef {
public:
    /// One line of the table: the number the tools write beside the key (the table never uses
    /// it, but the binary twin carries it) and the texts in column order.
    struct Line {
        uint32_t number = 0;
        std::vector<std::wstring> texts;
    };
    using LineMap = std::map<std::string, Line>;

    /// Null before Init and after ShutDown.
    static NPGUILanguage* sInstance;
    /// The text of a key the table lacks.
    static const std::wstring Empty;
    /// The table's file name inside NPConfig::mGUILanguagePath.
    static constexpr const char* kFileName = "Language.csv";
    /// Appended to the file name to name the binary twin.
    static constexpr const char* kBinSuffix = ".bin";
    /// The largest text table read, far above any real one (the shipped table is a few kB): the
    /// whole file is read into memory at start-up. The update folder's bound of text content
    /// (r3a::UpdateCopyByteLimit), so that a copy the folder lets through is never dropped here.
    static constexpr uint32_t kMaxCSVBytes = 4u * 1024u * 1024u;
    /// The most language columns a line keeps, and the most UTF-8 bytes a text keeps (the longest
    /// shipped text has 136): more would only cost memory and drawing time.
    static constexpr size_t kMaxLanguages = 16;
    static constexpr size_t kMaxTextBytes = 4096;
    /// The column an update-folder copy is judged by (English), whatever the configured language.
    static constexpr size_t kJudgedColumn = 0;

    /// NPConfig's judge of an update-folder configuration: its language folder must hold the
    /// language table, and its language must be a column of it (the header tells).
    static std::string JudgeConfig(TiXmlNode* top);

    /// Creates the table from the configured file when there is none.
    static void Init();
    /// As Init, except that the file is loaded later: at the first use of the table (a text read,
    /// lines added or written) or at LoadWaiting. The start loads it once its frame clocks are
    /// set.
    static void InitLater();
    /// Deletes the table.
    static void ShutDown();

    /// An empty table; tools and tests fill it with the loaders.
    NPGUILanguage() = default;
    /// Loads path with Load (Init passes NPConfig::mGUILanguagePath + kFileName).
    explicit NPGUILanguage(const std::string& path);

    /// The binary twin (path + kBinSuffix) when binary loading is on, else the text file.
    void Load(const std::string& path);
    /// Loads the file InitLater left; false when none was left.
    bool LoadWaiting();
    /// Adds the lines of a text file (through the update folder), read whole; false, with a log
    /// line, when it cannot be read or is larger than kMaxCSVBytes.
    ///
    /// Both loaders judge an update-folder copy against the shipped table: a copy that cannot be
    /// read, or that lacks most of the English texts the shipped table gives (a table of something
    /// else would leave the pages without text), is refused with the update folder's one log line
    /// and the shipped table is read instead. A copy taken is laid over the shipped table: every
    /// text it lacks keeps the shipped one.
    bool LoadCSV(const std::string& path);
    /// Adds the lines of a binary file (through the update folder); false when it cannot be
    /// opened or ends inside a line (the lines before that are kept).
    bool LoadBin(const std::string& path);
    /// The lines of the text form from a stream whose first line is the header.
    void ImportCSV(NPStream* stream);
    /// The lines of the binary form; false when the stream ends inside a line.
    bool ImportBin(NPStream* stream);
    /// Writes the binary form, lines in key order.
    bool ExportBin(NPStream* stream) const;
    /// Writes the binary form to path (under the bundle); true only when all of it was written.
    bool SaveBin(const std::string& path) const;

    /// The selected column's text of the key's line; Empty when the key or the column is absent.
    /// The reference stays valid until the table is deleted.
    const std::wstring& GetText(const std::string& key) const;
    const LineMap& GetLines() const;

private:
    // The file InitLater left is loaded before the lines are read or added to.
    void LoadWaitingFirst() const;
    // Reads path's lines with read (given the folder to open through: the update folder, or null
    // for the shipped file alone), judges an update-folder copy as LoadCSV says and adds the lines
    // taken. unreadable: why a copy that read() fails on is refused.
    template <typename Read> bool LoadJudged(const std::string& path, const char* unreadable, Read read);

    LineMap mLines;
    std::optional<std::string> mWaitingPath;
};
