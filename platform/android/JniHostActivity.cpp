#include "platform/android/JniHostActivity.hpp"

#include "platform/android/AndroidLog.hpp"

namespace {

/// The calling thread's JNIEnv; attaches a thread that the VM does not know for as long as
/// this lives, and detaches it again.
class ThreadEnv {
public:
    explicit ThreadEnv(JavaVM* vm) : m_vm(vm) {
        void* env = nullptr;
        const jint got = vm->GetEnv(&env, JNI_VERSION_1_6);
        if (got == JNI_OK) {
            m_env = static_cast<JNIEnv*>(env);
            return;
        }
        if (got != JNI_EDETACHED) {
            androidLog("the Java VM refuses this thread (GetEnv %d)", static_cast<int>(got));
            return;
        }
        JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("brackenwade"), nullptr};
#if defined(__ANDROID__)
        const jint attached = vm->AttachCurrentThread(&m_env, &args);
#else
        const jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&m_env), &args);
#endif
        if (attached != JNI_OK) {
            androidLog("cannot attach this thread to the Java VM (%d)", static_cast<int>(attached));
            m_env = nullptr;
            return;
        }
        m_attached = true;
    }
    ~ThreadEnv() {
        if (m_attached) m_vm->DetachCurrentThread();
    }
    ThreadEnv(const ThreadEnv&) = delete;
    ThreadEnv& operator=(const ThreadEnv&) = delete;
    JNIEnv* get() const {
        return m_env;
    }

private:
    JavaVM* m_vm;
    JNIEnv* m_env = nullptr;
    bool m_attached = false;
};

// a failed lookup leaves its NoClassDefFoundError or NoSuchMethodError pending
void clearPending(JNIEnv* env) {
    if (env->ExceptionCheck()) env->ExceptionClear();
}

}  // namespace

JniHostActivity::JniHostActivity(JavaVM* vm) : m_vm(vm) {}

// the references need a JNIEnv to go: release() drops them before
JniHostActivity::~JniHostActivity() = default;

bool JniHostActivity::resolve(JNIEnv* env, const std::string& classPath) {
    return classFor(env, classPath) != nullptr;
}

void JniHostActivity::release(JNIEnv* env) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : m_classes) env->DeleteGlobalRef(entry.second);
    m_classes.clear();
}

jclass JniHostActivity::classFor(JNIEnv* env, const std::string& classPath) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_classes.find(classPath);
        if (it != m_classes.end()) return it->second;
    }
    jclass local = env->FindClass(classPath.c_str());
    if (!local) {
        clearPending(env);
        androidLog("host activity class %s not found; its methods do nothing", classPath.c_str());
        return nullptr;
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global) {
        clearPending(env);
        androidLog("no global reference for %s; its methods do nothing", classPath.c_str());
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    auto inserted = m_classes.emplace(classPath, global);
    if (!inserted.second) env->DeleteGlobalRef(global);  // another thread was quicker
    return inserted.first->second;
}

bool JniHostActivity::callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                           const std::string& signature) {
    // the call passes no arguments: anything but "()V" would read arguments that are not there
    if (signature != "()V") {
        androidLog("cannot call %s.%s %s: only \"()V\" methods are called", classPath.c_str(), method.c_str(),
                   signature.c_str());
        return false;
    }
    ThreadEnv threadEnv(m_vm);
    JNIEnv* env = threadEnv.get();
    if (!env) return false;
    // an exception left by someone else would make every call below undefined
    clearPending(env);
    jclass cls = classFor(env, classPath);
    if (!cls) return false;
    jmethodID id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str());
    if (!id) {
        clearPending(env);
        androidLog("host activity %s has no static method %s %s; nothing done", classPath.c_str(),
                   method.c_str(), signature.c_str());
        return false;
    }
    env->CallStaticVoidMethod(cls, id);
    if (env->ExceptionCheck()) {
        // the stack trace goes to the log; the game carries on
        env->ExceptionDescribe();
        clearPending(env);
        androidLog("host activity %s.%s threw; the game carries on", classPath.c_str(), method.c_str());
    }
    return true;
}
