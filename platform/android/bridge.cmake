# brackenwade_android: the native side of the Android activity (entry points, the JNI host
# activity, the platform log) over the game. The includer sets BW_JNI_INCLUDE_DIRS (the JDK's
# on the host; empty with the NDK, whose sysroot has jni.h) and links one file that defines
# makeDeviceParts().
add_library(brackenwade_android STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AndroidGame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AndroidLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JniHostActivity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NativeGameJni.cpp
)
target_include_directories(brackenwade_android PUBLIC ${BW_JNI_INCLUDE_DIRS})
target_compile_options(brackenwade_android PRIVATE ${BW_WARNINGS})
target_link_libraries(brackenwade_android PUBLIC brackenwade::game engine_assets engine_sqlite)
if(ANDROID)
  target_link_libraries(brackenwade_android PUBLIC log)
endif()
