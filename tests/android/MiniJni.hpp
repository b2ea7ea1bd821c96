#pragma once
// A Java VM of the smallest kind, for driving the native methods from C++ as the activity
// would (tests/android/DeviceSideTest.cpp): a JavaVM and per-thread JNIEnvs with only the
// functions the bridge uses, one host class with a static exitpopup "()V", and a record of how
// the bridge used them. Any other JNI function is a null pointer: calling it crashes the test.
#include <jni.h>

#include <string>
#include <thread>
#include <vector>

namespace minijni {

/// The VM (for JNI_OnLoad and JNI_OnUnload).
JavaVM* vm();
/// The calling thread's JNIEnv as a Java thread has it (the activity's UI thread).
JNIEnv* javaThreadEnv();
/// A Java string for the native methods; lives until reset().
jstring newString(const std::string& text);
/// The class path the VM knows ("org/brackenwade/fishing/AppActivity").
const char* hostClassPath();

struct Record {
    int exitCalls = 0;
    std::vector<std::thread::id> exitThreads;
    int stringsHeld = 0;  // GetStringUTFChars not yet released
    int localRefs = 0;    // FindClass results not yet deleted
    int globalRefs = 0;
    int attaches = 0;
    int detaches = 0;
    std::vector<std::string> misuse;  // one line per JNI rule the bridge broke
};
/// What happened since the last reset (copied under the VM's lock).
Record record();
/// Forgets the record and the strings made.
void reset();

}  // namespace minijni
