# The layer rule, checked on every include of the product's code:
#
#   platform  <-  framework/base  <-  subsystems  <-  framework/app  <-  game
#
# Each layer includes only itself and the layers below it. The game's folders
# stand in their own order, bottom to top:
#
#   services  <-  objects  <-  effects  <-  bar  <-  minigames  <-  board, recipes
#             <-  dialogs  <-  screens  <-  app  <-  program
#
# and each includes only the game folders on its arrows in kGameUses (the
# board and the recipes stand side by side). The subsystems
# (graphics, swtri with its core, widgets, resources, audio, directx) share one
# layer and include each other only along the arrows of kSubsystemUses. The
# rasteriser core includes nothing of ours but itself, so the software
# Direct3D device in platform/d3d, the one platform folder that reaches into
# the framework, may link it. Framework code reaches the operating system and
# SDL only through platform/, never by their headers.
#
# Usage: cmake -DROOT=<tree> -P check-layers.cmake
# Prints one line per forbidden include and fails when there is any.

if(NOT ROOT)
  message(FATAL_ERROR "check-layers: ROOT is not set")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# What each subsystem may include of the others.
set(kSubsystemUses_graphics "")
set(kSubsystemUses_swtri "graphics;swtri/core")
set(kSubsystemUses_swtri/core "")
set(kSubsystemUses_widgets "graphics")
set(kSubsystemUses_resources "graphics")
set(kSubsystemUses_audio "resources;graphics")
set(kSubsystemUses_directx "graphics;swtri;swtri/core")

# What each game folder may include of the others: the folders below it.
set(kGameUses_services "")
set(kGameUses_objects "services")
set(kGameUses_effects "services;objects")
set(kGameUses_bar "services;objects;effects")
set(kGameUses_minigames "services;objects;effects;bar")
set(kGameUses_board "services;objects;effects;bar;minigames")
set(kGameUses_recipes "services;objects;effects;bar;minigames")
set(kGameUses_dialogs "services;objects;effects;bar;minigames;board")
set(kGameUses_screens "services;objects;effects;bar;minigames;board;dialogs")
set(kGameUses_app "services;objects;effects;bar;minigames;board;recipes;dialogs;screens")
set(kGameUses_program "services;objects;effects;bar;minigames;board;recipes;dialogs;screens;app")
set(kGameFolders services objects effects bar minigames board recipes dialogs screens app program)

# Game includes that still point up the game's order; each entry
# ("file>include") is a debt, cut by a hook or an interface below. Empty is
# the goal.
set(kGameIncludeDebt
)

# System headers that framework code must reach through platform/.
set(kSystemHeaderPattern
  "^(SDL[^/]*\\.h|SDL2/.*|unistd\\.h|fcntl\\.h|sys/.*|pthread\\.h|dirent\\.h|dlfcn\\.h|poll\\.h|netdb\\.h|netinet/.*|arpa/.*|termios\\.h|spawn\\.h|semaphore\\.h|sched\\.h|syslog\\.h|pwd\\.h|grp\\.h|glob\\.h|fnmatch\\.h|libgen\\.h|ucontext\\.h|execinfo\\.h|link\\.h)$")

# Framework files that still call the system directly; each entry is a debt,
# moved behind platform/ by its own change. Empty is the goal.
set(kSystemHeaderDebt
  "framework/resources/PakInterface.cpp"
  "framework/audio/DecodedSoundCache.cpp")

