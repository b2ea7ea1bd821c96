/*
 * Counts each failure, then lets the set's insert decide whether its kind is new; with a null
 * stream the kind is still remembered and true returned.
 */
#include "engine/backends/web/GpuFaults.hpp"

namespace engine {

bool GpuFaults::report(const std::string& kind, const std::string& detail) {
    ++m_count;
    if (!m_said.insert(kind).second) return false;
    if (m_out) {
        std::fprintf(m_out, "brackenwade: %s failed%s%s (said once)\n", kind.c_str(),
                     detail.empty() ? "" : ": ", detail.c_str());
        std::fflush(m_out);
    }
    return true;
}

}  // namespace engine
