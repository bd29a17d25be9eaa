/*
 * Shares pictures and links and checks the three results: a PNG file in the pictures folder, the
 * link on the clipboard, and an answer sent as a message to a named game object. The saving and
 * copying are done inside the call, while the answer needs a frame of the world. The fixture
 * points the pictures folder at a temporary directory and catches clipboard text in a list; the
 * window test uses a real window and the real clipboard instead.
 */
#include "platform/Sharing.h"
#include "engine/Application.h"
#include "engine/Behaviour.h"
#include "engine/Clipboard.h"
#include "engine/GameObject.h"
#include "engine/Messages.h"
#include "engine/TestWorld.h"
#include "engine/render/ImageFile.h"
#include "engine/storage/AtomicFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

class SharingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The environment belongs to the whole process, so TearDown takes the variable back before
        // the directory behind it is removed.
        setenv("XDG_PICTURES_DIR", m_dir.Str().c_str(), 1);
        Platform::Sharing::Reset();
        // Returning true reports the copy as done. The writer holds a pointer to the fixture, so
        // TearDown must unset it.
        Engine::Clipboard::SetWriter([this](const std::string& text) {
            m_clipboard.push_back(text);
            return true;
        });
    }
    void TearDown() override {
        Engine::Clipboard::SetWriter(nullptr);
        Platform::Sharing::Reset();
        Engine::Messages::Clear();
        unsetenv("XDG_PICTURES_DIR");
    }

    TestSupport::TempDir m_dir;
    std::vector<std::string> m_clipboard;
};

struct Sink : Engine::Behaviour {
    std::vector<std::string> answers;
};

Sink* Listen(const std::string& object) {
    auto* sink = Engine::GameObject::Create(object)->AddComponent<Sink>();
    // The name given to the object is the address the answer goes to, so it must match the one
    // passed to the share call. The handler keeps a bare pointer to the sink; TearDown clears it.
    Engine::Messages::Register(sink, Platform::Sharing::CALLBACK_METHOD,
                               [sink](const std::string& json) { sink->answers.push_back(json); });
    return sink;
}

TEST_F(SharingTest, APictureIsSavedAsPngAndTheLinkCopiedAnsweredLater) {
    Engine::TestWorld world;
    // Without this switch and without a window, a share only answers and saves nothing, as
    // WithoutAWindowItOnlyAnswers shows.
    Platform::Sharing::SetSavesWithoutWindow(true);
    Sink* sink = Listen("NativeDelegate_123456");
    Engine::PixelBuffer picture(6, 4, Engine::Colors::WHITE);
    // One odd pixel off the centre, so a picture saved mirrored or upside down would not compare
    // equal.
    picture.Set(1, 2, Engine::Color{200, 10, 30, 255});

    Platform::Sharing::PostImage("NativeDelegate_123456", "https://example.org/dorix", picture);
    EXPECT_TRUE(sink->answers.empty()) << "answered inside the call";
    world.RunFrames(1);

    ASSERT_EQ(sink->answers.size(), 1u);
    EXPECT_NE(sink->answers[0].find("\"saved\""), std::string::npos);
    const auto saved = Platform::Sharing::LastSavedPicture();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->parent_path(), m_dir.Path() / "Dorix");
    EXPECT_EQ(saved->extension(), ".png");
    const auto loaded = Engine::ImageFile::Load(saved->string());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, picture);
    EXPECT_EQ(m_clipboard, std::vector<std::string>{"https://example.org/dorix"});

    // A second share in the same second keeps the first picture.
    Platform::Sharing::PostImage("NativeDelegate_123456", "https://example.org/dorix", picture);
    // No frame has run since the second share, so the file must be written inside the call.
    EXPECT_NE(*Platform::Sharing::LastSavedPicture(), *saved);
    EXPECT_TRUE(std::filesystem::exists(*saved));
}

TEST_F(SharingTest, WithoutAWindowItOnlyAnswers) {
    Engine::TestWorld world;
    Sink* sink = Listen("NativeDelegate_222222");
    Platform::Sharing::PostImage("NativeDelegate_222222", "https://example.org", Engine::PixelBuffer(2, 2));
    Platform::Sharing::PostURL("NativeDelegate_222222", "https://example.org");
    // One frame delivers both answers, so neither share replaces the other's.
    world.RunFrames(1);
    EXPECT_EQ(sink->answers.size(), 2u);
    EXPECT_FALSE(Platform::Sharing::LastSavedPicture());
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "Dorix"));
    EXPECT_TRUE(m_clipboard.empty());
}

} // namespace

namespace {

// In a real window (on a display of the test's own) the picture is a PNG file that reads back
// and the link is on the desktop's clipboard.
TEST(SharingWindowTest, InAWindowThePictureIsSavedAndTheLinkGoesOnTheClipboard) {
    TestSupport::VirtualDisplay display(400, 700);
    if (!display.Problem().empty()) {
        // A machine that cannot provide the display skips the test and does not fail it.
        GTEST_SKIP() << display.Problem();
    }
    TestSupport::TempDir pictures;
    setenv("XDG_PICTURES_DIR", pictures.Str().c_str(), 1);
    Engine::TestWorld world;
    Platform::Sharing::Reset();
    ASSERT_TRUE(Engine::Application::OpenWindow(Engine::Application::Options{}));
    Engine::PixelBuffer picture(40, 30, Engine::Color{30, 60, 200, 255});
    Platform::Sharing::PostImage("NativeDelegate_333333", "https://dorix.game/get", picture);
    const auto saved = Platform::Sharing::LastSavedPicture();
    ASSERT_TRUE(saved);
    const std::optional<std::string> bytes = Engine::AtomicFile::ReadFile(*saved);
    ASSERT_TRUE(bytes);
    // Checks the PNG signature in the raw bytes, because reading the file back with the engine's
    // own loader would not prove the format to other programs.
    EXPECT_TRUE(bytes->starts_with(std::string("\x89PNG\r\n\x1a\n", 8)));
    EXPECT_EQ(*Engine::ImageFile::Load(saved->string()), picture);
    // Read before Shutdown, while the window that put the text there is still open.
    EXPECT_EQ(Engine::Clipboard::GetText(), "https://dorix.game/get");
    Engine::Application::Shutdown();
    Platform::Sharing::Reset();
    unsetenv("XDG_PICTURES_DIR");
}

} // namespace
