/*
 * Converts JSON values into the fields of server records and back, with the conversion picked at
 * compile time from the field's C++ type. Container specialisations hand each element or entry to
 * the specialisation of its own type, so an optional vector of shared records is worked through by
 * recursion. Bools and numbers go through ServerValueCast and stay as they were when it refuses;
 * lists and nested tables come through ServerValueShape, which turns a wrong kind into an empty
 * one. BuildNestedMaps follows the same recursion down to the record types, which build their key
 * maps.
 */
#pragma once

#include "backend/JsonValue.h"
#include "backend/ServerValueCast.h"
#include "backend/ServerValueShape.h"

#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvo {

class ServerObjectBase;

// Matches these exact types and no others, so a double or unsigned field is not silently converted
// by the specialisation below.
template <typename T>
concept ServerPlainValue = std::same_as<T, bool> || std::same_as<T, std::int32_t> ||
    std::same_as<T, std::int64_t> || std::same_as<T, float>;

// How one kind of field is filled and exported, by its C++ type. Fields use Fill and ExportField;
// array elements FillElement and Export; dictionary values FillEntry and Export. A kind the model does
// not know has no specialisation, so a record that maps it does not compile.
template <typename T>
struct ServerValue;

template <ServerPlainValue P>
struct ServerValue<P> {
    // The cast's answer is not looked at: a null or a string sent for an int32 field simply keeps
    // the field's earlier value.
    static void Fill(P& field, std::string_view, const JsonValue& value, bool) {
        ServerValueCast::TryToCast(value, field);
    }
    // MakeArray passes a value-initialised element, so one that cannot be cast stays zero or false
    // but keeps its place: for int32, [1, "x", 3] becomes 1, 0, 3.
    static void FillElement(P& element, const JsonValue& value, bool) {
        ServerValueCast::TryToCast(value, element);
    }
    static void FillEntry(std::map<std::string, P>& dictionary, const std::string& key,
                          const JsonValue& entry) {
        // Cast into a local first, so a refused entry adds no key and an existing one keeps its
        // value. Writing straight to dictionary[key] would leave a zero behind.
        P converted{};
        if (!entry.IsNull() && ServerValueCast::TryToCast(entry, converted)) {
            dictionary.insert_or_assign(key, converted);
        }
    }
    static JsonValue ExportField(const P& field, bool) { return JsonValue(field); }
    static JsonValue Export(const P& element, bool) { return JsonValue(element); }
    static void BuildNestedMaps() {}
};

// Elements of string arrays and values of string dictionaries; a field of text is a ServerString.
template <>
struct ServerValue<std::string> {
    // As with numbers, an element that is not a string stays an empty string, so later elements
    // keep their indices.
    static void FillElement(std::string& element, const JsonValue& value, bool) {
        ServerValueCast::TryToCast(value, element);
    }
    static void FillEntry(std::map<std::string, std::string>& dictionary, const std::string& key,
                          const JsonValue& entry) {
        // Entries of another kind, null included, are skipped, and a value already stored under
        // the key survives.
        if (entry.IsString()) {
            dictionary.insert_or_assign(key, entry.AsString());
        }
    }
    static JsonValue Export(const std::string& element, bool) { return JsonValue(element); }
    static void BuildNestedMaps() {}
};

template <>
struct ServerValue<std::optional<std::string>> {
    static void Fill(std::optional<std::string>& field, std::string_view, const JsonValue& value, bool) {
        // Null does not clear the field; only another string changes it.
        if (value.IsString()) {
            field = value.AsString();
        }
    }
    static JsonValue ExportField(const std::optional<std::string>& field, bool) {
        // An unset field goes out as null, so it stays distinct from one that holds an empty
        // string.
        return field ? JsonValue(*field) : JsonValue();
    }
    static void BuildNestedMaps() {}
};

