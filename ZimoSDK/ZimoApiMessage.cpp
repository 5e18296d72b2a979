/*
 * Packs a message into an archive value and unpacks it again. The object is nested as bytes of its
 * own keyed archive, so reading a message means a second archive read, which draws on the caller's
 * budget.
 */
#include "ZimoApiMessage.h"

#include "HostKeyedArchive.h"
#include "HostNumbers.h"

using host::ArchiveValue;

std::shared_ptr<ZimoApiMessage> ZimoApiMessage::messageWithObject(std::shared_ptr<ZimoApiObject> object,
                                                                  uint32_t type) {
    auto message = std::make_shared<ZimoApiMessage>();
    message->object = std::move(object);
    message->type = type;
    return message;
}

ArchiveValue ZimoApiMessage::encode() const {
    ArchiveValue out = ArchiveValue::Object(kClassName);
    out.entries["ApiVersion"] = ArchiveValue::Integer(1);
    out.entries["type"] = ArchiveValue::Integer(type);
    // If the coder cannot be written, "object" is left out and the message decodes with a null
    // object.
    if (const auto bytes = host::WriteKeyedArchive(ZimoApiObjectCoderImpl::encode(object.get()))) {
        out.entries["object"] = ArchiveValue::Data(*bytes);
    }
    return out;
}

std::shared_ptr<ZimoApiMessage> ZimoApiMessage::decode(const ArchiveValue& archived) {
    host::ArchiveReadBudget budget;
    return decode(archived, budget);
}

std::shared_ptr<ZimoApiMessage> ZimoApiMessage::decode(const ArchiveValue& archived,
                                                       host::ArchiveReadBudget& budget) {
    auto message = std::make_shared<ZimoApiMessage>();
    if (archived.FindInteger("ApiVersion").value_or(0) <= 0) {
        return message;
    }
    // A missing type, or one that gives no uint32_t, becomes 0.
    message->type = host::CheckedInteger<uint32_t>(archived.FindInteger("type")).value_or(0);
    if (const std::string* bytes = archived.FindData("object")) {
        const auto coder = host::ReadKeyedArchive(*bytes, budget);
        // Checked before coder, because the two failures differ: a spent budget refuses the whole
        // message, while an unreadable archive just leaves the object null.
        if (budget.Exhausted()) {
            return nullptr;
        }
        if (coder) {
            message->object = ZimoApiObjectCoderImpl::decode(*coder);
        }
    }
    return message;
}
