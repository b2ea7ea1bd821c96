#pragma once
#include <cstdint>
#include <memory>

#include "engine/nodes/Node.hpp"

namespace engine {

/// The root of a screen. Content size is the window size; bottom-left corner at its position.
class Scene : public Node {
public:
    Scene();
    static std::unique_ptr<Scene> create();
    std::string typeName() const override { return "Scene"; }
    /// Order of creation: a later scene has a larger serial.
    std::uint64_t creationSerial() const { return m_serial; }
    /// The serial of the scene created last (0 before any).
    static std::uint64_t lastCreatedSerial();

private:
    std::uint64_t m_serial;
};

}  // namespace engine
