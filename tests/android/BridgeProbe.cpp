// What the JVM test reads from the running game (org.brackenwade.fishing.test.Probe), and a
// native thread to run frames on. Only in the test's library.
#include <jni.h>

#include <string>
#include <thread>

#include "engine/Engine.hpp"
#include "platform/android/AndroidGame.hpp"
#include "tests/android/SilentDeviceParts.hpp"

using namespace engine;

namespace {

std::string fromJava(JNIEnv* env, jstring text) {
    if (!text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) return {};
    std::string out = chars;
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

// the running screen: the first layer of the current scene
Node* screen() {
    Scene* scene = Director::getInstance()->getCurrentScene();
    if (!scene) return nullptr;
    for (Node* child : scene->getChildren()) {
        if (dynamic_cast<Layer*>(child)) return child;
    }
    return nullptr;
}

}  // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_org_brackenwade_fishing_test_Probe_screen(JNIEnv* env, jclass) {
    Node* s = screen();
    return env->NewStringUTF(s ? s->typeName().c_str() : "");
}

// the node's bounding box in window points (origin bottom-left): x, y, width, height
JNIEXPORT jfloatArray JNICALL Java_org_brackenwade_fishing_test_Probe_box(JNIEnv* env, jclass, jstring name) {
    Scene* scene = Director::getInstance()->getCurrentScene();
    Node* node = scene ? scene->findByName(fromJava(env, name)) : nullptr;
    if (!node) return nullptr;
    const Rect local(0, 0, node->getContentSize().width, node->getContentSize().height);
    const Rect box = node->getNodeToWorldTransform().applyToRect(local);
    const jfloat values[4] = {box.origin.x, box.origin.y, box.size.width, box.size.height};
    jfloatArray out = env->NewFloatArray(4);
    if (out) env->SetFloatArrayRegion(out, 0, 4, values);
    return out;
}

JNIEXPORT jdouble JNICALL Java_org_brackenwade_fishing_test_Probe_time(JNIEnv*, jclass) {
    return Director::getInstance()->getTotalTime();
}

JNIEXPORT jint JNICALL Java_org_brackenwade_fishing_test_Probe_storedInt(JNIEnv* env, jclass, jstring key) {
    if (!Director::getInstance()->services().settings) return -1;
    return Director::getInstance()->settings().getInt(fromJava(env, key));
}

// written without a flush: only stop() makes it durable
JNIEXPORT void JNICALL Java_org_brackenwade_fishing_test_Probe_setStoredInt(JNIEnv* env, jclass, jstring key,
                                                                            jint value) {
    if (Director::getInstance()->services().settings)
        Director::getInstance()->settings().setInt(fromJava(env, key), value);
}

JNIEXPORT jboolean JNICALL Java_org_brackenwade_fishing_test_Probe_soundHeld(JNIEnv*, jclass) {
    return silentSoundHeld() ? JNI_TRUE : JNI_FALSE;
}

// runs `count` frames on a thread the VM has never seen; true when every one ran
JNIEXPORT jboolean JNICALL Java_org_brackenwade_fishing_test_Probe_framesOnNativeThread(JNIEnv*, jclass,
                                                                                        jint count,
                                                                                        jfloat seconds) {
    bool all = true;
    std::thread thread([&] {
        for (int i = 0; i < count; ++i) all = androidGame().frame(seconds) && all;
    });
    thread.join();
    return all ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
