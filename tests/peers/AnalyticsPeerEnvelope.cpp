/*
 * Decodes request envelopes and builds answer envelopes, which nest several encodings inside each
 * other. Reading goes inwards: length, packet fields, attribute map, package struct, then the
 * coded buffer. Building goes the opposite way, from the buffer out to the length field. Each
 * inner level travels as a byte string of the level around it, so it needs its own parse or its
 * own writer.
 */
#include "AnalyticsPeerEnvelope.h"

#include <stdexcept>

#include "AnalyticsPeerCipher.h"
#include "AnalyticsPeerWriter.h"

namespace testpeers {

namespace {

using Fields = std::vector<AnalyticsPeerField>;

// A map's children lie flat as key, value, key, value, so one entry means two children and the
// value is at index 1. The reference points into the map passed in. After this check callers may
// also read the key at index 0.
const AnalyticsPeerField& Only(const AnalyticsPeerField& map, const char* what) {
    if (map.type != 8 || map.children.size() != 2) {
        throw std::runtime_error(std::string("peer: ") + what + " is not a map of one entry");
    }
    return map.children[1];
}

} // namespace

std::string AnalyticsPeerEnvelope::Frame(const std::string& packet) {
    // The length counts its own 4 bytes: a packet of 10 bytes gets 14, sent as 00 00 00 0E.
    uint32_t length = static_cast<uint32_t>(packet.size() + 4);
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((length >> shift) & 0xFF));
    }
    return out + packet;
}

std::string AnalyticsPeerEnvelope::Packet(int64_t requestId, const std::string& attributeMap) {
    AnalyticsPeerWriter w;
    w.Integer(1, 2);
    w.Integer(2, 0);
    w.Integer(3, 0);
    w.Integer(4, requestId);
    w.String(5, "upload");
    w.String(6, "access");
    w.Bytes(7, attributeMap);
    w.Integer(8, 0);
    w.MapHead(9, 0);
    w.MapHead(10, 0);
    return w.Bytes();
}

AnalyticsPeerRequest AnalyticsPeerEnvelope::DecodeRequest(const std::string& body,
                                                          const std::string& uploadKey) {
    if (body.size() < 4) {
        throw std::runtime_error("peer: body shorter than its length field");
    }
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) {
        // Most significant byte first: 00 00 01 02 gives 258. The cast to uint8_t keeps bytes from
        // 0x80 up from being sign-extended over the higher bits.
        length = (length << 8) | static_cast<uint8_t>(body[static_cast<size_t>(i)]);
    }
    if (length != body.size()) {
        throw std::runtime_error("peer: length field " + std::to_string(length) + " for " +
                                 std::to_string(body.size()) + " bytes");
    }
    // The packet's fields lie bare after the length, without a struct around them.
    Fields packet = AnalyticsPeerReader::ParseAll(body.substr(4));
    AnalyticsPeerRequest req;
    req.version = AnalyticsPeerReader::IntegerAt(packet, 1);
    req.requestId = AnalyticsPeerReader::IntegerAt(packet, 4);
    req.servant = AnalyticsPeerReader::BytesAt(packet, 5);
    req.function = AnalyticsPeerReader::BytesAt(packet, 6);
    Fields attributes = AnalyticsPeerReader::ParseAll(AnalyticsPeerReader::BytesAt(packet, 7));
    if (attributes.size() != 1 || attributes[0].tag != 0) {
        throw std::runtime_error("peer: the packet buffer is not one map at tag 0");
    }
    const AnalyticsPeerField& inner = Only(attributes[0], "the attribute map");
    // Index 0 is in range because Only has just checked that this map has two children.
    req.attribute = attributes[0].children[0].bytes;
    const AnalyticsPeerField& value = Only(inner, "the attribute's type map");
    req.typeName = inner.children[0].bytes;
    Fields valueFields = AnalyticsPeerReader::ParseAll(value.bytes);
    if (valueFields.size() != 1 || valueFields[0].type != 10 || valueFields[0].tag != 0) {
        throw std::runtime_error("peer: the attribute value is not one struct at tag 0");
    }
    req.package = valueFields[0].children;
    req.cmd = AnalyticsPeerReader::IntegerAt(req.package, 5);
    req.sentBuffer = AnalyticsPeerReader::BytesAt(req.package, 6);
    req.encryType = AnalyticsPeerReader::IntegerAt(req.package, 9);
    req.zipType = AnalyticsPeerReader::IntegerAt(req.package, 10);
    // An empty buffer stays as it came and skips the coding check, since there is nothing to
    // decipher.
    req.buffer = req.sentBuffer;
    if (!req.buffer.empty()) {
        if (req.encryType != 1 || req.zipType != 2) {
            throw std::runtime_error("peer: a buffer coded " + std::to_string(req.encryType) + "/" +
                                     std::to_string(req.zipType) + ", not DES/gzip");
        }
        // Undoes the sender's steps in reverse: the gzip stream appears only after deciphering.
        req.buffer = AnalyticsPeerCipher::Gunzip(AnalyticsPeerCipher::DesDecrypt(req.buffer, uploadKey));
    }
    return req;
}

std::string AnalyticsPeerEnvelope::BuildAnswer(const AnalyticsPeerAnswer& answer,
                                               const std::string& storeKey) {
    std::string buffer = answer.buffer;
    // Compression comes first because ciphertext hardly shrinks. An empty buffer is coded too: its
    // gzip stream of 20 bytes is padded to 24 by DES.
    if (answer.coding == AnalyticsPeerAnswer::Coding::kGzipDes) {
        buffer = AnalyticsPeerCipher::DesEncrypt(AnalyticsPeerCipher::Gzip(buffer), storeKey);
    }
    AnalyticsPeerWriter package;
    package.StructBegin(0);
    package.Integer(0, answer.result);
    package.Integer(1, answer.cmd);
    package.Bytes(2, buffer);
    package.String(3, answer.gateway);
    // The tags must agree with what was done to the buffer above. For kNoCodingTags neither branch
    // runs, and tag 6 follows tag 3 directly.
    if (answer.coding == AnalyticsPeerAnswer::Coding::kGzipDes) {
        package.Integer(4, 1);
        package.Integer(5, 2);
    } else if (answer.coding == AnalyticsPeerAnswer::Coding::kPlain) {
        package.Integer(4, -1);
        package.Integer(5, -1);
    }
    package.Integer(6, answer.serverTime);
    package.StructEnd();

    AnalyticsPeerWriter map;
    // Both maps have one entry, with the key at tag 0 and the value at tag 1. The outer value is
    // the inner map itself, so its head is written at tag 1, and the inner value is the finished
    // package as bytes.
    map.MapHead(0, 1);
    map.String(0, answer.attribute);
    map.MapHead(1, 1);
    map.String(0, answer.typeName);
    map.Bytes(1, package.Bytes());
    return Frame(Packet(answer.requestId, map.Bytes()));
}

} // namespace testpeers
