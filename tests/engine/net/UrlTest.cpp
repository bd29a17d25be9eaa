/*
 * Checks that URL rules refuse look-alikes as well as plain mistakes. The Url tests call static
 * functions directly, so each verdict depends on the string alone. The UrlOpener test swaps in a
 * launcher that records links instead of opening them, then compares the whole record, so a
 * refused link that still reached the launcher would show.
 */
#include "engine/net/Url.h"
#include "engine/net/UrlOpener.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Engine::Net::Url;
using Engine::Net::UrlOpener;

TEST(UrlTest, OnlyHttpsOrLoopbackHttpCountsAsABackEnd) {
    struct Case {
        const char* url;
        bool allowed;
    };
    for (const Case& c : {
             // Port 743 shows that https isn't tied to its default port, and 99999 below exceeds
             // the 16-bit limit of 65535.
             Case{"https://live.tarvo.invalid:743/", true},
             Case{"HTTPS://Live.Example:743/", true},
             Case{"http://127.0.0.1:8080/", true},
             Case{"http://localhost/", true},
             Case{"http://[::1]:99/", true},
             Case{"http://example.com/", false},
             Case{"http://127.0.0.1.evil.example/", false},
             Case{"http://user@127.0.0.1/", false},
             Case{"ftp://127.0.0.1/", false},
             Case{"https:///nohost", false},
             Case{"https://host:99999/", false},
             Case{"https://ho st/", false},
             Case{"", false},
         }) {
        EXPECT_EQ(Url::IsSecureOrLoopback(c.url), c.allowed) << c.url;
    }
}

TEST(UrlTest, EncodeComponentKeepsUnreservedCharacters) {
    EXPECT_EQ(Url::EncodeComponent("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(Url::EncodeComponent("a/b?c d%"), "a%2Fb%3Fc%20d%25");
    // The two bytes are one UTF-8 letter, escaped byte by byte; a byte above 0x7F must not be
    // sign-extended when char is signed.
    EXPECT_EQ(Url::EncodeComponent("\xC3\xA9"), "%C3%A9");
}

TEST(UrlOpenerTest, OpensOnlyBoundedHttpsOrAllowedMailtoLinks) {
    std::vector<std::string> opened;
    UrlOpener::SetLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    LogCapture log;
    EXPECT_TRUE(UrlOpener::Open("https://store.example/app?id=1"));
    EXPECT_FALSE(UrlOpener::Open("http://store.example/"));
    EXPECT_FALSE(UrlOpener::Open("file:///etc/passwd"));
    EXPECT_FALSE(UrlOpener::Open("https://x.example/; rm -rf ~"));
    EXPECT_FALSE(UrlOpener::Open("--help"));
    // The 18-character prefix takes this link 18 past the limit.
    EXPECT_FALSE(UrlOpener::Open("https://x.example/" + std::string(UrlOpener::MAX_URL_LENGTH, 'a')));
    EXPECT_FALSE(UrlOpener::Open("mailto:help@example.com"));
    EXPECT_TRUE(UrlOpener::Open("mailto:help@example.com", true));
    // The launcher holds a reference to the local vector, so it must be removed before the test
    // returns.
    UrlOpener::SetLauncher(nullptr);
    EXPECT_EQ(opened,
              (std::vector<std::string>{"https://store.example/app?id=1", "mailto:help@example.com"}));
}
