list(APPEND BW_GAME_SOURCES ads/Outside.cpp ads/ObjClass.cpp ads/MoreGame.cpp ads/SimulatedAdService.cpp)
