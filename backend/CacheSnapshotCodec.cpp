/*
 * Turns a JSON value tree into bytes and back. Encode puts the magic first, then Write appends a
 * tag byte and a payload for each value, calling itself for lists and tables; Decode checks the
 * magic and lets a Reader follow the same layout. Write and Reader::Value must change together,
 * since only the tag tells what comes next. A failure at any depth travels up as false and ends as
 * nullopt, so no partial result gets out.
 */
#include "backend/CacheSnapshotCodec.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace Tarvo {
namespace {

// These numbers are part of the stored format: they count up from 0, so INT is 3 and TABLE is 9.
// Inserting or reordering names would make existing snapshots read as other kinds. A bool has no
// payload, as its value is the tag itself.
enum Tag : std::uint8_t { NUL = 0, BOOL_FALSE, BOOL_TRUE, INT, LONG, FLOAT, DOUBLE, STRING, LIST, TABLE };

// Shifting puts the lowest byte first whatever the host's byte order: 0x01020304 goes out as 04 03
// 02 01.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}
void PutU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}
// The length counts bytes, not characters, and there is no terminator, so text with a zero byte in
// it survives. "Hi" becomes 02 00 00 00 48 69.
void PutText(std::string& out, std::string_view text) {
    PutU32(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
}

// Appends as it goes, so after a false result out holds a broken beginning, which Encode throws
// away.
bool Write(std::string& out, const JsonValue& value) {
    switch (value.Kind()) {
    case JsonKind::Null:
        out.push_back(static_cast<char>(NUL));
        return true;
    case JsonKind::Bool:
        out.push_back(static_cast<char>(value.AsBool() ? BOOL_TRUE : BOOL_FALSE));
        return true;
    case JsonKind::Int:
        out.push_back(static_cast<char>(INT));
        // The cast keeps the bit pattern of a negative number: -1 is written as FF FF FF FF, and
        // the reader's cast back gives -1.
        PutU32(out, static_cast<std::uint32_t>(value.AsInt()));
        return true;
    case JsonKind::Long:
        out.push_back(static_cast<char>(LONG));
        PutU64(out, static_cast<std::uint64_t>(value.AsLong()));
        return true;
    case JsonKind::Float:
        out.push_back(static_cast<char>(FLOAT));
        // Copies the bits without converting the number, so negative zero and NaN come back as
        // they were.
        PutU32(out, std::bit_cast<std::uint32_t>(value.AsFloat()));
        return true;
    case JsonKind::Double:
        out.push_back(static_cast<char>(DOUBLE));
        PutU64(out, std::bit_cast<std::uint64_t>(value.AsDouble()));
        return true;
    case JsonKind::String:
        out.push_back(static_cast<char>(STRING));
        PutText(out, value.AsString());
        return true;
    case JsonKind::List:
        out.push_back(static_cast<char>(LIST));
        // The count goes ahead of the items because no end mark follows them.
        PutU32(out, static_cast<std::uint32_t>(value.AsList()->Size()));
        for (const JsonValue& item : *value.AsList()) {
            if (!Write(out, item)) {
                return false;
            }
        }
        return true;
    case JsonKind::Table:
        out.push_back(static_cast<char>(TABLE));
        PutU32(out, static_cast<std::uint32_t>(value.AsTable()->Size()));
        for (const auto& [key, item] : *value.AsTable()) {
            PutText(out, key);
            if (!Write(out, item)) {
                return false;
            }
        }
        return true;
    // One value of a kind with no byte form makes the whole tree fail; nothing is left out
    // silently.
    default:
        return false;
    }
}

// A cursor over bytes it doesn't own, so they must outlive it. Each read checks what is left
// before it moves, which keeps m_pos within the view and the subtraction in Left from wrapping.
// After a failed read the position may lie in the middle of a value, so the reader is of no
// further use.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    bool U8(std::uint8_t& v) {
        if (m_pos + 1 > m_bytes.size()) {
            return false;
        }
        v = static_cast<std::uint8_t>(m_bytes[m_pos++]);
        return true;
    }
    bool U32(std::uint32_t& v) { return Little(v); }
    bool U64(std::uint64_t& v) { return Little(v); }
    bool Text(std::string& out) {
        std::uint32_t size = 0;
        // U32 has already moved past the prefix when the size is compared. Comparing with the
        // remainder avoids a sum of position and size that could overflow.
        if (!U32(size) || size > m_bytes.size() - m_pos) {
            return false;
        }
        out.assign(m_bytes.substr(m_pos, size));
        m_pos += size;
        return true;
    }
    std::size_t Left() const { return m_bytes.size() - m_pos; }
    bool Skip(std::size_t n) {
        if (n > Left()) {
            return false;
        }
        m_pos += n;
        return true;
    }

    bool Value(JsonValue& out, int depth) {
        // The root has depth 0, so depth 256 is still read and 257 is refused. This bounds the
        // recursion, and with it the stack, for deeply nested input.
        if (depth > CacheSnapshotCodec::MAX_DEPTH) {
            return false;
        }
        std::uint8_t tag = 0;
        if (!U8(tag)) {
            return false;
        }
        switch (tag) {
        case NUL:
            out = JsonValue();
            return true;
        case BOOL_FALSE:
        case BOOL_TRUE:
            out = JsonValue(tag == BOOL_TRUE);
            return true;
        case INT: {
            std::uint32_t v = 0;
            if (!U32(v)) {
                return false;
            }
            out = JsonValue(static_cast<std::int32_t>(v));
            return true;
        }
        case LONG: {
            std::uint64_t v = 0;
            if (!U64(v)) {
                return false;
            }
            out = JsonValue(static_cast<std::int64_t>(v));
            return true;
        }
        case FLOAT: {
            std::uint32_t v = 0;
            if (!U32(v)) {
                return false;
            }
            out = JsonValue(std::bit_cast<float>(v));
            return true;
        }
        case DOUBLE: {
            std::uint64_t v = 0;
            if (!U64(v)) {
                return false;
            }
            out = JsonValue(std::bit_cast<double>(v));
            return true;
        }
        case STRING: {
            std::string text;
            if (!Text(text)) {
                return false;
            }
            out = JsonValue(std::move(text));
            return true;
        }
        case LIST: {
            std::uint32_t count = 0;
            // Every item takes at least one byte, so a count beyond what is left is a broken file.
            if (!U32(count) || count > Left()) {
                return false;
            }
            JsonList list;
            for (std::uint32_t i = 0; i < count; ++i) {
                JsonValue item;
                if (!Value(item, depth + 1)) {
                    return false;
                }
                list.Push(std::move(item));
            }
            out = JsonValue(std::move(list));
            return true;
        }
        case TABLE: {
            std::uint32_t count = 0;
            // A loose bound, since an entry takes at least five bytes: four for the key's length
            // and one for the tag. Text and Value catch a count that passes here but is still too
            // large.
            if (!U32(count) || count > Left()) {
                return false;
            }
            JsonTable table;
            for (std::uint32_t i = 0; i < count; ++i) {
                std::string key;
                JsonValue item;
                if (!Text(key) || !Value(item, depth + 1)) {
                    return false;
                }
                table.Set(std::move(key), std::move(item));
            }
            out = JsonValue(std::move(table));
            return true;
        }
        default:
            return false;
        }
    }

