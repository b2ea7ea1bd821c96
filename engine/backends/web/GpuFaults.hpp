#pragma once
#include <cstdio>
#include <set>
#include <string>

namespace engine {

/// The GPU's failures as a renderer meets them (a shader that does not compile, a program that
/// does not link, a texture upload that sets an error). Each kind is said once, on its first
/// time, to the stream given (stderr: the page shows it in the console); a failure met every
/// frame would otherwise drown everything else. Knows nothing of GL itself.
class GpuFaults {
public:
    explicit GpuFaults(std::FILE* out = stderr) : m_out(out) {}

    /// Notes one failure of `kind` ("vertex shader", "texture upload"...); says it, with its
    /// `detail`, when it is the first of its kind. True when it was said.
    bool report(const std::string& kind, const std::string& detail);

    /// Failures noted so far, said or not.
    int count() const { return m_count; }

private:
    std::FILE* m_out;
    std::set<std::string> m_said;
    int m_count = 0;
};

}  // namespace engine
