#pragma once

#include "backend/JsonValue.h"
#include "backend/ServerObjectField.h"
#include "backend/ServerObjectMappings.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace Tarvo {

class QueueItem;
template <typename T>
struct ServerValue;

// Field kinds of records. Reference kinds are nullable: empty means the back end never sent the key.
using ServerString = std::optional<std::string>;
using ServerTable = std::optional<JsonTable>;
template <typename T>
using ServerArray = std::optional<std::vector<T>>;
template <typename V>
using ServerDictionary = std::optional<std::map<std::string, V>>;
template <typename R>
using ServerRecord = std::shared_ptr<R>;

// Base of every record the back end sends or receives as a JSON object. A record type lists its keys
// once, in AddMappings, as a table of (JSON key, member, uploadable); filling from a table and export
// back to one are driven by that table alone.
class ServerObjectBase {
public:
    // One row of a record type's key table.
    struct Mapping {
        template <typename R, typename F>
        Mapping(const char* serverKey, F R::*member, bool uploadable = false);

        const char* m_serverKey;
        std::shared_ptr<const ServerObjectField> m_field;
        bool m_uploadable;
        // Builds the key maps of the record types the field holds, so they exist before any answer.
        void (*m_buildNestedMaps)();
        // The record type declaring the member, checked against the record the row is added to.
        bool (*m_declaredOn)(const ServerObjectBase&);
    };

    ServerObjectBase() = default;
    ServerObjectBase(const ServerObjectBase&) = delete;
    ServerObjectBase& operator=(const ServerObjectBase&) = delete;
    virtual ~ServerObjectBase() = default;

    // Whether this record, fresh from the back end, replaces the cached copy.
    virtual bool IsNewer(const ServerObjectBase* cached) const;
    virtual void Initialise(const std::string& objectID);
    // The lazy part of a parse.
    virtual void ParseResponePartial(const JsonTable& table, bool initEmptyArrays = false);
    virtual std::optional<std::string> GetObjectID() const;
    // Fills the record; no record type has dependencies.
    virtual std::optional<std::vector<std::string>> GetCacheDependecies();

    // Keeps the table; with populateNow fills every mapped field, else only the lazy part.
    void ParseResponse(std::shared_ptr<const JsonTable> responseData, bool populateNow);
    void ParseResponse(JsonTable responseData, bool populateNow);
    // Fills every mapped field from the kept table once.
    void Populate();
    // Fills the fields of every key of the record's map that the table holds (and not as null).
    void ParseResponseInternal(const JsonTable& table, bool initEmptyArrays = false);
    JsonTable GenerateHashTable(bool onlyUploadableFields = true);
    void Clone(ServerObjectBase& other);

    void SetWriteToDisk(bool writeToDisk = true) { m_writeToDisk = writeToDisk; }
    bool ShouldWriteToDisk() const { return m_writeToDisk; }
    const std::shared_ptr<QueueItem>& QueueItemDependancy() const { return m_dependantQueueItem; }
    void SetQueueItemDependancy(std::shared_ptr<QueueItem> item) { m_dependantQueueItem = std::move(item); }
    bool IsPopulated() const { return m_populated; }
    const std::shared_ptr<const JsonTable>& GetResponseData() const { return m_responseData; }
    void Print(const std::string& message, int system) const;

    // The key map of this record's concrete type, built on first use.
    const ServerObjectMappings::KeyMap& GetKeyMap();
    // Builds the key map of R (and of the record types it holds) unless it exists.
    template <typename R>
    static void BuildKeyMap();

    static void SetAllMappingsShouldNowBeCreated(bool created) { s_debugMappingShouldHaveBeenSet = created; }

    static inline bool s_enableLogs = false;
    static inline bool s_debugMappingShouldHaveBeenSet = false;

protected:
    // Declares the record type's keys; a derived type adds its base's rows first.
    virtual void AddMappings() = 0;
    void AddMapping(std::initializer_list<Mapping> mappings);
    void AddMapping(const Mapping& mapping);

    std::shared_ptr<const JsonTable> m_responseData;
    std::shared_ptr<QueueItem> m_dependantQueueItem;
    bool m_populated = false;
    bool m_writeToDisk = false;

private:
    std::atomic<const ServerObjectMappings::KeyMap*> m_keyMap = nullptr;
};

} // namespace Tarvo

#include "backend/ServerObjectMember.h"

namespace Tarvo {

template <typename R, typename F>
ServerObjectBase::Mapping::Mapping(const char* serverKey, F R::*member, bool uploadable)
    : m_serverKey(serverKey), m_field(std::make_shared<const ServerObjectMember<R, F>>(member)),
      m_uploadable(uploadable), m_buildNestedMaps(&ServerValue<F>::BuildNestedMaps),
      m_declaredOn(
          [](const ServerObjectBase& record) { return dynamic_cast<const R*>(&record) != nullptr; }) {
    static_assert(std::is_base_of_v<ServerObjectBase, R>, "a mapped member belongs to a record type");
}

template <typename R>
void ServerObjectBase::BuildKeyMap() {
    if (ServerObjectMappings::GetKeyMap(typeid(R)) == nullptr) {
        R probe;
        probe.GetKeyMap();
    }
}

} // namespace Tarvo
