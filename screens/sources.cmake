list(APPEND BW_GAME_SOURCES screens/LevelScene.cpp screens/LevelComplete.cpp screens/LoadingScreen.cpp screens/SplaceScreen.cpp screens/MainScreen.cpp)
