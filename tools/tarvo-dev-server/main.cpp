// The loopback back end as a program, so a person can play against a back end on this machine:
//   tarvo-dev-server --port 8743 --data ~/tarvo-dev
//   DORIX_TARVO_URL_LIVE=http://127.0.0.1:8743/ dorix
// Players are kept in SQLite under the data folder; the settings and level documents are the ones
// the game ships in its baked cache.

#include "backend/JSON.h"
#include "engine/Resources.h"
#include "tests/support/loopback/LoopbackBackend.h"
#include "tests/support/loopback/SkinCatalogue.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Returns the exit code, so main can print the help and leave in one statement. Bad arguments give
// 2, while failures at start-up give 1.
int Usage() {
    std::fprintf(stderr, "usage: tarvo-dev-server --port P --data DIR\n");
    return 2;
}

// Sorts the cached objects by id and type into the document sets the back end serves. Without a
// cache, or without its object table, it reports that and returns, and the server still runs for
// players.
void ServeBakedDocuments(TestSupport::LoopbackBackend& backend) {
    const std::optional<std::string> text = Engine::Resources::LoadText("Configs/tarvo_cache");
    const JsonValue cache = text ? JSON::JsonDecode(*text) : JsonValue();
    const JsonTable* objects = cache.Get("cached_objects").AsTable();
    if (objects == nullptr) {
        std::fprintf(stderr, "tarvo-dev-server: no baked cache found; serving players only\n");
        return;
    }
    JsonTable levels, levelOrder, templates, templateOrder;
    JsonList levelIds, templateIds;
    for (const auto& [id, document] : *objects) {
        const std::string& type = document.Get("object_type").AsString();
        // The settings object is recognised by its id before types are looked at. It is served as
        // a helper object beside empty hits and an empty order, unlike the levels, which are hits
        // themselves.
        if (id == "settings") {
            JsonTable settings = *document.AsTable();
            backend.SetDocuments("games-settings",
                                 JsonTable{{"hits", JsonTable()},
                                           {"order", JsonList()},
                                           {"helper_objects", JsonTable{{"settings", settings}}}});
        } else if (type == "dorix_level") {
            // Each document is stored under its id and the id is also pushed to a list, which
            // records the order in which the cache was walked. Objects of other types are passed
            // over.
            levels.Set(id, document);
            levelIds.Push(id);
        } else if (type == "dorix_level_block_template") {
            templates.Set(id, document);
            templateIds.Push(id);
        }
    }
    backend.SetDocuments("dorix/levels-new", JsonTable{{"hits", levels}, {"order", levelIds}});
    backend.SetDocuments("dorix/level-templates", JsonTable{{"hits", templates}, {"order", templateIds}});
}

} // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::filesystem::path data;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option counts only if a value follows it, and ++i consumes that value. A trailing
        // --port therefore falls through to the usage text, and when an option is repeated the
        // last value wins.
        if (arg == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (arg == "--data" && i + 1 < argc) {
            data = argv[++i];
        } else {
            return Usage();
        }
    }
    // Text that is not a number makes atoi return 0, so "--port abc" is turned away here together
    // with a missing port.
    if (port <= 0 || port > 65535 || data.empty()) {
        return Usage();
    }
    std::error_code error;
    // The error_code form reports failure without throwing, and a folder that already exists is
    // not an error.
    std::filesystem::create_directories(data, error);
    if (error) {
        std::fprintf(stderr, "tarvo-dev-server: cannot use %s\n", data.c_str());
        return 1;
    }
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before the server's threads start, so only sigwait below takes them.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    TestSupport::LoopbackBackend backend(data / "players.sqlite");
    // The clock is read on each call, in milliseconds since the Unix epoch, so server time keeps
    // moving with the machine's.
    backend.SetServerTime([] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    });
    // Documents and skins are loaded before Start, so they are in place when the first request
    // arrives. A missing skin catalogue only prints a notice.
    ServeBakedDocuments(backend);
    if (!TestSupport::ServeSkinCatalogue(backend)) {
        std::fprintf(stderr, "tarvo-dev-server: no skin catalogue found; the collection stays empty\n");
    }
    // Success means getting exactly the requested port, since the game is pointed at that address;
    // any other result ends the program.
    if (backend.Start(port) != port) {
        std::fprintf(stderr, "tarvo-dev-server: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("tarvo-dev-server: http://127.0.0.1:%d/ (players in %s)\n", port,
                (data / "players.sqlite").c_str());
    // Output to a pipe or file is buffered, so without the flush the address could stay unseen
    // while sigwait blocks.
    std::fflush(stdout);
    int received = 0;
    // The main thread sleeps here until SIGINT or SIGTERM arrives; both lead to the same orderly
    // Stop and exit code 0.
    sigwait(&signals, &received);
    backend.Stop();
    return 0;
}
