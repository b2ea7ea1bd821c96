list(APPEND BW_GAME_SOURCES base/GameState.cpp base/Config.cpp base/Layout.cpp base/StoredProgress.cpp base/SceneFlow.cpp)
