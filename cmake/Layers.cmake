# The layers of the code and which way they depend. A folder's files may include its own
# folder's and those of the layers named after it; nothing else of the project. An include is
# the project's when it names a file in one of the folders below, in any form: from the root
# ("base/Layout.hpp", <base/Layout.hpp>) or from the including file's folder
# ("../screens/LevelScene.hpp"); other headers (<vector>, "nlohmann/json.hpp") are not the
# project's and pass. The longest folder that matches a file decides (platform/headless before
# platform, engine/nodes before engine).
#
# From the bottom up: the engine, itself in layers (the plain values; the service interfaces
# and their implementations; the scene graph's nodes, which reach the runtime only through the
# declarations of nodes/detail/NodeRuntime.hpp; the actions that step them; the runtime that
# runs frames, scenes, input and actions; each backend on its own); the game's lower layer
# (state, layout units, configuration, the scene flow); the outside services; the play area
# and the screens, side by side; the start-up; the hosts; then the programs and checks around
# them.
set(BW_LAYER_ROOTS engine base ads play screens app platform tools tests bench fuzz)
set(BW_LAYER_EXTENSIONS cpp hpp h c cc inl)
set(BW_LAYERS
  "engine/core: engine/core"
  "engine/services: engine/core engine/services"
  "engine/nodes: engine/core engine/services engine/nodes"
  "engine/actions: engine/core engine/services engine/nodes engine/actions"
  "engine/runtime: engine/core engine/services engine/nodes engine/actions engine/runtime"
  "engine/backends/sdl: engine/core engine/services engine/nodes engine/actions engine/runtime engine/backends/sdl"
  "engine/backends/web: engine/core engine/services engine/nodes engine/actions engine/runtime engine/backends/web"
  "engine: engine"
  "base: engine base"
  "ads: engine base ads"
  "play: engine base ads play"
  "screens: engine base ads screens"
  "app: engine base ads play screens app"
  "platform/headless: engine base ads play screens app platform/headless"
  "platform/desktop: engine base ads play screens app platform/desktop"
  "platform/android: engine base ads play screens app platform/android"
  "platform/web: engine base ads play screens app platform/headless platform/web"
  "tools: engine base ads play screens app platform tools"
  "bench: engine base ads play screens app platform tools bench"
  "fuzz: engine base ads play screens app platform tools fuzz"
  "tests: engine base ads play screens app platform tools bench fuzz tests"
)
# The engine's insides (a detail/ folder anywhere in it): for the engine itself and for the
# checks that look inside it.
set(BW_DETAIL_USERS engine tests bench fuzz)
