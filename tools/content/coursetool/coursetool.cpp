// coursetool SOURCE_DIR CONTENT_DIR: every SOURCE_DIR/<name>.course becomes
// CONTENT_DIR/Level/<name>.npCourse.bin, the game's course file (see README.md).

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../common/ContentTool.h"

namespace {

struct Param {
    std::string key;
    std::string value;
};

struct Block {
    uint32_t frame = 0;
    int32_t x = 0;
    int32_t y = 0;
    float width = 1.0f;
    float height = 1.0f;
    std::vector<Param> params;
};

struct Layer {
    std::string name;
    int32_t dx = 0;
    int32_t dy = 0;
    std::vector<Block> blocks;
};

struct Course {
    uint32_t length = 0;
    std::vector<Layer> layers;
};

class Writer {
public:
    void U16(uint16_t v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>(v >> 8));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    }
    void F32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, sizeof v);
        U32(v);
    }
    void Str(const std::string& s) {
        U32(static_cast<uint32_t>(s.size()));
        bytes += s;
    }
    std::string bytes;
};

long long Integer(const std::string& text, long long low, long long high, const std::string& where) {
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || value < low || value > high) {
        content::Fail(where + ": bad number '" + text + "'");
    }
    return value;
}

float Factor(const std::string& text, const std::string& where) {
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value < 0.0f) {
        content::Fail(where + ": bad size factor '" + text + "'");
    }
    return value;
}

// One directive a line: "length N", "layer NAME DX DY", "block FRAME X Y WIDTH HEIGHT",
// "param KEY VALUE" (for the last block); '#' starts a comment line.
Course ReadSource(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        content::Fail("cannot read " + path);
    }
    Course course;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = path + ":" + std::to_string(number);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) {
            w.push_back(word);
        }
        if (w.empty() || w[0][0] == '#') {
            continue;
        }
        if (w[0] == "length" && w.size() == 2) {
            course.length = static_cast<uint32_t>(Integer(w[1], 0, UINT32_MAX, where));
        } else if (w[0] == "layer" && w.size() == 4) {
            course.layers.push_back(Layer{w[1],
                                          static_cast<int32_t>(Integer(w[2], INT32_MIN, INT32_MAX, where)),
                                          static_cast<int32_t>(Integer(w[3], INT32_MIN, INT32_MAX, where)),
                                          {}});
        } else if (w[0] == "block" && w.size() == 6 && !course.layers.empty()) {
            Block block;
            block.frame = static_cast<uint32_t>(Integer(w[1], 0, UINT32_MAX, where));
            block.x = static_cast<int32_t>(Integer(w[2], INT32_MIN, INT32_MAX, where));
            block.y = static_cast<int32_t>(Integer(w[3], INT32_MIN, INT32_MAX, where));
            block.width = Factor(w[4], where);
            block.height = Factor(w[5], where);
            course.layers.back().blocks.push_back(block);
        } else if (w[0] == "param" && w.size() == 3 && !course.layers.empty() &&
                   !course.layers.back().blocks.empty()) {
            course.layers.back().blocks.back().params.push_back(Param{w[1], w[2]});
        } else {
            content::Fail(where + ": cannot read '" + line + "'");
        }
    }
    return course;
}

std::string Encode(const Course& course, const std::string& path) {
    if (course.layers.size() > UINT16_MAX) {
        content::Fail(path + ": too many layers");
    }
    Writer out;
    out.U16(static_cast<uint16_t>(course.layers.size()));
    out.U32(0);
    out.U32(0);
    out.U32(course.length);
    out.U32(0);
    for (const Layer& layer : course.layers) {
        if (layer.blocks.size() > UINT16_MAX) {
            content::Fail(path + ": too many blocks in " + layer.name);
        }
        out.Str(layer.name);
        out.U16(static_cast<uint16_t>(layer.blocks.size()));
        out.U32(static_cast<uint32_t>(layer.dx));
        out.U32(static_cast<uint32_t>(layer.dy));
        for (const Block& block : layer.blocks) {
            out.U32(0);
            out.U32(0);
            out.U32(block.frame);
            out.U32(static_cast<uint32_t>(block.x));
            out.U32(static_cast<uint32_t>(block.y));
            out.F32(block.width);
            out.F32(block.height);
            out.U16(static_cast<uint16_t>(block.params.size()));
            for (const Param& param : block.params) {
                out.Str(param.key);
                out.Str(param.value);
            }
        }
    }
    return out.bytes;
}

} // namespace

int main(int argc, char** argv) {
    content::ToolName() = "coursetool";
    if (argc != 3) {
        content::Fail("usage: coursetool SOURCE_DIR CONTENT_DIR");
    }
    const std::string sourceDir = argv[1];
    const std::string contentDir = argv[2];
    DIR* dir = opendir(sourceDir.c_str());
    if (dir == nullptr) {
        content::Fail("cannot open " + sourceDir);
    }
    std::vector<std::string> names;
    for (dirent* entry = readdir(dir); entry != nullptr; entry = readdir(dir)) {
        const std::string file = entry->d_name;
        const std::string suffix = ".course";
        if (file.size() > suffix.size() &&
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0) {
            names.push_back(file.substr(0, file.size() - suffix.size()));
        }
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string source = sourceDir + "/" + name + ".course";
        content::WriteOutputFile(contentDir + "/Level/" + name + ".npCourse.bin",
                                 Encode(ReadSource(source), source));
    }
    return 0;
}
