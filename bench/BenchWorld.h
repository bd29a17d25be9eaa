#pragma once

#include "core/SingletonRegistry.h"
#include "engine/Application.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Paths.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

// A benchmark's own data folder, fresh under the temporary folder, with both stores open in it and the
// engine and the game's singletons reset; on the way out the application is shut down, the stores are
// closed, everything is reset again and the folder goes.
class BenchWorld {
public:
    explicit BenchWorld(const std::string& name) {
        std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) != nullptr) {
            m_dir = pattern;
        }
        Engine::Application::ResetForTests();
        Core::Utils::SingletonRegistry::ResetAll();
        Engine::Paths::SetPersistentDataPath(m_dir);
        Engine::KeyValueStore::OpenCurrent(m_dir);
        Engine::CredentialStore::OpenCurrent(m_dir);
    }
    ~BenchWorld() {
        Engine::Application::Shutdown();
        Engine::KeyValueStore::CloseCurrent();
        Engine::CredentialStore::CloseCurrent();
        Engine::Application::ResetForTests();
        Core::Utils::SingletonRegistry::ResetAll();
        Engine::Paths::Reset();
        std::error_code error;
        std::filesystem::remove_all(m_dir, error);
    }
    BenchWorld(const BenchWorld&) = delete;
    BenchWorld& operator=(const BenchWorld&) = delete;

    const std::filesystem::path& Dir() const { return m_dir; }

private:
    std::filesystem::path m_dir;
};
