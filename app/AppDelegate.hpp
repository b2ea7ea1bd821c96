#pragma once
#include <functional>
#include <memory>

#include "engine/Engine.hpp"

/// GL context attributes requested before the view exists.
struct GLContextAttrs {
    int red, green, blue, alpha, depth, stencil;
};

/// The application object: launch, background and foreground.
class AppDelegate {
public:
    AppDelegate();
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    /// The six attributes asked for before the view is created.
    static GLContextAttrs initGLContextAttrs();
    /// The launch sequence; returns true.
    bool applicationDidFinishLaunching();
    /// Stops the frame loop; nothing else (the music is not paused).
    void applicationDidEnterBackground();
    /// Restarts the frame loop; nothing else.
    void applicationWillEnterForeground();

    /// The first scene's factory (the splash screen).
    static std::function<std::unique_ptr<engine::Scene>()>& firstSceneFactory();
};

/// Native entry: logs a line and creates the single application object, replacing and
/// destroying one created before. The director's services and the outside components must be
/// installed first.
AppDelegate* nativeInit();
/// The application object created by nativeInit (null before).
AppDelegate* application();
/// Destroys the application object (program exit, tests).
void nativeShutdown();

/// Writes the first-launch defaults, the flag with them, in one commit when "FirstTimeLaunch"
/// is not stored true. A store that holds it true gets only the defaults it lacks, in one
/// commit, with every stored value left as it is; one that lacks none is not written.
void writeFirstLaunchDefaults();
