#pragma once

#include "backend/JsonTable.h"
#include "engine/RoutineHandle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tarvo {

class Request;
class ResponseObjectHandler;
class ServerObjectBase;

enum class QueueStatus { NEW_REQUEST = 0, IN_PROGRESS, CANCELED, TIMEOUT, ERROR, REPEAT, FINISHED, REFRESH };

// The argument of every failure callback: "code", "status" and, when the answer reported the error,
// "resources".
using ErrorTable = JsonTable;
using ErrorCallback = std::function<void(const ErrorTable&)>;
using HandlerCallback = std::function<void(const std::shared_ptr<ResponseObjectHandler>&)>;

struct ProgressDetail {
    std::string status;
    float completion = 0.f;
    JsonTable partialData;
};

// One caller of a queued request.
struct QueueCallbacks {
    std::function<void(const ProgressDetail&)> progress;
    HandlerCallback finished;
    ErrorCallback error;
    HandlerCallback cache;
    // The request group; none for a caller without an owner.
    std::optional<std::string> group;
};

// What the client keeps for one distinct request while it is queued.
class QueueItem {
public:
    QueueItem();

    std::int64_t creationTimeStamp = 0;
    QueueStatus status = QueueStatus::NEW_REQUEST;
    // The URI prefix, then the full URL of the last send.
    std::string uri;
    std::shared_ptr<Request> request;
    std::shared_ptr<ServerObjectBase> dependantObject;
    float responseTimeout = -1.f;
    std::int64_t cacheTimeout = 0;
    bool sessionAvailable = false;
    int timeoutRetryCount = 0;
    bool showPopupForErrors = false;
    std::vector<QueueCallbacks> callbacks;
    std::string cacheKey;
    JsonTable options;
    bool ditchRequestIfCanceled = false;
    int numRetries = 0;
    Engine::RoutineHandle timeoutRoutine;
    // Counts sends, so an answer to an earlier send of this item is told from the current one.
    std::uint64_t sendNumber = 0;
    // The player the last send was signed as.
    std::string signedFor;

    // Not one of FINISHED, ERROR, CANCELED, TIMEOUT.
    bool IsActive() const;
};

} // namespace Tarvo
