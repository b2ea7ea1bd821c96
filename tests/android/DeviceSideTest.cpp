// The device's side of libmain.so (platform/android/AndroidMain.cpp) built for this machine
// with Debian's SDL and SDL's dummy video driver, software renderer and dummy audio, and an
// activity's life played through the native methods the Java activity calls: from this test's
// thread, which plays the UI thread, while SDL_main runs the frames on a thread of its own, as
// SDL's activity runs it. The JNI is a minimal one (MiniJni); DeviceSpy watches SDL.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <jni.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/Engine.hpp"
#include "engine/core/Letterbox.hpp"
#include "platform/android/AndroidGame.hpp"
#include "tests/android/DeviceSpy.hpp"
#include "tests/android/MiniJni.hpp"

#ifndef BW_ASSET_DIR
#define BW_ASSET_DIR "assets"
#endif

// the native methods, as NativeGameJni.cpp defines them
extern "C" {
jint JNI_OnLoad(JavaVM* vm, void*);
void JNI_OnUnload(JavaVM* vm, void*);
jlong Java_org_brackenwade_fishing_NativeGame_start(JNIEnv*, jclass, jint, jint, jstring, jstring, jstring);
void Java_org_brackenwade_fishing_NativeGame_stop(JNIEnv*, jclass, jlong);
void Java_org_brackenwade_fishing_NativeGame_pause(JNIEnv*, jclass);
void Java_org_brackenwade_fishing_NativeGame_resume(JNIEnv*, jclass);
void Java_org_brackenwade_fishing_NativeGame_keyReleased(JNIEnv*, jclass, jint);
void Java_org_brackenwade_fishing_NativeGame_touch(JNIEnv*, jclass, jint, jfloat, jfloat);
void Java_org_brackenwade_fishing_NativeGame_resize(JNIEnv*, jclass, jint, jint);
void Java_org_brackenwade_fishing_NativeGame_audioFocus(JNIEnv*, jclass, jboolean);
}

using namespace engine;

