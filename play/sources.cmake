list(APPEND BW_GAME_SOURCES)
list(APPEND BW_GAME_SOURCES play/PlayAreaBombs.cpp play/PlayAreaCatchCount.cpp play/PlayAreaNet.cpp)
list(APPEND BW_GAME_SOURCES play/PlayAreaPause.cpp play/PlayAreaPopups.cpp)
