#pragma once
#include <jni.h>

#include <map>
#include <mutex>
#include <string>

#include "ads/HostActivity.hpp"

/// The app's host activity over JNI: static void methods of Java classes, called by class
/// path, name and signature on whatever thread the game runs.
///
/// Classes are found through global references taken by resolve() on a thread that came from
/// Java (on Android, FindClass from a thread that native code attached sees only the system
/// class loader, never the app's classes). A class that was not resolved is looked up on the
/// calling thread at the call. Any lookup that fails, and any Java exception, is cleared and
/// logged in one line; the call is then a no-op. A thread that is not attached to the VM is
/// attached for the call and detached after it. Local references are freed before returning.
class JniHostActivity : public HostActivity {
public:
    /// `vm` is the VM the library was loaded into (JNI_OnLoad); not owned. Call release()
    /// before destroying it, or the global references stay for the life of the VM.
    explicit JniHostActivity(JavaVM* vm);
    ~JniHostActivity() override;
    JniHostActivity(const JniHostActivity&) = delete;
    JniHostActivity& operator=(const JniHostActivity&) = delete;

    /// Looks `classPath` ("org/x/AppActivity") up with `env`, a thread from Java, and keeps a
    /// global reference to it; false (and one log line) when there is no such class.
    bool resolve(JNIEnv* env, const std::string& classPath);
    /// Drops every global reference (the library is unloaded). Classes stay resolved for the
    /// life of the library otherwise: they do not change while the process lives.
    void release(JNIEnv* env);

    bool callStaticVoidMethod(const std::string& classPath, const std::string& method,
                              const std::string& signature) override;

private:
    /// A global reference to the class, or null; may look it up on the calling thread.
    jclass classFor(JNIEnv* env, const std::string& classPath);

    JavaVM* m_vm;
    std::mutex m_mutex;  // guards m_classes: resolve() and calls may come from different threads
    std::map<std::string, jclass> m_classes;
};
