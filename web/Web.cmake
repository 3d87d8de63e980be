# The browser edition's libraries: the static archives scripts/web built with emscripten, given
# the names the desktop build finds with find_package, so the engine links them the same way.
# Each is linked by the full path of its archive: emcc's own -lSDL2 means its port, which it
# would try to download.
set(TANKMERGE_WEB_LIBS "" CACHE PATH "Where scripts/web installed the libraries built for the web")
if(NOT EXISTS "${TANKMERGE_WEB_LIBS}/lib/libSDL2.a")
  message(FATAL_ERROR "TANKMERGE_WEB_LIBS (${TANKMERGE_WEB_LIBS}) holds no libSDL2.a: build with scripts/web")
endif()

function(tankmerge_web_library target archive)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${TANKMERGE_WEB_LIBS}/lib/${archive}"
    INTERFACE_INCLUDE_DIRECTORIES "${TANKMERGE_WEB_LIBS}/include;${TANKMERGE_WEB_LIBS}/include/SDL2")
  if(ARGN)
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARGN}")
  endif()
endfunction()

tankmerge_web_library(ZLIB::ZLIB libz.a)
tankmerge_web_library(SDL2::SDL2 libSDL2.a)
tankmerge_web_library(tankmerge_freetype libfreetype.a ZLIB::ZLIB)
tankmerge_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a SDL2::SDL2 tankmerge_freetype)
tankmerge_web_library(SDL2_image::SDL2_image libSDL2_image.a SDL2::SDL2)
tankmerge_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a SDL2::SDL2)
tankmerge_web_library(SQLite::SQLite3 libsqlite3.a)

# nlohmann's JSON is headers only: Debian's copy, through a folder of its own so that the rest of
# /usr/include stays out of the web build.
set(TANKMERGE_WEB_JSON "${CMAKE_BINARY_DIR}/json-include")
file(MAKE_DIRECTORY "${TANKMERGE_WEB_JSON}")
if(NOT EXISTS "${TANKMERGE_WEB_JSON}/nlohmann")
  if(NOT EXISTS /usr/include/nlohmann/json.hpp)
    message(FATAL_ERROR "nlohmann's JSON headers are missing (Debian's nlohmann-json3-dev)")
  endif()
  file(CREATE_LINK /usr/include/nlohmann "${TANKMERGE_WEB_JSON}/nlohmann" SYMBOLIC)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${TANKMERGE_WEB_JSON}")
