#pragma once

#include "backend/ServerObjectBase.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Tarvo {

// A top-level document: anything the back end stores under an object id.
class ServerObjectDocument : public ServerObjectBase {
public:
    static constexpr const char* OBJECT_ID = "object_id";
    static constexpr const char* OBJECT_TYPE = "object_type";
    static constexpr const char* DELETED_ON = "deleted_on";
    static constexpr const char* CREATED_ON = "created_on";
    static constexpr const char* UPDATED_ON = "updated_on";

    ServerString objectID;
    ServerString objectType;
    // Milliseconds since the Unix epoch.
    std::int64_t deletedOn = 0;
    std::int64_t createdOn = 0;
    std::int64_t updatedOn = 0;
    // Made locally by Initialise rather than sent by the back end.
    bool isTempObject = false;

    // Replaces the cached copy only when strictly later.
    bool IsNewer(const ServerObjectBase* cached) const override;
    void Initialise(const std::string& id) override;
    // Fills the five document keys only.
    void ParseResponePartial(const JsonTable& table, bool initEmptyArrays = false) override;
    std::optional<std::string> GetObjectID() const override;
    virtual bool DisableOverwriteCache() const;

protected:
    void AddMappings() override;
};

} // namespace Tarvo
