#pragma once

class NPBinaryStream;

namespace HalvornGame {

// A configuration model the server-configuration cache stores and restores whole.
class SerializableObject {
public:
    // Reads (read true) or writes the model's whole content; a read that finds the content
    // malformed returns false.
    virtual bool DoSerialization(NPBinaryStream* stream, bool read) = 0;
    virtual ~SerializableObject() = default;
};

} // namespace HalvornGame