private:
    // Little-endian, as the writer puts it.
    template <typename T>
    bool Little(T& v) {
        if (m_pos + sizeof(T) > m_bytes.size()) {
            return false;
        }
        // The bytes are or-ed in, so whatever the caller had in v must be cleared first.
        v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            // The byte is made unsigned first, because a negative char would fill the upper bits
            // with ones. It is widened to T before the shift, so that a shift of up to 56 fits in
            // 64 bits.
            v |= static_cast<T>(static_cast<std::uint8_t>(m_bytes[m_pos++])) << (8 * i);
        }
        return true;
    }

    std::string_view m_bytes;
    std::size_t m_pos = 0;
};

} // namespace

std::optional<std::string> CacheSnapshotCodec::Encode(const JsonValue& value) {
    // The array has a fifth element, the terminating zero, which isn't written.
    std::string out(MAGIC, 4);
    if (!Write(out, value)) {
        return std::nullopt;
    }
    return out;
}

std::optional<JsonValue> CacheSnapshotCodec::Decode(std::string_view bytes) {
    if (bytes.size() < 4 || bytes.substr(0, 4) != std::string_view(MAGIC, 4)) {
        return std::nullopt;
    }
    Reader reader(bytes.substr(4));
    JsonValue value;
    // Leftover bytes are an error too: the magic followed by 00 is a null value, but with a second
    // 00 it is refused.
    if (!reader.Value(value, 0) || reader.Left() != 0) {
        return std::nullopt;
    }
    return value;
}

} // namespace Tarvo