namespace {

// the dummy video driver's only display mode: a 4:3 screen, so the game shows letterboxed
constexpr int kViewW = 1024;
constexpr int kViewH = 768;
// generous: the same life runs under AddressSanitizer and valgrind
constexpr double kPatience = 60.0;

bool waitUntil(const std::function<bool()>& done, double seconds = kPatience) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// the screen that takes input now: "" during a transition or while input is off
std::string screen() {
    std::string name;
    androidGame().inspect([&] {
        Director* director = Director::getInstance();
        Scene* scene = director->getCurrentScene();
        if (!scene || director->isInTransition() || !director->getEventDispatcher().isEnabled()) return;
        for (Node* child : scene->getChildren()) {
            if (dynamic_cast<Layer*>(child)) {
                name = child->typeName();
                return;
            }
        }
    });
    return name;
}

double gameTime() {
    double t = -1;
    androidGame().inspect([&] { t = Director::getInstance()->getTotalTime(); });
    return t;
}

// a node's centre in view pixels, through the letterbox of the view
bool viewPoint(const std::string& node, float& x, float& y) {
    bool found = false;
    androidGame().inspect([&] {
        Scene* scene = Director::getInstance()->getCurrentScene();
        Node* n = scene ? scene->findByName(node) : nullptr;
        if (!n) return;
        const Rect box = n->getNodeToWorldTransform().applyToRect(
            Rect(0, 0, n->getContentSize().width, n->getContentSize().height));
        const Letterbox shown = Letterbox::fit(kViewW, kViewH);
        x = static_cast<float>(shown.x) + box.getMidX() * static_cast<float>(shown.width) / 1024.f;
        y = static_cast<float>(shown.y) + (768.f - box.getMidY()) * static_cast<float>(shown.height) / 768.f;
        found = true;
    });
    return found;
}

void pushEvent(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

/// SDL's thread: SDLActivity starts it once the surface exists, and it runs SDL_main.
class SdlThread {
public:
    void start() {
        m_done = false;
        m_thread = std::thread([this] {
            m_id = std::this_thread::get_id();
            SDL_SetMainReady();
            m_result = SDL_main(0, nullptr);
            m_done = true;
        });
        waitUntil([this] { return m_id != std::thread::id(); });
    }
    /// SDL's activity ends the loop with SDL_QUIT (sent again until the loop has seen it).
    int quit() {
        while (!waitUntil([this] { return m_done.load(); }, 0.1)) pushEvent(SDL_QUIT);
        m_thread.join();
        return m_result;
    }
    std::thread::id id() const { return m_id; }
    ~SdlThread() {
        if (m_thread.joinable()) quit();
    }

private:
    std::thread m_thread;
    std::thread::id m_id;
    std::atomic<bool> m_done{false};
    int m_result = -1;
};

int differingPixels(const spy::Frame& a, const spy::Frame& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i] ? 1 : 0;
    return n;
}

// the picture fills the 5:3 box, and the bars above and below it stay black
void expectLetterboxed(const spy::Frame& frame) {
    ASSERT_EQ(frame.width, kViewW);
    ASSERT_EQ(frame.height, kViewH);
    const Letterbox box = Letterbox::fit(kViewW, kViewH);
    ASSERT_GT(box.y, 0);
    int barPixels = 0, pictureBlack = 0;
    for (int y = 0; y < kViewH; ++y) {
        for (int x = 0; x < kViewW; x += 4) {
            const bool black = (frame.at(x, y) & 0xFFFFFFu) == 0;
            if (y < box.y || y >= box.y + box.height) {
                barPixels += black ? 0 : 1;
            } else {
                pictureBlack += black ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(barPixels, 0) << "pixels drawn on the bars";
    EXPECT_LT(pictureBlack, box.width * box.height / 4 / 10) << "the picture is mostly black";
}

class DeviceSide : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // a phone has no X display and no session bus: without these SDL's sound start-up asks
        // D-Bus, which under xvfb-run would launch a session bus (a child process, and memory
        // of libdbus's that valgrind counts as lost)
        unsetenv("DISPLAY");
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brackenwade-no-session-bus", 1);
    }
    void SetUp() override {
        ui = minijni::javaThreadEnv();
        ASSERT_EQ(JNI_OnLoad(minijni::vm(), nullptr), JNI_VERSION_1_6);
        char pattern[] = "/tmp/brackenwade-device-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        files = pattern;
    }
    void TearDown() override {
        JNI_OnUnload(minijni::vm(), nullptr);
        SDL_Quit();
        std::error_code ec;
        std::filesystem::remove_all(files, ec);
    }

    // onCreate: the game starts before SDL's thread draws
    jlong onCreate() {
        return Java_org_brackenwade_fishing_NativeGame_start(
            ui, nullptr, kViewW, kViewH, minijni::newString(files), minijni::newString(BW_ASSET_DIR),
            minijni::newString(""));
    }
    void onResume() {
        Java_org_brackenwade_fishing_NativeGame_resume(ui, nullptr);
        Java_org_brackenwade_fishing_NativeGame_audioFocus(ui, nullptr, JNI_TRUE);
    }
    void onPause() { Java_org_brackenwade_fishing_NativeGame_pause(ui, nullptr); }
    void tap(float x, float y) {
        Java_org_brackenwade_fishing_NativeGame_touch(ui, nullptr, 0, x, y);
        Java_org_brackenwade_fishing_NativeGame_touch(ui, nullptr, 1, x, y);
    }
    void back() { Java_org_brackenwade_fishing_NativeGame_keyReleased(ui, nullptr, kAndroidKeyBack); }
    // the reset arrives in SDL's loop; the first frame after it is kept with the one before
    spy::Reset reset(Uint32 type) {
        const int before = spy::resetsDelivered();
        pushEvent(type);
        EXPECT_TRUE(waitUntil([&] { return spy::resetsDelivered() > before && spy::resetDone(); }));
        return spy::lastReset();
    }

    JNIEnv* ui = nullptr;
    std::string files;
};

TEST_F(DeviceSide, AnActivitysLifeThroughTheNativeMethods) {
    const jlong first = onCreate();
    ASSERT_NE(first, 0);
    SdlThread sdl;
    sdl.start();
    onResume();
    ASSERT_TRUE(waitUntil([] { return spy::framesShown() >= 3; })) << "no frames shown";
    ASSERT_EQ(screen(), "SplaceScreen");
    expectLetterboxed(spy::lastFrame());

    // the GL context lost on the splash: the next frame is the frame before, pixel for pixel
    {
        const spy::Reset r = reset(SDL_RENDER_DEVICE_RESET);
        EXPECT_EQ(screen(), "SplaceScreen");
        EXPECT_GT(r.texturesLost, 0);
        EXPECT_EQ(r.staleDraws, 0) << "emptied textures drawn after the reset";
        EXPECT_GT(r.texturesDrawnAfter, 0);
        EXPECT_EQ(differingPixels(r.before, r.after), 0) << "the frame after the reset differs";
    }

    ASSERT_TRUE(waitUntil([] { return screen() == "MainScreen"; })) << screen();
    // while a frame is being shown (vsync), the activity's calls get into the game
    spy::armPresentHold();
    ASSERT_TRUE(spy::waitForPresentHold(kPatience));
    Java_org_brackenwade_fishing_NativeGame_resize(ui, nullptr, kViewW, kViewH);
    Java_org_brackenwade_fishing_NativeGame_touch(ui, nullptr, 3, 0.f, 0.f);
    spy::leavePresent();
    EXPECT_TRUE(waitUntil([] { return spy::presentLeftInTime(); }, 15.0))
        << "the activity's calls waited for the frame to be shown";

    // the main screen's particles and buttons come back after the targets are lost too
    {
        const spy::Reset r = reset(SDL_RENDER_TARGETS_RESET);
        EXPECT_EQ(r.staleDraws, 0) << "emptied textures drawn after the reset";
        EXPECT_GT(r.texturesDrawnAfter, 0);
        expectLetterboxed(r.after);
    }

    // a tap in view pixels, through the letterbox, presses play
    float x = 0, y = 0;
    ASSERT_TRUE(viewPoint("playButton", x, y));
    tap(x, y);
    ASSERT_TRUE(waitUntil([] { return screen() == "LevelScene"; })) << screen();
    // the level numbers (labels) after a lost device
    ASSERT_TRUE(waitUntil([] { return spy::framesShown() > 0; }));
    {
        const spy::Reset r = reset(SDL_RENDER_DEVICE_RESET);
        EXPECT_EQ(r.staleDraws, 0) << "emptied textures drawn after the reset";
        EXPECT_GT(r.texturesDrawnAfter, 0);
    }

    // another app takes the audio focus: the music pauses where it is and no effect sounds;
    // the focus back, the music goes on
    ASSERT_EQ(Mix_PlayingMusic(), 1) << "no music on the dummy sound device";
    EXPECT_EQ(Mix_PausedMusic(), 0);
    Java_org_brackenwade_fishing_NativeGame_audioFocus(ui, nullptr, JNI_FALSE);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    // an effect sounds as soon as it is asked for: none while the focus is elsewhere
    const auto effectSounds = [] { return Mix_Playing(-1) > Mix_Paused(-1); };
    ASSERT_TRUE(viewPoint("backButton", x, y));
    tap(x, y);  // its click is dropped
    EXPECT_FALSE(waitUntil(effectSounds, 0.5)) << "an effect sounds while another app has the focus";
    ASSERT_TRUE(waitUntil([] { return screen() == "MainScreen"; })) << screen();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    Java_org_brackenwade_fishing_NativeGame_audioFocus(ui, nullptr, JNI_TRUE);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    ASSERT_TRUE(viewPoint("playButton", x, y));
    tap(x, y);
    EXPECT_TRUE(waitUntil(effectSounds, 5.0)) << "no click with the focus back";
    ASSERT_TRUE(waitUntil([] { return screen() == "LevelScene"; })) << screen();

    // back: the level selection goes back to the main screen, which asks the host to leave,
    // on SDL's thread, attached to the VM for the call only
    back();
    ASSERT_TRUE(waitUntil([] { return screen() == "MainScreen"; })) << screen();
    EXPECT_EQ(minijni::record().exitCalls, 0);
    back();
    ASSERT_TRUE(waitUntil([] { return minijni::record().exitCalls == 1; }));
    {
        const minijni::Record r = minijni::record();
        ASSERT_EQ(r.exitThreads.size(), 1u);
        EXPECT_EQ(r.exitThreads[0], sdl.id());
        EXPECT_EQ(r.attaches, r.detaches);
    }

    // pause holds the game where it stands; resume goes on
    onPause();
    const double paused = gameTime();
    const long shown = spy::framesShown();
    ASSERT_TRUE(waitUntil([&] { return spy::framesShown() > shown + 3; }));
    EXPECT_EQ(gameTime(), paused);
    onResume();
    EXPECT_TRUE(waitUntil([&] { return gameTime() > paused; }));

    // onDestroy: the game stops, then SDL's activity ends its thread; every texture and font
    // went before the renderer
    Java_org_brackenwade_fishing_NativeGame_stop(ui, nullptr, first);
    EXPECT_FALSE(androidGame().isRunning());
    EXPECT_EQ(sdl.quit(), 0);
    EXPECT_EQ(spy::liveTexturesAtRendererEnd(), 0);
    EXPECT_FALSE(spy::ttfUpAtRendererEnd());

    // the app launched again in the same process: a new start, a new SDL thread
    const jlong second = onCreate();
    ASSERT_NE(second, 0);
    EXPECT_NE(second, first);
    SdlThread again;
    again.start();
    onResume();
    const long before = spy::framesShown();
    ASSERT_TRUE(waitUntil([&] { return spy::framesShown() > before + 3; }));
    EXPECT_EQ(screen(), "SplaceScreen");
    expectLetterboxed(spy::lastFrame());
    // the old activity's onDestroy, late: the new game goes on
    Java_org_brackenwade_fishing_NativeGame_stop(ui, nullptr, first);
    EXPECT_TRUE(androidGame().isRunning());
    const long later = spy::framesShown();
    EXPECT_TRUE(waitUntil([&] { return spy::framesShown() > later + 3; }));
    ASSERT_TRUE(waitUntil([] { return screen() == "MainScreen"; })) << screen();

    onPause();
    Java_org_brackenwade_fishing_NativeGame_stop(ui, nullptr, second);
    EXPECT_FALSE(androidGame().isRunning());
    EXPECT_EQ(again.quit(), 0);
    EXPECT_EQ(spy::liveTexturesAtRendererEnd(), 0);
    EXPECT_EQ(spy::liveTextures(), 0);

    const minijni::Record r = minijni::record();
    EXPECT_EQ(r.stringsHeld, 0);
    EXPECT_EQ(r.localRefs, 0);
    EXPECT_EQ(r.attaches, r.detaches);
    EXPECT_TRUE(r.misuse.empty()) << r.misuse.front();
}

TEST_F(DeviceSide, TheHostsClassIsLetGoWhenTheLibraryIsUnloaded) {
    ASSERT_NE(onCreate(), 0);
    EXPECT_EQ(minijni::record().globalRefs, 1);
    JNI_OnUnload(minijni::vm(), nullptr);
    EXPECT_EQ(minijni::record().globalRefs, 0);
    EXPECT_FALSE(androidGame().isRunning());
    ASSERT_EQ(JNI_OnLoad(minijni::vm(), nullptr), JNI_VERSION_1_6);
}

}  // namespace
