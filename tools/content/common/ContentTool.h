#pragma once

// What the content generators share: failing loudly, reading their CSV descriptions and writing
// their output files. Header-only: each generator is one small host program.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace content {

// The program's name in its error messages.
inline std::string& ToolName() {
    static std::string name = "content";
    return name;
}

[[noreturn]] inline void Fail(const std::string& message) {
    fprintf(stderr, "%s: %s\n", ToolName().c_str(), message.c_str());
    exit(1);
}

// Comma-separated fields with the spaces around them (and a CR at the end) removed; no quoting.
inline std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ',')) {
        while (!field.empty() && (field.back() == ' ' || field.back() == '\r')) {
            field.pop_back();
        }
        const size_t start = field.find_first_not_of(' ');
        fields.push_back(start == std::string::npos ? "" : field.substr(start));
    }
    return fields;
}

struct CsvRow {
    std::string line;
    std::vector<std::string> fields;
};

// The data rows of a description: blank lines, '#' comments and the header line are skipped.
inline std::vector<CsvRow> ReadCsvRows(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Fail("cannot read " + path);
    }
    std::vector<CsvRow> rows;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line == "\r") {
            continue;
        }
        if (header) {
            header = false;
            continue;
        }
        rows.push_back(CsvRow{line, SplitCsv(line)});
    }
    return rows;
}

// Writes bytes to path, creating the folders on the way.
inline void WriteOutputFile(const std::string& path, const std::string& bytes) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string dir = path.substr(0, slash);
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
            Fail("cannot create " + dir);
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        Fail("cannot write " + path);
    }
}

} // namespace content
