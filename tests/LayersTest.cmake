# The layer check against small trees of one include each, in each form the compiler reads
# (from the root, from the file's folder, in angle brackets): every wrong-way include fails the
# check and is named with its file and line; every right-way one passes.
#   cmake -DBW_CHECKER=<cmake/CheckLayers.cmake> -DBW_WORK=<scratch folder> -P LayersTest.cmake
cmake_minimum_required(VERSION 3.20)

# file | the include as written | "fails" or "passes" [| how the line spells "#include"]
set(cases
  "play/Bad.cpp|\"screens/LevelScene.hpp\"|fails"
  "play/Bad.cpp|\"../screens/LevelScene.hpp\"|fails"
  "play/Bad.cpp|<screens/MainScreen.hpp>|fails"
  "play/Bad.cpp|<screens/MainScreen.hpp>|fails|  #  include"
  "screens/Bad.cpp|\"play/PlayArea.hpp\"|fails"
  "screens/sub/Bad.cpp|\"../../play/PlayArea.hpp\"|fails"
  "base/Bad.cpp|\"app/Launch.hpp\"|fails"
  "base/Bad.hpp|\"ads/Outside.hpp\"|fails"
  "ads/Bad.cpp|<play/PlayArea.hpp>|fails"
  "engine/nodes/Bad.cpp|\"base/Layout.hpp\"|fails"
  "engine/core/Bad.hpp|\"engine/backends/sdl/SdlWindow.hpp\"|fails"
  "engine/core/Bad.hpp|\"../services/Audio.hpp\"|fails"
  "engine/services/Bad.cpp|\"engine/nodes/Node.hpp\"|fails"
  "engine/nodes/Bad.cpp|\"engine/runtime/Director.hpp\"|fails"
  "engine/nodes/Bad.cpp|\"../runtime/Director.hpp\"|fails"
  "engine/nodes/Bad.cpp|<engine/actions/Action.hpp>|fails"
  "engine/nodes/Bad.cpp|\"engine/Engine.hpp\"|fails"
  "engine/actions/Bad.cpp|\"engine/runtime/ActionManager.hpp\"|fails"
  "engine/runtime/Bad.cpp|\"engine/backends/web/WebAudio.hpp\"|fails"
  "engine/backends/sdl/Bad.cpp|\"../web/StbFont.hpp\"|fails"
  "play/Bad.cpp|\"engine/nodes/detail/NodeRuntime.hpp\"|fails"
  "app/Bad.cpp|\"platform/headless/GameHost.hpp\"|fails"
  "platform/headless/Bad.cpp|\"platform/desktop/DesktopAds.hpp\"|fails"
  "platform/desktop/Bad.cpp|\"tools/sim/Sim.hpp\"|fails"
  "tools/killtest/Bad.cpp|\"tests/support/Fault.hpp\"|fails"
  "screens/Good.cpp|\"base/SceneFlow.hpp\"|passes"
  "play/Good.cpp|\"ads/ObjClass.hpp\"|passes"
  "play/Good.cpp|\"../ads/ObjClass.hpp\"|passes"
  "app/Good.cpp|<screens/MainScreen.hpp>|passes"
  "platform/headless/Good.cpp|\"app/Launch.hpp\"|passes"
  "platform/web/Good.cpp|\"../headless/GameHost.hpp\"|passes"
  "tools/killtest/Good.cpp|\"platform/headless/GameHost.hpp\"|passes"
  "tests/game/Good.cpp|\"tools/monkey/Runner.hpp\"|passes"
  "tests/engine/Good.cpp|\"engine/nodes/detail/NodeRuntime.hpp\"|passes"
  "engine/runtime/Good.cpp|\"../nodes/Node.hpp\"|passes"
  "engine/runtime/Good.cpp|\"engine/nodes/detail/NodeRuntime.hpp\"|passes"
  "engine/actions/Good.cpp|<engine/nodes/Node.hpp>|passes"
  "engine/nodes/Good.cpp|\"detail/NodeRuntime.hpp\"|passes"
  "engine/backends/web/Good.cpp|\"engine/runtime/Director.hpp\"|passes"
  "base/Good.cpp|\"nlohmann/json.hpp\"|passes"
  "base/Good.cpp|<vector>|passes"
)

set(failures)
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 include)
  list(GET parts 2 expected)
  set(spelling "#include")
  list(LENGTH parts fields)
  if(fields GREATER 3)
    list(GET parts 3 spelling)
  endif()
  set(tree ${BW_WORK}/case-${index})
  math(EXPR index "${index} + 1")
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/${file} "// a case of the layer check\n${spelling} ${include}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DBW_ROOT=${tree} -P ${BW_CHECKER}
                  RESULT_VARIABLE rc ERROR_VARIABLE said OUTPUT_QUIET)
  if(expected STREQUAL "fails")
    string(FIND "${said}" "${file}:2: includes ${include}" at)
    if(rc EQUAL 0 OR at EQUAL -1)
      list(APPEND failures "${file} including ${include} was not caught (exit ${rc}): ${said}")
    endif()
  elseif(NOT rc EQUAL 0)
    list(APPEND failures "${file} including ${include} was refused: ${said}")
  endif()
endforeach()
file(REMOVE_RECURSE ${BW_WORK})

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "layer check: ${index} cases as expected")
