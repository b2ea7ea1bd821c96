#pragma once

/// Whether the game is on screen, as a phone's activity is: it goes to the background (the
/// application's enter-background handler) while its window is hidden or a full-screen ad
/// covers it, and comes back (enter-foreground) once neither holds. The program reports both
/// from outside the game's frame loop, which stops in the background. Each handler runs once
/// per change; without an application object nothing is called.
class Foreground {
public:
    /// The window was minimised or hidden (true), or shown again (false).
    void setWindowHidden(bool hidden);
    /// A full-screen ad covers the game (true), or has gone (false). A banner covers nothing.
    void setCovered(bool covered);
    bool inBackground() const { return m_hidden || m_covered; }

private:
    void follow(bool wasInBackground);

    bool m_hidden = false;
    bool m_covered = false;
};