// A table field holds the JSON object itself, unparsed.
template <>
struct ServerValue<std::optional<JsonTable>> {
    static void Fill(std::optional<JsonTable>& field, std::string_view, const JsonValue& value, bool) {
        if (const JsonTable* table = value.AsTable()) {
            // The new table replaces the old one whole; keys of the two are not merged as they are
            // for a dictionary field.
            field = *table;
        }
    }
    static JsonValue ExportField(const std::optional<JsonTable>& field, bool) {
        return field ? JsonValue(*field) : JsonValue();
    }
    static void BuildNestedMaps() {}
};

// Nested records are always filled at once.
template <typename R>
struct ServerValue<std::shared_ptr<R>> {
    static void Fill(std::shared_ptr<R>& field, std::string_view serverKey, const JsonValue& value, bool) {
        // An existing record is parsed into rather than replaced, so other holders of the pointer
        // see the new values. A value that is no table still creates the record when there was
        // none.
        if (!field) {
            field = std::make_shared<R>();
        }
        field->ParseResponse(ServerValueShape::TableOf(value, serverKey), true);
    }
    // An element that is no table becomes a record with its defaults, so readers never meet a hole.
    static void FillElement(std::shared_ptr<R>& element, const JsonValue& value, bool) {
        element = std::make_shared<R>();
        element->ParseResponse(ServerValueShape::TableOf(value, {}), true);
    }
    static void FillEntry(std::map<std::string, std::shared_ptr<R>>& dictionary, const std::string& key,
                          const JsonValue& entry) {
        // The lookup inserts a null pointer for a new key, which the next step fills at once, so
        // no null is left in the dictionary. A record already under the key is reused and parsed
        // into.
        std::shared_ptr<R>& record = dictionary[key];
        if (!record) {
            record = std::make_shared<R>();
        }
        record->ParseResponse(ServerValueShape::TableOf(entry, key), true);
    }
    static JsonValue ExportField(const std::shared_ptr<R>& field, bool onlyUploadableFields) {
        // A missing record field goes out as an empty table, whereas Export below gives null for a
        // missing element.
        return field ? JsonValue(field->GenerateHashTable(onlyUploadableFields)) : JsonValue(JsonTable());
    }
    static JsonValue Export(const std::shared_ptr<R>& element, bool onlyUploadableFields) {
        return element ? JsonValue(element->GenerateHashTable(onlyUploadableFields)) : JsonValue();
    }
    // Ends the recursion at a record type, which builds its own key map. The template keyword is
    // needed because R is a dependent type; without it the angle bracket would be read as a
    // comparison.
    static void BuildNestedMaps() { R::template BuildKeyMap<R>(); }
};

// A fixed-size array; an empty JSON list leaves it as it was unless empty arrays are asked for.
template <typename E>
struct ServerValue<std::optional<std::vector<E>>> {
    static void Fill(std::optional<std::vector<E>>& field, std::string_view serverKey, const JsonValue& value,
                     bool initEmptyArrays) {
        // A value that is no list also arrives here as an empty list, so it keeps the old array
        // or, with initEmptyArrays, gives an empty one.
        const JsonList& list = ServerValueShape::ListOf(value, serverKey);
        if (list.Empty() && !initEmptyArrays) {
            return;
        }
        // The array is replaced whole: a list of two put over an array of five leaves two
        // elements.
        field = MakeArray(list, initEmptyArrays);
    }
    // Arrays of arrays: an empty inner list leaves a hole unless empty arrays are asked for.
    static void FillElement(std::optional<std::vector<E>>& element, const JsonValue& value,
                            bool initEmptyArrays) {
        Fill(element, {}, value, initEmptyArrays);
    }
    static JsonValue ExportField(const std::optional<std::vector<E>>& field, bool onlyUploadableFields) {
        return Export(field, onlyUploadableFields);
    }
    static JsonValue Export(const std::optional<std::vector<E>>& array, bool onlyUploadableFields) {
        // A hole goes out as null and an empty array as an empty list, so the two stay distinct.
        // ExportField shares this, so a missing array field is null where a missing dictionary
        // field is an empty table.
        if (!array) {
            return JsonValue();
        }
        return ServerValue<std::vector<E>>::Export(*array, onlyUploadableFields);
    }
    static void BuildNestedMaps() { ServerValue<E>::BuildNestedMaps(); }

