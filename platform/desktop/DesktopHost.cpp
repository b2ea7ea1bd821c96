/*
 * Turns the game's exit call into a question and, on a yes, a save followed by a queued SDL_QUIT;
 * nothing closes in here. callStaticVoidMethod asks through m_confirm, which starts as a lambda
 * around askToQuit. That lambda keeps the raw window pointer, so the window must still exist when
 * the question comes.
 */
#include "platform/desktop/DesktopHost.hpp"

#include <cstdio>
#include <utility>

namespace {

constexpr int kQuit = 1;
constexpr int kStay = 0;

}  // namespace

DesktopHostActivity::DesktopHostActivity(std::string classPath, engine::SettingsStore& settings,
                                         SDL_Window* window)
    : m_classPath(std::move(classPath)),
      m_settings(settings),
      m_confirm([window] { return askToQuit(window); }) {}

bool DesktopHostActivity::callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                               const std::string& signature) {
    if (classPath != m_classPath || method != "exitpopup" || signature != "()V") return false;
    // Staying still returns true, since false means that no such method was found; an empty
    // m_confirm counts as Stay.
    if (!m_confirm || !m_confirm()) return true;
    // A failed save is reported but does not stop the quit.
    if (!m_settings.flush())
        std::fprintf(stderr, "brackenwade: the settings could not be saved before quitting\n");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    if (SDL_PushEvent(&quit) < 0) {
        std::fprintf(stderr, "brackenwade: cannot ask the window to close: %s\n", SDL_GetError());
    }
    return true;
}

bool DesktopHostActivity::askToQuit(SDL_Window* window) {
    // Stay is the default for Escape and Return alike: a stray key never ends the game
    const SDL_MessageBoxButtonData buttons[] = {
        {0, kQuit, "Quit"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kStay, "Stay"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = window;
    box.title = "Brackenwade";
    box.message = "Leave the pond? Your progress is saved.";
    box.numbuttons = 2;
    box.buttons = buttons;
    int chosen = kStay;
    if (SDL_ShowMessageBox(&box, &chosen) < 0) {
        std::fprintf(stderr, "brackenwade: cannot show the exit dialog: %s\n", SDL_GetError());
        return false;
    }
    // A dialog closed without a button also counts as Stay.
    return chosen == kQuit;
}
