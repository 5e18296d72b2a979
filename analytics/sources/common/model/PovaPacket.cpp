/*
 * Frames a packet for sending and takes a received one apart. The attribute map is serialised into
 * sBuffer, which in turn is one field of the packet, so encoding works from the inside out and
 * decoding from the outside in.
 */
#include "PovaPacket.h"

namespace analyticspova {

namespace {

constexpr size_t kLengthBytes = 4;

} // namespace

std::vector<uint8_t> PovaPacket::encode() {
    if (sServantName.empty()) {
        throw std::runtime_error("ServantName must not be empty");
    }
    if (sFuncName.empty()) {
        throw std::runtime_error("FuncName must not be empty");
    }
    // The attributes must reach sBuffer before writeTo, which sends sBuffer as a field. Both
    // passes share mScratch, hence the second reset.
    mScratch.reset();
    mScratch.write(mAttributes, 0);
    sBuffer = mScratch.getBytes();
    mScratch.reset();
    writeTo(mScratch);
    const size_t count = mScratch.getLength();
    // The length counts its own 4 bytes: a 100-byte body gives 104, sent as 00 00 00 68.
    const uint32_t length = static_cast<uint32_t>(count + kLengthBytes);
    std::vector<uint8_t> out;
    out.reserve(count + kLengthBytes);
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(length >> shift));
    }
    out.insert(out.end(), mScratch.getBuffer(), mScratch.getBuffer() + count);
    return out;
}

void PovaPacket::decode(const uint8_t* data, size_t length) {
    if (data == nullptr || length < kLengthBytes) {
        throw std::runtime_error("packet length too short");
    }
    analyticsvmr::QuellInputStream in(data + kLengthBytes, length - kLengthBytes);
    readFrom(in);
    analyticsvmr::QuellInputStream attributes(sBuffer.data(), sBuffer.size());
    // Read aside, so mAttributes keeps its earlier map if this read throws; the packet fields have
    // been replaced by then.
    PovaAttribute decoded;
    attributes.read(decoded, 0, true);
    mAttributes = std::move(decoded);
}

const std::vector<uint8_t>& PovaPacket::find(const std::string& name, const std::string& typeName) const {
    auto attribute = mAttributes.find(name);
    if (attribute == mAttributes.end()) {
        throw std::runtime_error("PovaAttribute not found key:" + name + ",type:" + typeName);
    }
    const auto& types = attribute->second;
    auto value = types.find(typeName);
    // An exact type name wins; the fallback looks only at the first name in sorted order.
    if (value == types.end() && !types.empty() && types.begin()->first.find('?') != std::string::npos) {
        value = types.begin();
    }
    if (value == types.end()) {
        std::string text = "PovaAttribute type match fail,key:" + name + ",type:" + typeName + ",";
        if (!types.empty()) {
            text += "may be:" + types.begin()->first;
        }
        throw std::runtime_error(text);
    }
    return value->second;
}

} // namespace analyticspova
