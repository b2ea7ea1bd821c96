#pragma once
#include <SDL.h>

#include <functional>
#include <string>

#include "ads/HostActivity.hpp"
#include "engine/services/SettingsStore.hpp"

/// The desktop's host activity. It has one method: "exitpopup" "()V" on the class `classPath`,
/// the exit confirmation: a dialog with "Quit" and "Stay"; Quit flushes the settings and asks
/// the window's loop to end (an SDL_QUIT event), Stay goes back to the game. Every other
/// lookup fails. The settings store and the window are not owned.
class DesktopHostActivity : public HostActivity {
public:
    /// The question asked; true means Quit.
    using Confirm = std::function<bool()>;

    /// The dialog is modal over `window` (null: no parent).
    DesktopHostActivity(std::string classPath, engine::SettingsStore& settings, SDL_Window* window);

    /// Replaces the dialog (tests).
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }

    bool callStaticVoidMethod(const std::string& classPath, const std::string& method,
                              const std::string& signature) override;

    /// The exit dialog over `window`; Stay when it cannot be shown.
    static bool askToQuit(SDL_Window* window);

private:
    std::string m_classPath;
    engine::SettingsStore& m_settings;
    Confirm m_confirm;
};
