# The layers of the code and which way they depend. A folder's files may include its own
# folder's and those of the layers named after it; nothing else of the project. Includes are
# read as written ("folder/File.hpp" from the repository's root); system and library headers
# (<...>, "nlohmann/json.hpp") are not the project's and pass. The longest folder that matches
# a file decides (platform/headless before platform).
#
# From the bottom up: the engine; the game's lower layer (state, layout units, configuration,
# the scene flow); the outside services; the play area and the screens, side by side; the
# start-up; the hosts; then the programs and checks around them.
set(BW_LAYER_ROOTS engine base ads play screens app platform tools tests bench fuzz)
set(BW_LAYERS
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
