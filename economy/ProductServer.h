#pragma once

#include "backend/BaseServer.h"
#include "backend/ResponseObjectHandler.h"

#include <memory>

namespace TarvoServer {

// The request facade of the product catalogue.
class ProductServer : public Core::Utils::BaseServer {
public:
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual void GetProductsSuccess(const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) = 0;
        virtual void GetProductsCacheSuccess(const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) = 0;
        virtual void GetProductsFail() = 0;
    };

    // With an owner the requests join its group and are cancelled with it.
    explicit ProductServer(IDelegate* delegate, Core::Utils::RequestBaseBehaviour* owner = nullptr);

    void GetProducts(int cacheTime);

private:
    IDelegate* m_delegate;
    // Answers reach the delegate only while this facade lives.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace TarvoServer
