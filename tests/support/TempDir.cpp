/*
 * Makes a uniquely named folder on construction and deletes it with its contents on destruction.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace TestSupport {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dorix-test-XXXXXX").string();
    // mkdtemp rewrites the X's in place, so pattern then holds the real name.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_path = pattern;
}

TempDir::~TempDir() {
    // With ec, a failed removal is ignored, not thrown from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

} // namespace TestSupport
