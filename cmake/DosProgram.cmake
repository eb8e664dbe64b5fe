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
  -ffunction-sections -fdata-sections   # let linker scripts place code by object file
  -std=c++17 -Wall -Wextra
)

# add_dos_program(<target> OUTPUT <NAME.COM> LINKER_SCRIPT <file>
#                 SOURCES <.cpp/.S files...> [INCLUDES <dirs...>] [DEFINES <defs...>])
# Produces <binary dir>/dos/<NAME.COM>, the ELF image beside it (for nm and
# objdump) and a linker map.
function(add_dos_program target)
  cmake_parse_arguments(DOS "" "OUTPUT;LINKER_SCRIPT" "SOURCES;INCLUDES;DEFINES" ${ARGN})
  set(outdir ${CMAKE_BINARY_DIR}/dos)
  set(objdir ${CMAKE_CURRENT_BINARY_DIR}/${target}.dosobj)
  file(MAKE_DIRECTORY ${outdir} ${objdir})
  set(incflags "")
  foreach(inc IN LISTS DOS_INCLUDES)
    list(APPEND incflags -I${inc})
  endforeach()
  set(defflags "")
  foreach(def IN LISTS DOS_DEFINES)
    list(APPEND defflags -D${def})
  endforeach()
  set(objects "")
  foreach(src IN LISTS DOS_SOURCES)
    get_filename_component(abs ${src} ABSOLUTE)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
    string(REPLACE "/" "__" objname ${rel})
    set(obj ${objdir}/${objname}.o)
    add_custom_command(
      OUTPUT ${obj}
      COMMAND ${CMAKE_CXX_COMPILER} ${DOS_CXX_FLAGS} ${incflags} ${defflags}
              -MD -MF ${obj}.d -c ${abs} -o ${obj}
      DEPENDS ${abs}
      DEPFILE ${obj}.d
      COMMENT "DOS compile ${rel}"
      VERBATIM)
    list(APPEND objects ${obj})
  endforeach()
  get_filename_component(script ${DOS_LINKER_SCRIPT} ABSOLUTE)
  set(elf ${outdir}/${DOS_OUTPUT}.elf)
  set(com ${outdir}/${DOS_OUTPUT})
  add_custom_command(
    OUTPUT ${com} ${elf}
    COMMAND ld -m elf_i386 -nostdlib --gc-sections --no-warn-rwx-segments -T ${script}
            -Map ${outdir}/${DOS_OUTPUT}.map -o ${elf} ${objects}
    COMMAND objcopy -O binary ${elf} ${com}
    DEPENDS ${objects} ${script}
    COMMENT "DOS link ${DOS_OUTPUT}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${com})
  set_target_properties(${target} PROPERTIES DOS_COM ${com} DOS_ELF ${elf})
endfunction()
