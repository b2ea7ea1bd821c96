#pragma once
#include <string>
#include <vector>

/// The app's host activity: static methods called by class path, name and signature.
class HostActivity {
public:
    virtual ~HostActivity() = default;
    /// Looks the method up and calls it; false when the lookup fails (then nothing is called).
    virtual bool callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                      const std::string& signature) = 0;
};

/// Records each call as "classPath.method signature" (sim, tests). Only classes in
/// `knownClass` are found.
class RecordingHostActivity : public HostActivity {
public:
    explicit RecordingHostActivity(std::string knownClass) : m_known(std::move(knownClass)) {}
    bool callStaticVoidMethod(const std::string& classPath, const std::string& method,
                              const std::string& signature) override {
        if (classPath != m_known) return false;
        m_calls.push_back(classPath + "." + method + " " + signature);
        return true;
    }
    const std::vector<std::string>& calls() const { return m_calls; }

private:
    std::string m_known;
    std::vector<std::string> m_calls;
};
