#pragma once

#include "backend/BaseServer.h"
#include "backend/CacheSearchCriteria.h"
#include "backend/JsonTable.h"
#include "backend/ResponseObjectHandler.h"

#include <memory>

// Colour palettes; only a palette manager creates it, and the game has none.
class PaletteServer : public Core::Utils::BaseServer {
public:
    static constexpr int CACHE_TIME_OUT = 5000;

    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual void GetPaletteSuccess(std::shared_ptr<Tarvo::ResponseObjectHandler> objHandler) = 0;
        virtual void GetPaletteFail(const JsonTable& error) = 0;
    };

    explicit PaletteServer(IDelegate* delegate);

    // Palettes of the searched record type, with their order.
    void GetPalettes(Tarvo::CacheSearchCriteria paletteObjectType);

private:
    IDelegate* m_delegate;
};
