# A program's start and exit go mostly to its shared libraries: the kernel maps each one, the
# loader binds the program's symbols across all of them. The game program loaded a dozen
# (OpenSSL, SQLite, FreeType with the picture and compression libraries it brings, the C++
# runtime) and spent about 6 ms of a new account's boot starting and ending; linked from their
# archives, it starts with the C library and the allocator only. It stays position-independent:
# a fixed address would save the loader's rewrite of the program's pointers (about 1 ms) at the
# price of the same addresses in every run of a program that reads what a network sends it.
#
# halvane_system_library(NAME SHARED ARCHIVES name... [LIBRARIES item...]) makes NAME, an
# interface library that links SHARED (an imported target) into every target, except a program
# made static by halvane_static_program, which links the archives lib<name>.a instead (and the
# LIBRARIES after them). When an archive is missing, every program links SHARED. The choice is
# made for the program being linked, so the libraries between (platform, the server) and every
# other program or suite are built as before.
#
# halvane_static_program(TARGET) makes TARGET such a program, where it can be: not in trees whose
# programs share one library of the project (HALVANE_SHARED_PROGRAMS) or run under sanitizers,
# and only where the compiler links the C++ runtime's archive.
option(HALVANE_STATIC_PROGRAM "Link the game program's system libraries from their archives" ON)

set(HALVANE_STATIC_LINK "$<BOOL:$<TARGET_PROPERTY:HALVANE_STATIC_SYSTEM_LIBRARIES>>")

function(halvane_system_library name shared)
  cmake_parse_arguments(arg "" "" "ARCHIVES;LIBRARIES" ${ARGN})
  add_library(${name} INTERFACE)
  set(archives "")
  foreach(archive IN LISTS arg_ARCHIVES)
    find_library(HALVANE_ARCHIVE_${archive} NAMES lib${archive}.a)
    if(NOT HALVANE_ARCHIVE_${archive})
      message(STATUS "${name}: lib${archive}.a not found; the programs link ${shared}")
      target_link_libraries(${name} INTERFACE ${shared})
      return()
    endif()
    list(APPEND archives "${HALVANE_ARCHIVE_${archive}}")
  endforeach()
  target_link_libraries(${name} INTERFACE "$<$<NOT:${HALVANE_STATIC_LINK}>:${shared}>")
  foreach(item IN LISTS archives arg_LIBRARIES)
    target_link_libraries(${name} INTERFACE "$<${HALVANE_STATIC_LINK}:${item}>")
  endforeach()
endfunction()

function(halvane_static_program target)
  if(NOT HALVANE_STATIC_PROGRAM OR HALVANE_SHARED_PROGRAMS OR HALVANE_SANITIZE OR
     CMAKE_CXX_FLAGS MATCHES "-fsanitize" OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
  endif()
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-static-libstdc++" HALVANE_HAVE_STATIC_LIBSTDCXX)
  if(NOT HALVANE_HAVE_STATIC_LIBSTDCXX)
    return()
  endif()
  set_target_properties(${target} PROPERTIES HALVANE_STATIC_SYSTEM_LIBRARIES ON)
  target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
endfunction()
