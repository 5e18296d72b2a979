/*
 * Builds course files and difficulty records in memory for tests. CourseBytes appends in call
 * order and returns itself, so a chain of calls spells out the file; counts are written as given
 * and not compared with what follows, which lets a test forge them. TableModel fills the records
 * of its base class byte by byte.
 */
#pragma once

// Fixtures shared by the course tests: course file bytes and difficulty tables built in memory.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameDifficultyModel.h"

namespace scenetest {

// Little-endian builders of course files.
struct CourseBytes {
    std::vector<uint8_t> bytes;
    CourseBytes& U16(uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    CourseBytes& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
        return *this;
    }
    CourseBytes& F32(float f) {
        uint32_t v;
        // Copies the bits, so that NaN and infinity reach the file unchanged.
        std::memcpy(&v, &f, 4);
        return U32(v);
    }
    CourseBytes& Str(const std::string& s) {
        U32(static_cast<uint32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    CourseBytes& Raw(const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // The fixed 7, 8 and 9 are marks that a test can read back.
    CourseBytes& Header(uint16_t layers, uint32_t length) {
        return U16(layers).U32(7).U32(8).U32(length).U32(9);
    }
    CourseBytes& Layer(const std::string& name, uint16_t blocks, int32_t dx, int32_t dy) {
        return Str(name).U16(blocks).U32(static_cast<uint32_t>(dx)).U32(static_cast<uint32_t>(dy));
    }
    CourseBytes& Block(uint32_t frame, int32_t x, int32_t y, float w, float h, uint16_t params) {
        return U32(1)
            .U32(2)
            .U32(frame)
            .U32(static_cast<uint32_t>(x))
            .U32(static_cast<uint32_t>(y))
            .F32(w)
            .F32(h)
            .U16(params);
    }
};

struct Section {
    std::string names;
    std::string weights;
    uint32_t speed = 700;
    int32_t stage = 1;
    bool bgChange = false;
};

class TableModel : public HalvornGame::GameDifficultyModel {
public:
    // names and weights may each have at most 384 bytes, the room from 9 to 393 and from 393 to
    // 777; a longer text would run into the next field. The zeroed record terminates shorter ones.
    void Add(const Section& s) {
        auto info = std::make_unique<HalvornGame::DifficultyInfo>();
        std::memset(info->bytes, 0, sizeof info->bytes);
        info->bytes[4] = s.bgChange ? 1 : 0;
        for (int i = 0; i < 4; ++i) {
            info->bytes[5 + i] = static_cast<uint8_t>(s.speed >> (8 * i));
            // Made unsigned first, so that a negative stage is split into its two's complement
            // bytes.
            info->bytes[777 + i] = static_cast<uint8_t>(static_cast<uint32_t>(s.stage) >> (8 * i));
        }
        std::memcpy(info->bytes + 9, s.names.data(), s.names.size());
        std::memcpy(info->bytes + 393, s.weights.data(), s.weights.size());
        m_vecInfo.push_back(std::move(info));
    }
};

} // namespace scenetest
