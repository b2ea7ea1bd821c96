list(APPEND BW_GAME_SOURCES ads/Outside.cpp)