    static std::vector<E> MakeArray(const JsonList& list, bool initEmptyArrays) {
        // Sized up front so that element i always belongs to list[i], even when that entry could
        // not be converted.
        std::vector<E> array(list.Size());
        for (std::size_t i = 0; i < list.Size(); ++i) {
            // Through a local, since an array of bools hands out proxies.
            E element{};
            ServerValue<E>::FillElement(element, list[i], initEmptyArrays);
            array[i] = std::move(element);
        }
        return array;
    }
};

// Arrays held as dictionary values.
template <typename E>
struct ServerValue<std::vector<E>> {
    static void FillEntry(std::map<std::string, std::vector<E>>& dictionary, const std::string& key,
                          const JsonValue& entry) {
        // The key is stored even when the entry is empty or no list, and it replaces any earlier
        // array. Passing true also gives inner arrays an empty array instead of a hole.
        dictionary.insert_or_assign(key, ServerValue<std::optional<std::vector<E>>>::MakeArray(
                                             ServerValueShape::ListOf(entry, key), true));
    }
    static JsonValue Export(const std::vector<E>& array, bool onlyUploadableFields) {
        JsonList list;
        list.Reserve(array.size());
        // The forwarding reference binds to the temporaries that a const vector of bools yields as
        // well as to real elements.
        for (auto&& element : array) {
            list.Push(ServerValue<E>::Export(element, onlyUploadableFields));
        }
        return JsonValue(std::move(list));
    }
    static void BuildNestedMaps() { ServerValue<E>::BuildNestedMaps(); }
};

// Dictionaries held as dictionary values.
template <typename V>
struct ServerValue<std::map<std::string, V>> {
    static void FillEntry(std::map<std::string, std::map<std::string, V>>& dictionary, const std::string& key,
                          const JsonValue& entry) {
        // The lookup creates the inner dictionary, so an entry that is no table still leaves an
        // empty one under a new key.
        Fill(dictionary[key], ServerValueShape::TableOf(entry, key));
    }
    // Merges instead of replacing: with a=1 and b=2 held as int32, an incoming b=5 leaves a=1 and
    // b=5. Keys missing from the table are not removed.
    static void Fill(std::map<std::string, V>& dictionary, const JsonTable& table) {
        for (const auto& [entryKey, entry] : table) {
            ServerValue<V>::FillEntry(dictionary, entryKey, entry);
        }
    }
    static JsonValue Export(const std::map<std::string, V>& dictionary, bool onlyUploadableFields) {
        JsonTable table;
        table.Reserve(dictionary.size());
        for (const auto& [key, value] : dictionary) {
            table.Set(key, ServerValue<V>::Export(value, onlyUploadableFields));
        }
        return JsonValue(std::move(table));
    }
    static void BuildNestedMaps() { ServerValue<V>::BuildNestedMaps(); }
};

template <typename V>
struct ServerValue<std::optional<std::map<std::string, V>>> {
    static void Fill(std::optional<std::map<std::string, V>>& field, std::string_view serverKey,
                     const JsonValue& value, bool) {
        // Created before the value is looked at, so the field is set after any fill, even one from
        // a value of the wrong kind.
        if (!field) {
            field.emplace();
        }
        ServerValue<std::map<std::string, V>>::Fill(*field, ServerValueShape::TableOf(value, serverKey));
    }
    // A missing dictionary exports as an empty table.
    static JsonValue ExportField(const std::optional<std::map<std::string, V>>& field,
                                 bool onlyUploadableFields) {
        return field ? ServerValue<std::map<std::string, V>>::Export(*field, onlyUploadableFields)
                     : JsonValue(JsonTable());
    }
    static void BuildNestedMaps() { ServerValue<V>::BuildNestedMaps(); }
};

} // namespace Tarvo
