// The native methods of org.brackenwade.fishing.NativeGame, which the host activity calls, and
// the library's JNI_OnLoad. Each hands its call to the process's AndroidGame.
#include <jni.h>

#include <string>
#include <vector>

#include "base/Config.hpp"
#include "platform/android/AndroidGame.hpp"
#include "platform/android/AndroidLog.hpp"
#include "platform/android/JniHostActivity.hpp"

namespace {

JavaVM* g_vm = nullptr;
// lives as long as the library: a frame on another thread may still use it at process exit
JniHostActivity* g_host = nullptr;

// "" for a null string; false when the VM could not give its characters (an error is pending)
bool toString(JNIEnv* env, jstring text, std::string& out) {
    out.clear();
    if (!text) return true;
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) return false;
    out = chars;
    env->ReleaseStringUTFChars(text, chars);
    return true;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    g_vm = vm;
    if (!g_host) g_host = new JniHostActivity(vm);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*) {
    androidGame().stop();
    void* env = nullptr;
    if (g_host && vm->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK) g_host->release(static_cast<JNIEnv*>(env));
    delete g_host;
    g_host = nullptr;
    g_vm = nullptr;
}

JNIEXPORT jboolean JNICALL Java_org_brackenwade_fishing_NativeGame_start(JNIEnv* env, jclass, jint width,
                                                                         jint height, jstring filesDir,
                                                                         jstring assetsDir, jstring config) {
    if (!g_host) return JNI_FALSE;
    AndroidStart start;
    start.width = width;
    start.height = height;
    std::string configText;
    if (!toString(env, filesDir, start.filesDir) || !toString(env, assetsDir, start.assetsDir) ||
        !toString(env, config, configText)) {
        return JNI_FALSE;
    }
    if (!configText.empty()) {
        std::vector<std::string> errors;
        start.config = GameConfig::parse(configText, errors);
        for (const std::string& e : errors) androidLog("configuration: %s", e.c_str());
    }
    // here a Java thread is at hand: its class loader knows the app's classes
    g_host->resolve(env, start.config.hostActivityClass);
    return androidGame().start(start, g_host) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_brackenwade_fishing_NativeGame_stop(JNIEnv*, jclass) {
    androidGame().stop();
}

JNIEXPORT void JNICALL Java_org_brackenwade_fishing_NativeGame_pause(JNIEnv*, jclass) {
    androidGame().pause();
}

JNIEXPORT void JNICALL Java_org_brackenwade_fishing_NativeGame_resume(JNIEnv*, jclass) {
    androidGame().resume();
}

JNIEXPORT void JNICALL Java_org_brackenwade_fishing_NativeGame_keyReleased(JNIEnv*, jclass, jint keyCode) {
    androidGame().keyReleased(keyCode);
}

JNIEXPORT void JNICALL Java_org_brackenwade_fishing_NativeGame_touch(JNIEnv*, jclass, jint action, jfloat x,
                                                                     jfloat y) {
    androidGame().touch(action, x, y);
}

JNIEXPORT void JNICALL Java_org_brackenwade_fishing_NativeGame_resize(JNIEnv*, jclass, jint width,
                                                                      jint height) {
    androidGame().resize(width, height);
}

JNIEXPORT jboolean JNICALL Java_org_brackenwade_fishing_NativeGame_frame(JNIEnv*, jclass, jfloat seconds) {
    return androidGame().frame(seconds) ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
