// Reads arbitrary bytes with the tagged-binary reader. First a generic walk of the bytes as a bare
// struct, the way a reader that knows no record would: every scalar through its typed reader, every
// struct through a walker of its own, lists and maps read as the element types a record may give
// them (each on a copy of the stream) and then passed over. Then typed records over the same
// bytes, bare and as a field. The only error a read may raise is QuellDecodeException, the cursor
// never leaves the bytes, and whatever decodes must encode and decode again to the same value.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "DataHead.h"
#include "QuellDecodeException.h"
#include "QuellInputStream.h"
#include "QuellOutputStream.h"
#include "QuellStructBase.h"

namespace {

using analyticsvmr::DataHead;
using analyticsvmr::QuellDecodeException;
using analyticsvmr::QuellInputStream;
using analyticsvmr::QuellOutputStream;
using analyticsvmr::QuellStructBase;

void Check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

void CheckCursor(QuellInputStream& in) {
    Check(in.getReader().getCursor() <= in.getReader().getLength());
}

// A record with a field of every kind, itself nested in a list.
struct Record : QuellStructBase {
    int32_t number = 0;
    std::string text;
    int64_t wide = 0;
    std::vector<uint8_t> blob;
    std::vector<std::string> names;
    std::map<std::string, int64_t> counters;
    float ratio = 0.0f;
    std::vector<Record> children;
    int8_t flag = 0;
    int16_t small = 0;

    void writeTo(QuellOutputStream& out) const {
        out.write(number, 0);
        out.write(text, 1);
        out.write(wide, 2);
        out.write(blob, 3);
        out.write(names, 4);
        out.write(counters, 5);
        out.write(ratio, 6);
        out.write(children, 7);
        out.write(flag, 8);
        out.write(small, 200);
    }

    void readFrom(QuellInputStream& in) {
        in.read(number, 0, true);
        in.read(text, 1, false);
        in.read(wide, 2, false);
        in.read(blob, 3, false);
        in.read(names, 4, false);
        in.read(counters, 5, false);
        in.read(ratio, 6, false);
        in.read(children, 7, false);
        in.read(flag, 8, false);
        in.read(small, 200, false);
    }

    bool operator==(const Record& o) const {
        // Bits, not values: a NaN must come back as itself.
        return number == o.number && text == o.text && wide == o.wide && blob == o.blob && names == o.names &&
               counters == o.counters && std::memcmp(&ratio, &o.ratio, sizeof(ratio)) == 0 &&
               children == o.children && flag == o.flag && small == o.small;
    }
};

void WalkFields(QuellInputStream& in, bool topLevel);

// A struct of unknown shape: its fields walked one by one.
struct Walker : QuellStructBase {
    void readFrom(QuellInputStream& in) { WalkFields(in, false); }
};

template <class T> void CheckRoundTrip(const T& value) {
    QuellOutputStream out;
    out.write(value, 0);
    QuellInputStream in(out.getBuffer(), out.getLength());
    T again{};
    in.read(again, 0, true);
    Check(again == value);
    Check(in.getReader().getLeft() == 0);
}

void CheckRoundTrip(const std::vector<Walker>&) {}

// Reads a T at the stream's cursor on a copy, leaving the stream where it was.
template <class T> void TryRead(const QuellInputStream& in, uint8_t tag) {
    QuellInputStream copy = in;
    T value{};
    try {
        copy.read(value, tag, true);
    } catch (const QuellDecodeException&) {
        CheckCursor(copy);
        return;
    }
    CheckCursor(copy);
    CheckRoundTrip(value);
}

void WalkFields(QuellInputStream& in, bool topLevel) {
    for (;;) {
        DataHead head;
        size_t headSize = 0;
        try {
            headSize = head.peekFrom(in.getReader());
        } catch (const QuellDecodeException&) {
            return;
        }
        const uint8_t tag = head.getTag();
        switch (head.getType()) {
            case DataHead::kStructEnd:
                if (!topLevel) {
                    return;
                }
                in.getReader().skip(headSize);
                break;
            case DataHead::kInt8:
            case DataHead::kInt16:
            case DataHead::kInt32:
            case DataHead::kInt64:
            case DataHead::kZero: {
                int64_t value = 0;
                in.read(value, tag, true);
                break;
            }
            case DataHead::kFloat: {
                float value = 0.0f;
                in.read(value, tag, true);
                break;
            }
            case DataHead::kShortString:
            case DataHead::kLongString: {
                std::string value;
                in.read(value, tag, true);
                break;
            }
            case DataHead::kByteArray: {
                std::vector<uint8_t> value;
                in.read(value, tag, true);
                break;
            }
            case DataHead::kStructBegin: {
                Walker value;
                in.read(value, tag, true);
                break;
            }
            case DataHead::kList:
                // Tried only at the top: tried inside each other, the attempts would multiply.
                if (topLevel) {
                    TryRead<std::vector<int64_t>>(in, tag);
                    TryRead<std::vector<std::string>>(in, tag);
                    TryRead<std::vector<uint8_t>>(in, tag);
                    TryRead<std::vector<Record>>(in, tag);
                    TryRead<std::vector<Walker>>(in, tag);
                }
                in.getReader().skip(headSize);
                in.skipField(head.getType());
                break;
            case DataHead::kMap:
                if (topLevel) {
                    TryRead<std::map<std::string, std::string>>(in, tag);
                    TryRead<std::map<int32_t, std::vector<uint8_t>>>(in, tag);
                    TryRead<std::map<std::string, std::map<std::string, std::vector<uint8_t>>>>(in, tag);
                }
                in.getReader().skip(headSize);
                in.skipField(head.getType());
                break;
            default:
                in.getReader().skip(headSize);
                in.skipField(head.getType());
                break;
        }
        CheckCursor(in);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        QuellInputStream in(data, size);
        try {
            WalkFields(in, true);
        } catch (const QuellDecodeException&) {
        }
        CheckCursor(in);
    }
    {
        QuellInputStream in(data, size);
        TryRead<Record>(in, 0);
    }
    {
        QuellInputStream in(data, size);
        Record record;
        try {
            record.readFrom(in);
        } catch (const QuellDecodeException&) {
            CheckCursor(in);
            return 0;
        }
        CheckCursor(in);
        CheckRoundTrip(record);
    }
    return 0;
}
