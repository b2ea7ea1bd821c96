list(APPEND BW_GAME_SOURCES app/GameState.cpp app/Config.cpp app/Layout.cpp app/AppDelegate.cpp app/Launch.cpp app/Foreground.cpp)
list(APPEND BW_GAME_SOURCES app/RewardedVideo.cpp)
