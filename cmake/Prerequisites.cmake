# Programs from Debian packages that only some parts of the build need. A
# missing one leaves those parts out and is named in one line: at configure
# time, and again by the demo target and the test "prerequisites", which fail
# with that line instead of running without them.
find_program(NASM_EXECUTABLE nasm)      # the DOS test tools
find_program(DOSBOX_EXECUTABLE dosbox)  # the DOS machine of the tests and the demo
find_program(XVFB_EXECUTABLE Xvfb)      # an X display for the tests with real mouse events
find_program(XDOTOOL_EXECUTABLE xdotool) # the mouse events on it

set(MISSING_PACKAGES "")
if(NOT NASM_EXECUTABLE)
  list(APPEND MISSING_PACKAGES nasm)
endif()
if(NOT DOSBOX_EXECUTABLE)
  list(APPEND MISSING_PACKAGES dosbox)
endif()

if(MISSING_PACKAGES)
  list(JOIN MISSING_PACKAGES " " names)
  set(MISSING_PACKAGES_LINE
      "Missing Debian packages: ${names} (setup/install-packages.sh installs them); left out: the DOS test tools, the DOSBox tests and the demo")
  message(NOTICE "${MISSING_PACKAGES_LINE}")
  add_test(NAME prerequisites COMMAND sh -c "echo \"$0\" >&2; exit 1" "${MISSING_PACKAGES_LINE}")
endif()

set(MISSING_X_PACKAGES "")
if(NOT XVFB_EXECUTABLE)
  list(APPEND MISSING_X_PACKAGES xvfb)
endif()
if(NOT XDOTOOL_EXECUTABLE)
  list(APPEND MISSING_X_PACKAGES xdotool)
endif()
if(MISSING_X_PACKAGES)
  list(JOIN MISSING_X_PACKAGES " " names)
  set(line "Missing Debian packages: ${names} (setup/install-packages.sh installs them); left out: the DOSBox tests with real mouse events")
  message(NOTICE "${line}")
  add_test(NAME prerequisites.mouse_events COMMAND sh -c "echo \"$0\" >&2; exit 1" "${line}")
endif()

# add_missing_packages_target(<name>): a target that fails with the line.
function(add_missing_packages_target name)
  add_custom_target(${name}
    COMMAND sh -c "echo \"$0\" >&2; exit 1" "${MISSING_PACKAGES_LINE}"
    VERBATIM)
endfunction()
