#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace HalvornGame {

/// One parameter of a placed object: a key and its value, both as stored.
struct SceneParamNode {
    std::string key;
    std::string value;
};

/// One placed object of a course layer.
struct SceneBlockNode {
    uint32_t reserved0 = 0;
    uint32_t reserved1 = 0;
    uint32_t frameId = 0; // the editor's picture number; star layers take their star kind from it
    int32_t x = 0;        // top-left, design units from the course start, layer offset included
    int32_t y = 0;
    float widthFactor = 0.0f; // size in 174 x 228 design cells
    float heightFactor = 0.0f;
    std::vector<SceneParamNode> params;
};

/// One layer of a course: a name that says what its blocks are, and the blocks.
struct SceneLayerNode {
    std::string name;
    std::vector<SceneBlockNode> blocks;
};

/// One hand-made course, read whole from "Level/<name>.npCourse.bin".
class SceneData {
public:
    // The longest course name whose path still fits the 100-character buffer it was formatted in.
    static constexpr size_t kMaxCourseNameLength = 80;
    // Sizes beyond this many cells are taken for a corrupt file, not a course.
    static constexpr float kMaxSizeFactor = 1000.0f;
    // The longest course, and the farthest an object may lie from the course start either way, in
    // design units: thirty times the longest shipped course, and far inside what the run's
    // positions and the cloud ladders over a course's gaps can take.
    static constexpr uint32_t kMaxCourseExtent = 1u << 18;
    // Objects of all layers of one course: thirty times the fullest shipped course. A course is
    // spawned within a frame or two, so many more would stall the run.
    static constexpr size_t kMaxCourseObjects = 4096;

    SceneData() = default;

    /// Reads the course file at path through the update overlay; an updated course that is refused
    /// gives way to the shipped one. False, with the course left as it was, when no file can be
    /// opened or none holds one whole, sane course.
    bool ReadSceneData(const std::string& path);
    /// The same over bytes already in memory; the file name becomes path.
    bool ParseSceneData(const uint8_t* data, size_t size, const std::string& path);

    /// A course name is letters, digits and '_' only, and short enough for its path.
    static bool IsValidCourseName(const std::string& name);
    /// "Level/" + name + ".npCourse.bin", or false (out untouched) for a name that is not valid.
    static bool MakeCoursePath(const std::string& name, std::string& out);
    /// The number after the first '_' of a course name; false when there is none.
    static bool GetCourseId(const std::string& name, uint32_t& id);

    uint32_t GetReserved0() const { return mHeader[0]; }
    uint32_t GetReserved1() const { return mHeader[1]; }
    /// The course length in design units.
    uint32_t GetLength() const { return mHeader[2]; }
    uint32_t GetReserved3() const { return mHeader[3]; }
    const std::string& GetFileName() const { return mFileName; }
    const std::vector<SceneLayerNode>& GetLayers() const { return mLayers; }

private:
    uint32_t mHeader[4] = {0, 0, 0, 0};
    std::string mFileName;
    std::vector<SceneLayerNode> mLayers;
};

} // namespace HalvornGame
