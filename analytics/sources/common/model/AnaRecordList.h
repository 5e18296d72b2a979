#pragma once

#include <memory>
#include <vector>

#include "AnaObject.h"
#include "QuellInputStream.h"

/// The pieces shared by the record packages of the uploads, whose body is a list of one record
/// class's wire structs at tag 0.
namespace anarecordlist {

/// The members of records that are of class Record, in order.
template <class Record>
std::vector<std::shared_ptr<Record>> RecordsOfClass(const std::vector<std::shared_ptr<AnaObject>>& records) {
    std::vector<std::shared_ptr<Record>> kept;
    for (const auto& record : records) {
        if (auto member = std::dynamic_pointer_cast<Record>(record)) {
            kept.push_back(std::move(member));
        }
    }
    return kept;
}

/// Each record's wire struct, in order, appended to model.
template <class Record, class Model>
void AppendModels(const std::vector<std::shared_ptr<Record>>& list, std::vector<Model>* model) {
    if (model == nullptr) {
        return;
    }
    model->reserve(model->size() + list.size());
    for (const auto& record : list) {
        model->emplace_back();
        record->createPOVAModel(&model->back());
    }
}

/// Reads the list at tag 0 and rebuilds a record from each struct; stamp(record, struct) then sets
/// the record's base fields. Throws the codec's decode error.
template <class Record, class Model, class Stamp>
std::vector<std::shared_ptr<Record>> ReadList(analyticsvmr::QuellInputStream& in, Stamp stamp) {
    std::vector<Model> model;
    in.read(model, 0, true);
    std::vector<std::shared_ptr<Record>> records;
    records.reserve(model.size());
    for (const auto& entry : model) {
        auto record = std::make_shared<Record>();
        record->initWithPOVAModel(entry);
        stamp(*record, entry);
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace anarecordlist
