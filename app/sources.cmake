list(APPEND BW_GAME_SOURCES app/AppDelegate.cpp app/Launch.cpp app/Foreground.cpp)
