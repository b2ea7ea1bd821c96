#include "tests/android/MiniJni.hpp"

#include <cstdarg>
#include <cstring>
#include <memory>
#include <mutex>

namespace minijni {

namespace {

// Derives from _jstring, so its address can travel as a jstring and be cast back when the text is
// asked for.
struct FakeString : _jstring {
    std::string text;
};

// The class and the method are recognised by address alone; their contents are never read.
_jclass g_hostClass;
int g_exitMethod;
std::mutex g_mutex;
Record g_record;
// Held by pointer, so a string's address stays the same when the vector grows.
std::vector<std::unique_ptr<FakeString>> g_strings;

thread_local bool t_pending = false;     // a Java exception is pending on this thread
thread_local bool t_attached = false;    // attached by AttachCurrentThread
thread_local bool t_javaThread = false;  // a thread that came from Java
JNINativeInterface_ g_functions{};
JNIInvokeInterface_ g_invoke{};
// Each thread has its own JNIEnv, but they share one function table; what differs between threads
// is in the flags above.
thread_local JNIEnv t_env{&g_functions};
JavaVM g_vm{&g_invoke};

// Takes g_mutex itself, so callers must report before they lock it; the mutex is not recursive.
void misuse(const std::string& what) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_record.misuse.push_back(what);
}

// most JNI functions must not be called with an exception pending
void checkNoPending(const char* function) {
    if (t_pending) misuse(std::string(function) + " called with an exception pending");
}

const char* JNICALL getStringUTFChars(JNIEnv*, jstring text, jboolean* isCopy) {
    checkNoPending("GetStringUTFChars");
    if (isCopy) *isCopy = JNI_FALSE;
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_record.stringsHeld;
    // Points into the stored string, which is why isCopy is false. The pointer is good until
    // reset() destroys the string.
    return static_cast<FakeString*>(text)->text.c_str();
}

// No pending check: JNI allows releasing strings, deleting references and the exception calls
// while an exception is pending.
void JNICALL releaseStringUTFChars(JNIEnv*, jstring, const char*) {
    std::lock_guard<std::mutex> lock(g_mutex);
    --g_record.stringsHeld;
}

jclass JNICALL findClass(JNIEnv*, const char* name) {
    checkNoPending("FindClass");
    if (std::strcmp(name, hostClassPath()) != 0) {
        // As in a real VM, the failure leaves an exception pending, and the checked functions
        // report misuse until it is cleared.
        t_pending = true;  // NoClassDefFoundError
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_record.localRefs;
    return &g_hostClass;
}

jobject JNICALL newGlobalRef(JNIEnv*, jobject object) {
    checkNoPending("NewGlobalRef");
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_record.globalRefs;
    // Hands back the same pointer, so only the counter tells global references from local ones.
    return object;
}

void JNICALL deleteGlobalRef(JNIEnv*, jobject) {
    std::lock_guard<std::mutex> lock(g_mutex);
    --g_record.globalRefs;
}

void JNICALL deleteLocalRef(JNIEnv*, jobject) {
    std::lock_guard<std::mutex> lock(g_mutex);
    --g_record.localRefs;
}

jboolean JNICALL exceptionCheck(JNIEnv*) {
    return t_pending ? JNI_TRUE : JNI_FALSE;
}

void JNICALL exceptionClear(JNIEnv*) {
    t_pending = false;
}

void JNICALL exceptionDescribe(JNIEnv*) {}

jmethodID JNICALL getStaticMethodID(JNIEnv*, jclass cls, const char* name, const char* signature) {
    checkNoPending("GetStaticMethodID");
    if (cls != &g_hostClass || std::strcmp(name, "exitpopup") != 0 || std::strcmp(signature, "()V") != 0) {
        t_pending = true;  // NoSuchMethodError
        return nullptr;
    }
    return reinterpret_cast<jmethodID>(&g_exitMethod);
}

void JNICALL callStaticVoidMethodV(JNIEnv*, jclass cls, jmethodID method, va_list) {
    checkNoPending("CallStaticVoidMethod");
    if (cls != &g_hostClass || method != reinterpret_cast<jmethodID>(&g_exitMethod)) {
        // An unknown method is reported and not counted as an exit call.
        misuse("CallStaticVoidMethod of a method the VM never gave");
        return;
    }
    // Only noted: the call is still counted below, with its thread.
    if (!t_javaThread && !t_attached) misuse("exitpopup called on a thread not attached to the VM");
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_record.exitCalls;
    g_record.exitThreads.push_back(std::this_thread::get_id());
}

jint JNICALL getEnv(JavaVM*, void** env, jint) {
    // A thread is known if it plays a Java thread or has attached itself; any other gets a null
    // environment and JNI_EDETACHED.
    if (!t_javaThread && !t_attached) {
        *env = nullptr;
        return JNI_EDETACHED;
    }
    *env = &t_env;
    return JNI_OK;
}

jint JNICALL attachCurrentThread(JavaVM*, void** env, void*) {
    if (t_javaThread || t_attached) misuse("AttachCurrentThread on a thread the VM knows");
    t_attached = true;
    *env = &t_env;
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_record.attaches;
    return JNI_OK;
}

jint JNICALL detachCurrentThread(JavaVM*) {
    if (!t_attached) misuse("DetachCurrentThread of a thread that native code did not attach");
    t_attached = false;
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_record.detaches;
    return JNI_OK;
}

bool setUp() {
    g_functions.GetStringUTFChars = getStringUTFChars;
    g_functions.ReleaseStringUTFChars = releaseStringUTFChars;
    g_functions.FindClass = findClass;
    g_functions.NewGlobalRef = newGlobalRef;
    g_functions.DeleteGlobalRef = deleteGlobalRef;
    g_functions.DeleteLocalRef = deleteLocalRef;
    g_functions.ExceptionCheck = exceptionCheck;
    g_functions.ExceptionClear = exceptionClear;
    g_functions.ExceptionDescribe = exceptionDescribe;
    g_functions.GetStaticMethodID = getStaticMethodID;
    // C++'s JNIEnv::CallStaticVoidMethod(...) passes its arguments on to the V form
    g_functions.CallStaticVoidMethodV = callStaticVoidMethodV;
    g_invoke.GetEnv = getEnv;
    g_invoke.AttachCurrentThread = attachCurrentThread;
    g_invoke.DetachCurrentThread = detachCurrentThread;
    return true;
}

// Runs setUp() before main() in a linked program. Until then the flag is zero, so vm() would
// return null.
const bool g_ready = setUp();

}  // namespace

JavaVM* vm() {
    return g_ready ? &g_vm : nullptr;
}

JNIEnv* javaThreadEnv() {
    // Nothing sets this back, so the calling thread counts as a Java thread for the rest of its
    // life.
    t_javaThread = true;
    return &t_env;
}

jstring newString(const std::string& text) {
    auto s = std::make_unique<FakeString>();
    s->text = text;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_strings.push_back(std::move(s));
    return g_strings.back().get();
}

const char* hostClassPath() {
    return "org/brackenwade/fishing/AppActivity";
}

Record record() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_record;
}

void reset() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Clears only the shared state. The thread-local flags stay, so a pending exception or an
    // attachment outlasts a reset.
    g_record = Record{};
    g_strings.clear();
}

}  // namespace minijni
