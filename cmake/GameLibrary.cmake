# The game as one static library (brackenwade::game), from each folder's own source list, on the
# engine's core and its service interfaces alone: each host's program links the store it opens
# (engine_sqlite, or engine_web_settings in the browser). ROOT is the repository's root.
function(bw_add_game_library ROOT)
  set(BW_GAME_SOURCES)
  foreach(folder base app play screens ads)
    include(${ROOT}/${folder}/sources.cmake)
  endforeach()
  list(TRANSFORM BW_GAME_SOURCES PREPEND ${ROOT}/)
  add_library(brackenwade_game STATIC ${BW_GAME_SOURCES})
  add_library(brackenwade::game ALIAS brackenwade_game)
  target_include_directories(brackenwade_game PUBLIC ${ROOT})
  target_compile_options(brackenwade_game PRIVATE ${BW_WARNINGS})
  target_link_libraries(brackenwade_game PUBLIC engine_core)
endfunction()
