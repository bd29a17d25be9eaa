#pragma once

#include <string>

namespace Tarvo {

// Where the back end lives: the defaults in the settings file "Configs/tarvo_server", then the
// environment variables DORIX_TARVO_URL_LIVE and DORIX_TARVO_URL_TEST over them. A base URI must be
// https, or http to a loopback host; one that is not is refused with a log line and the default
// kept. The shipped defaults are hosts under ".invalid", which are never contacted.
struct ServerEndpoints {
    static constexpr const char* RESOURCE_PATH = "Configs/tarvo_server";
    static constexpr const char* ENV_LIVE = "DORIX_TARVO_URL_LIVE";
    static constexpr const char* ENV_TEST = "DORIX_TARVO_URL_TEST";
    static constexpr const char* FALLBACK_LIVE = "https://live.tarvo.invalid:743/";
    static constexpr const char* FALLBACK_TEST = "https://test.tarvo.invalid:743/";
    static constexpr const char* FALLBACK_STORE = "https://store.dorix.invalid/update";

    std::string live = FALLBACK_LIVE;
    std::string test = FALLBACK_TEST;
    std::string storeRedirect = FALLBACK_STORE;
    std::string s3Url;

    static ServerEndpoints Load();
    // The text with a trailing "/" when it is an acceptable base URI; empty otherwise.
    static std::string ValidBase(const std::string& text);
};

} // namespace Tarvo
