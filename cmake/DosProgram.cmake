# Builds real-mode DOS .COM programs with the host g++ in -m16 mode and the
# host binutils. Each source is compiled by a custom command so that none of
# the host flags (sanitizers, PIC, build type) leak into DOS code.

# One place for the flags of 16-bit freestanding code.
set(DOS_CXX_FLAGS
  -m16 -march=i386        # 16-bit real-mode code for a 386 or later
  -Os
  -ffreestanding -nostdlib
  -fno-exceptions -fno-rtti -fno-threadsafe-statics
  -fno-pic -fno-pie       # Debian's default PIC would route globals through a GOT thunk
  -fcf-protection=none    # no endbr32
  -fno-stack-protector
  -fno-asynchronous-unwind-tables -fno-unwind-tables
  -ffunction-sections -fdata-sections   # let linker scripts place code by section
  -std=c++17 -Wall -Wextra
)

# add_dos_sources(<target> SOURCES <files...> [INCLUDES <dirs...>] [DEFINES <defs...>])
# What a DOS program that names <target> among its LIBRARIES compiles with
# its own sources, with its own flags: <files>, with <dirs> on the include
# path and <defs> added to the program's DEFINES. <target> is a host library
# whose sources are portable (list them again, with the DOS-only ones), or
# an INTERFACE library for DOS-only code.
function(add_dos_sources target)
  cmake_parse_arguments(DOS "" "" "SOURCES;INCLUDES;DEFINES" ${ARGN})
  list(TRANSFORM DOS_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
  list(TRANSFORM DOS_INCLUDES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
  set_property(TARGET ${target} APPEND PROPERTY DOS_SOURCES ${DOS_SOURCES})
  set_property(TARGET ${target} APPEND PROPERTY DOS_INCLUDE_DIRECTORIES ${DOS_INCLUDES})
  set_property(TARGET ${target} APPEND PROPERTY DOS_COMPILE_DEFINITIONS ${DOS_DEFINES})
endfunction()

# add_dos_program(<target> OUTPUT <NAME.COM> [LINKER_SCRIPT <file>]
#                 [SOURCES <.cpp/.S files...>] [LIBRARIES <targets...>]
#                 [INCLUDES <dirs...>] [DEFINES <defs...>] [OPTIONS <flags...>])
# Produces <binary dir>/dos/<NAME.COM>, the ELF image beside it (for nm and
# objdump) and a linker map; the target's properties DOS_COM and DOS_ELF name
# the two. Without LINKER_SCRIPT the program is laid out by the script of the
# first library that names one in its property DOS_LINKER_SCRIPT (the
# runtime's generic .COM layout). The program compiles its SOURCES and those of each library
# (add_dos_sources), in that order, with DOS_CXX_FLAGS, its OPTIONS, its
# DEFINES and BUILD_FOR_DOS, the one macro by which a source that differs
# between the builds knows this one. The libraries are read at the end of the configuration, so they
# may be defined in any folder, before the program or after it.
function(add_dos_program target)
  cmake_parse_arguments(DOS "" "OUTPUT;LINKER_SCRIPT" "SOURCES;LIBRARIES;INCLUDES;DEFINES;OPTIONS" ${ARGN})
  set(com ${CMAKE_BINARY_DIR}/dos/${DOS_OUTPUT})
  list(TRANSFORM DOS_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
  list(TRANSFORM DOS_INCLUDES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
  set(script "")
  if(DOS_LINKER_SCRIPT)
    get_filename_component(script ${DOS_LINKER_SCRIPT} ABSOLUTE)
  endif()
  add_custom_target(${target} ALL)
  set_target_properties(${target} PROPERTIES
    DOS_COM ${com}
    DOS_ELF ${com}.elf
    DOS_OBJECT_DIR ${CMAKE_CURRENT_BINARY_DIR}/${target}.dosobj
    DOS_LINKER_SCRIPT "${script}"
    DOS_OWN_SOURCES "${DOS_SOURCES}"
    DOS_LIBRARIES "${DOS_LIBRARIES}"
    DOS_OWN_INCLUDES "${DOS_INCLUDES}"
    DOS_DEFINES "${DOS_DEFINES}"
    DOS_OPTIONS "${DOS_OPTIONS}")
  # A deferred call expands its arguments when it runs: the name goes in as
  # it is now.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _add_dos_program_rules [[${target}]])")
endfunction()

# The compile and link rules of add_dos_program, made in the top folder once
# every library is known. They belong to <target>_image, which <target>
# depends on.
function(_add_dos_program_rules target)
  foreach(property OBJECT_DIR LINKER_SCRIPT OWN_SOURCES LIBRARIES OWN_INCLUDES DEFINES OPTIONS COM ELF)
    get_target_property(${property} ${target} DOS_${property})
  endforeach()
  set(sources ${OWN_SOURCES})
  set(includes ${OWN_INCLUDES})
  foreach(library IN LISTS LIBRARIES)
    get_target_property(library_sources ${library} DOS_SOURCES)
    if(NOT library_sources)
      message(FATAL_ERROR "${target}: ${library} has no DOS sources (add_dos_sources)")
    endif()
    get_target_property(library_includes ${library} DOS_INCLUDE_DIRECTORIES)
    get_target_property(library_defines ${library} DOS_COMPILE_DEFINITIONS)
    list(APPEND sources ${library_sources})
    if(library_includes)
      list(APPEND includes ${library_includes})
    endif()
    if(library_defines)
      list(APPEND DEFINES ${library_defines})
    endif()
    get_target_property(library_script ${library} DOS_LINKER_SCRIPT)
    if(NOT LINKER_SCRIPT AND library_script)
      set(LINKER_SCRIPT ${library_script})
    endif()
  endforeach()
  if(NOT LINKER_SCRIPT)
    message(FATAL_ERROR "${target}: no linker script, and none of its libraries names one")
  endif()
  list(REMOVE_DUPLICATES includes)
  list(TRANSFORM includes PREPEND -I)
  list(TRANSFORM DEFINES PREPEND -D)

  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/dos ${OBJECT_DIR})
  set(objects "")
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${source})
    string(REPLACE "/" "__" objname ${rel})
    set(object ${OBJECT_DIR}/${objname}.o)
    add_custom_command(
      OUTPUT ${object}
      COMMAND ${CMAKE_CXX_COMPILER} ${DOS_CXX_FLAGS} ${OPTIONS} ${includes} -DBUILD_FOR_DOS ${DEFINES}
              -MD -MF ${object}.d -c ${source} -o ${object}
      DEPENDS ${source}
      DEPFILE ${object}.d
      COMMENT "DOS compile ${rel}"
      VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  get_filename_component(name ${COM} NAME)
  add_custom_command(
    OUTPUT ${COM} ${ELF}
    COMMAND ${CMAKE_LINKER} -m elf_i386 -nostdlib --gc-sections --no-warn-rwx-segments -T ${LINKER_SCRIPT}
            -Map ${COM}.map -o ${ELF} ${objects}
    COMMAND ${CMAKE_OBJCOPY} -O binary ${ELF} ${COM}
    DEPENDS ${objects} ${LINKER_SCRIPT}
    COMMENT "DOS link ${name}"
    VERBATIM)
  add_custom_target(${target}_image DEPENDS ${COM})
  add_dependencies(${target} ${target}_image)
endfunction()
