#pragma once

#include "backend/JsonValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace Tarvo {

// The byte form of a cache snapshot: a value tree written kind by kind, so that every number comes
// back with its exact kind and bits and a null stays a null (the JSON text form rounds long
// integers and doubles). Little-endian, length-prefixed; the reader checks every length against
// what is left and bounds the nesting.
class CacheSnapshotCodec {
public:
    static constexpr char MAGIC[5] = "TVC1";
    static constexpr int MAX_DEPTH = 256;

    // nullopt when the tree holds a value of the opaque kind.
    static std::optional<std::string> Encode(const JsonValue& value);
    static std::optional<JsonValue> Decode(std::string_view bytes);
};

} // namespace Tarvo
