/*
 * Merges two independent flags into one background state. Each setter notes the state before its
 * change and follow compares it with the state after, so covering a window that is already hidden
 * calls no handler.
 */
#include "app/Foreground.hpp"

#include "app/AppDelegate.hpp"

void Foreground::setWindowHidden(bool hidden) {
    const bool was = inBackground();
    m_hidden = hidden;
    follow(was);
}

void Foreground::setCovered(bool covered) {
    const bool was = inBackground();
    m_covered = covered;
    follow(was);
}

void Foreground::follow(bool wasInBackground) {
    if (inBackground() == wasInBackground) return;
    AppDelegate* app = application();
    if (!app) return;
    if (inBackground()) {
        app->applicationDidEnterBackground();
    } else {
        app->applicationWillEnterForeground();
    }
}
