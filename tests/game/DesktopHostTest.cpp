// The desktop's host activity: which lookups find the exit dialog, and what Quit and Stay do.
#include <SDL.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/desktop/DesktopHost.hpp"

namespace {

// Calls the host by class path, method name and signature, as a static Java method would be looked
// up, with a confirm callback standing in for the player's answer. One suite checks which lookups
// reach that callback; the other checks what a yes or a no does to the settings store and SDL's
// event queue.
const char* const kClass = "org/brackenwade/fishing/AppActivity";

// Counts flushes and reports success, so a test can tell whether the exit path asked for a save.
class CountingStore : public engine::MemorySettingsStore {
public:
    bool flush() override {
        ++flushes;
        return true;
    }
    int flushes = 0;
};

struct Lookup {
    const char* classPath;
    const char* method;
    const char* signature;
    bool found;
};

std::ostream& operator<<(std::ostream& out, const Lookup& l) {
    return out << '"' << l.classPath << "\" " << l.method << ' ' << l.signature;
}

class DesktopHostLookupTest : public ::testing::TestWithParam<Lookup> {};

TEST_P(DesktopHostLookupTest, OnlyTheExitPopupOfTheHostClassIsFound) {
    const Lookup lookup = GetParam();
    CountingStore settings;
    DesktopHostActivity host(kClass, settings, nullptr);
    int asked = 0;
    // Answering false means Stay, so a matching lookup asks once and queues no quit; this suite
    // never starts SDL.
    host.setConfirm([&] {
        ++asked;
        return false;
    });
    // The result says whether the lookup matched, not what the player answered: the matching row
    // expects true although the callback returns false.
    EXPECT_EQ(host.callStaticVoidMethod(lookup.classPath, lookup.method, lookup.signature), lookup.found);
    EXPECT_EQ(asked, lookup.found ? 1 : 0);
}

// Each failing row changes just one of the three strings of the first row, down to a trailing
// slash or a capital P.
INSTANTIATE_TEST_SUITE_P(
    Lookups, DesktopHostLookupTest,
    ::testing::Values(Lookup{kClass, "exitpopup", "()V", true},
                      Lookup{"org/brackenwade/fishing/Other", "exitpopup", "()V", false},
                      Lookup{"org/brackenwade/fishing/AppActivity/", "exitpopup", "()V", false},
                      Lookup{"", "exitpopup", "()V", false}, Lookup{kClass, "exitPopup", "()V", false},
                      Lookup{kClass, "exitpopup", "()I", false}, Lookup{kClass, "exitpopup", "(I)V", false},
                      Lookup{kClass, "", "()V", false}));

class DesktopHostExitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Empties the queue so that a quit event already waiting is not taken for the host's.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { SDL_Quit(); }
    // Peeks without removing the event, so asking twice gives the same answer; an SDL error (-1)
    // counts as no quit.
    static bool quitQueued() {
        SDL_PumpEvents();
        SDL_Event e;
        return SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) == 1;
    }
};

TEST_F(DesktopHostExitTest, QuitFlushesTheSettingsAndClosesTheWindow) {
    CountingStore settings;
    DesktopHostActivity host(kClass, settings, nullptr);
    host.setConfirm([] { return true; });
    EXPECT_TRUE(host.callStaticVoidMethod(kClass, "exitpopup", "()V"));
    EXPECT_EQ(settings.flushes, 1);
    EXPECT_TRUE(quitQueued());
}

TEST_F(DesktopHostExitTest, StayGoesBackToTheGame) {
    CountingStore settings;
    DesktopHostActivity host(kClass, settings, nullptr);
    host.setConfirm([] { return false; });
    EXPECT_TRUE(host.callStaticVoidMethod(kClass, "exitpopup", "()V"));
    EXPECT_EQ(settings.flushes, 0);
    EXPECT_FALSE(quitQueued());
}

}  // namespace