# The layer of a path below the root ("framework/graphics/Image.h" gives
# "graphics"), its tier, or "" for code the rule does not cover.
function(layer_of path out_layer out_tier)
  set(layer "")
  set(tier -1)
  if(path MATCHES "^platform/([^/]+)/")
    set(layer "platform/${CMAKE_MATCH_1}")
    set(tier 0)
  elseif(path MATCHES "^framework/base/")
    set(layer "base")
    set(tier 1)
  elseif(path MATCHES "^framework/swtri/core/")
    set(layer "swtri/core")
    set(tier 2)
  elseif(path MATCHES "^framework/app/")
    set(layer "app")
    set(tier 3)
  elseif(path MATCHES "^framework/([^/]+)/")
    set(layer "${CMAKE_MATCH_1}")
    set(tier 2)
  elseif(path MATCHES "^game/([^/]+)/")
    set(layer "game/${CMAKE_MATCH_1}")
    set(tier 4)
  elseif(path MATCHES "^(tests|bench|fuzz|tools)/")
    set(layer "${CMAKE_MATCH_1}")
    set(tier 9)
  endif()
  set(${out_layer} "${layer}" PARENT_SCOPE)
  set(${out_tier} ${tier} PARENT_SCOPE)
endfunction()

# Why an include from one file is forbidden, or "" when it is allowed.
function(check_include from include out)
  set(why "")
  layer_of("${from}" from_layer from_tier)
  layer_of("${include}" to_layer to_tier)
  if(to_tier EQUAL 9)
    set(why "product code includes ${to_layer}/")
  elseif(to_tier EQUAL -1)
    # A system or library header.
    if(from MATCHES "^framework/" AND include MATCHES "${kSystemHeaderPattern}")
      list(FIND kSystemHeaderDebt "${from}" debt)
      if(debt EQUAL -1)
        set(why "framework includes a system header: go through platform/")
      endif()
    endif()
  elseif(from_layer STREQUAL to_layer)
  elseif(from_tier EQUAL 4 AND to_tier EQUAL 4)
    string(REGEX REPLACE "^game/" "" from_game "${from_layer}")
    string(REGEX REPLACE "^game/" "" to_game "${to_layer}")
    list(FIND kGameFolders "${from_game}" from_known)
    list(FIND kGameFolders "${to_game}" to_known)
    list(FIND kGameIncludeDebt "${from}>${include}" debt)
    if(from_known EQUAL -1)
      set(why "game folder ${from_game} has no place in the game's order")
    elseif(to_known EQUAL -1)
      set(why "game folder ${to_game} has no place in the game's order")
    elseif(debt EQUAL -1)
      list(FIND kGameUses_${from_game} "${to_game}" allowed)
      if(allowed EQUAL -1)
        if(to_known GREATER from_known)
          set(why "game folder ${from_game} includes ${to_game} above it")
        else()
          set(why "game folder ${from_game} may not include ${to_game} beside it")
        endif()
      endif()
    endif()
  elseif(from_layer STREQUAL "swtri/core")
    set(why "the rasteriser core includes only itself")
  elseif(from_layer STREQUAL "platform/d3d" AND to_layer STREQUAL "swtri/core")
  elseif(to_tier GREATER from_tier)
    set(why "${from_layer} (layer ${from_tier}) includes ${to_layer} (layer ${to_tier}) above it")
  elseif(from_tier EQUAL 2 AND to_tier EQUAL 2)
    list(FIND kSubsystemUses_${from_layer} "${to_layer}" allowed)
    if(allowed EQUAL -1)
      set(why "subsystem ${from_layer} may not include subsystem ${to_layer}")
    endif()
  endif()
  set(${out} "${why}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${ROOT}"
  "${ROOT}/platform/*.h" "${ROOT}/platform/*.cpp" "${ROOT}/platform/*.inc"
  "${ROOT}/framework/*.h" "${ROOT}/framework/*.cpp" "${ROOT}/framework/*.inc"
  "${ROOT}/game/*.h" "${ROOT}/game/*.cpp" "${ROOT}/game/*.inc")
list(SORT files)

set(count 0)
foreach(file IN LISTS files)
  file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(include "${CMAKE_MATCH_1}")
    check_include("${file}" "${include}" why)
    if(why)
      message("${file}: #include ${include}: ${why}")
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH files checked)
if(count GREATER 0)
  message(FATAL_ERROR "${count} forbidden includes in ${checked} files")
endif()
message("layer rule holds in ${checked} files")
