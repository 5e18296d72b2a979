#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "QuellInputStream.h"
#include "QuellOutputStream.h"
#include "RequestPacket.h"

namespace analyticspova {

/// Attribute name to (type name to the value's bytes).
using PovaAttribute = std::map<std::string, std::map<std::string, std::vector<uint8_t>>>;

/// The envelope of every exchange: a 4-byte big-endian length that counts itself, then the packet
/// fields bare, whose buffer holds the attribute map. Its own failures throw std::runtime_error;
/// the codec's throw its QuellDecodeException.
class PovaPacket : public analyticsvmr::RequestPacket {
public:
    /// Stores value (a struct with kClassName) under (name, its type name), replacing an earlier one.
    template <class T> void put(const std::string& name, const T& value) {
        mScratch.reset();
        mScratch.write(value, 0);
        mAttributes[name][T::kClassName] = mScratch.getBytes();
    }

    /// Reads the value under (name, T's type name) into value. A type name containing "?" stands
    /// for any type when it is the attribute's first one.
    template <class T> void get(const std::string& name, T& value) const {
        const std::vector<uint8_t>& bytes = find(name, T::kClassName);
        analyticsvmr::QuellInputStream in(bytes.data(), bytes.size());
        T fresh;
        in.read(fresh, 0, true);
        value = fresh;
    }

    /// The framed envelope. Throws when the servant or function name is empty.
    std::vector<uint8_t> encode();
    /// Reads a framed envelope; the length field is passed over, not compared.
    void decode(const uint8_t* data, size_t length);

    const PovaAttribute& attributes() const { return mAttributes; }

private:
    const std::vector<uint8_t>& find(const std::string& name, const std::string& typeName) const;

    PovaAttribute mAttributes;
    analyticsvmr::QuellOutputStream mScratch;
};

} // namespace analyticspova
