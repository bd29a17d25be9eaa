#pragma once

#include "backend/BaseServer.h"
#include "backend/JsonTable.h"
#include "backend/ResponseObjectHandler.h"

#include <memory>

// The postcard manager's way to its postcards. Cached and fresh answers both reach the delegate's
// success; a failure is dropped.
class PostcardServer : public Core::Utils::BaseServer {
public:
    static constexpr int CACHE_TIME_OUT = 5000;

    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual void GetPostcardsSuccess(std::shared_ptr<Tarvo::ResponseObjectHandler> objHandler) = 0;
        virtual void GetPostcardsFail(const JsonTable& error) = 0;
    };

    explicit PostcardServer(IDelegate* delegate);

    void GetPostcards();

private:
    IDelegate* m_delegate;
};
