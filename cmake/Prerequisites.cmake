# Programs from Debian packages that only some parts of the build need. A
# missing one leaves those parts out and is named in one line: at configure
# time, and again by the demo target and the test "prerequisites" (for xvfb
# and xdotool "prerequisites.mouse_events", for nodejs and npm
# "prerequisites.node"), which fail with that line instead of running
# without them.
find_program(NASM_EXECUTABLE nasm)      # the DOS test tools
find_program(DOSBOX_EXECUTABLE dosbox)  # the DOS machine of the tests and the demo
find_program(XVFB_EXECUTABLE Xvfb)      # an X display for the tests with real mouse events
find_program(XDOTOOL_EXECUTABLE xdotool) # the mouse events on it
find_program(NODE_EXECUTABLE NAMES node nodejs) # DOSBox-X, as WebAssembly
find_program(NPM_EXECUTABLE npm)        # its npm package, into the build folder

# missing_packages(<list> <line> <test> <left out> <program variable> <package> ...):
# <list> gets the packages whose program variable is unset; where there are
# any, <line> gets the line that names them and what is left out, said now and
# by the test <test>, which fails with it.
function(missing_packages list line test leftOut)
  set(missing "")
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs program package)
    if(NOT ${program})
      list(APPEND missing ${package})
    endif()
  endwhile()
  set(${list} "${missing}" PARENT_SCOPE)
  if(missing)
    list(JOIN missing " " names)
    set(text "Missing Debian packages: ${names} (setup/install-packages.sh installs them); left out: ${leftOut}")
    message(NOTICE "${text}")
    add_test(NAME ${test} COMMAND sh -c "echo \"$0\" >&2; exit 1" "${text}")
    set(${line} "${text}" PARENT_SCOPE)
  endif()
endfunction()

missing_packages(MISSING_PACKAGES MISSING_PACKAGES_LINE prerequisites
  "the DOS test tools, the DOSBox tests and the demo"
  NASM_EXECUTABLE nasm DOSBOX_EXECUTABLE dosbox)
missing_packages(MISSING_X_PACKAGES MISSING_X_PACKAGES_LINE prerequisites.mouse_events
  "the DOSBox tests with real mouse events"
  XVFB_EXECUTABLE xvfb XDOTOOL_EXECUTABLE xdotool)
missing_packages(MISSING_NODE_PACKAGES MISSING_NODE_PACKAGES_LINE prerequisites.node
  "the DOSBox-X tests and the DOSBox-X demo"
  NODE_EXECUTABLE nodejs NPM_EXECUTABLE npm)

# add_missing_packages_target(<name> <line>): a target that fails with the
# line.
function(add_missing_packages_target name line)
  add_custom_target(${name}
    COMMAND sh -c "echo \"$0\" >&2; exit 1" "${line}"
    VERBATIM)
endfunction()
