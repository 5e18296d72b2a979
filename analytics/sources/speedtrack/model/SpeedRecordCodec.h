#pragma once

#include <cstdint>
#include <vector>

#include "QuellInputStream.h"
#include "QuellOutputStream.h"

/// The stored form of the speed records: their wire struct's fields, without struct marks.
namespace speedrecordcodec {

/// The record's struct (Model), filled by the record and written bare.
template <class Model, class Record> std::vector<uint8_t> Encode(const Record& record) {
    Model model;
    record.createPOVAModel(&model);
    analyticsvmr::QuellOutputStream out;
    model.writeTo(out);
    return out.getBytes();
}

/// Reads the struct from the bytes and fills the record from it; throws the codec's decode error
/// and then leaves the record as it was.
template <class Model, class Record> void Decode(Record& record, const std::vector<uint8_t>& data) {
    analyticsvmr::QuellInputStream in(data.data(), data.size());
    Model model;
    model.readFrom(in);
    record.initWithPOVAModel(model);
}

} // namespace speedrecordcodec
