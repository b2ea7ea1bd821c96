# The browser build, configured with Debian's emscripten (emcmake cmake): the engine with its
# web backend, the game, the sim's commands and the page. No SDL, SQLite or emscripten ports:
# the header-only libraries come from the machine's /usr/include, each through a folder of its
# own so that no other system header is seen by emcc.
set(BW_WARNINGS -Wall -Wextra -Werror)
set(BW_WEB_ASSETS "${PROJECT_SOURCE_DIR}/build/assets" CACHE PATH "Generated assets to package (a native build's assets/)")
if(NOT EXISTS "${BW_WEB_ASSETS}/arial.ttf")
  message(FATAL_ERROR "the browser build packages generated assets: build them natively first "
                      "(BW_TARGETS=assets scripts/build.sh build), or set BW_WEB_ASSETS; got \"${BW_WEB_ASSETS}\"")
endif()

set(BW_WEB_INCLUDE ${CMAKE_BINARY_DIR}/third-party-include)
file(MAKE_DIRECTORY ${BW_WEB_INCLUDE})
foreach(dir nlohmann stb rapidxml)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing (scripts/deps.sh installs it)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${BW_WEB_INCLUDE}/${dir} SYMBOLIC)
endforeach()
include_directories(SYSTEM ${BW_WEB_INCLUDE})
# the sim's commands catch the number parser's exceptions: catching must work in wasm too
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

add_subdirectory(engine)
include(cmake/GameLibrary.cmake)
bw_add_game_library(${PROJECT_SOURCE_DIR})

add_subdirectory(platform/web)
