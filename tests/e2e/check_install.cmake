# Installs the build into an empty prefix and checks that a Linux desktop
# finds the program, its menu entry and its icon there.
# cmake -DBUILD_DIR=... -DPREFIX=... -P check_install.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var BUILD_DIR PREFIX)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

set(program "${PREFIX}/bin/velnor")
set(entry "${PREFIX}/share/applications/velnor.desktop")
set(icon "${PREFIX}/share/icons/hicolor/scalable/apps/velnor.svg")
foreach(file "${program}" "${entry}" "${icon}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
execute_process(COMMAND test -x "${program}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "not executable: ${program}")
endif()

# Whole lines, compared as text (one call each: a ";" would split a list).
file(READ "${entry}" content)
string(PREPEND content "\n")
function(expect_line line)
  string(FIND "${content}" "\n${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${entry} lacks the line ${line}")
  endif()
endfunction()
expect_line("[Desktop Entry]")
expect_line("Type=Application")
expect_line("Name=Velnor")
expect_line("Exec=velnor")
expect_line("Icon=velnor")
expect_line("Categories=Utility;")
file(READ "${icon}" svg)
if(NOT svg MATCHES "<svg[^>]*viewBox=")
  message(FATAL_ERROR "${icon} is no scalable SVG picture")
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${entry}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # Debian 12's validator (0.26) predates version 1.5 of the specification
  # and its key SingleMainWindow; every other complaint counts.
  string(REGEX REPLACE "[^\n]*error: value \"1\\.5\" for key \"Version\"[^\n]*\n?" "" remaining "${output}")
  string(REGEX REPLACE "[^\n]*error: file contains key \"SingleMainWindow\"[^\n]*\n?" "" remaining "${remaining}")
  if(NOT result EQUAL 0 AND remaining MATCHES "(error|warning):")
    message(FATAL_ERROR "desktop-file-validate rejects ${entry}:\n${output}")
  endif()
else()
  message(STATUS "desktop-file-validate is not installed; the entry's own check is skipped")
endif()

file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "installed and checked: bin/velnor, velnor.desktop, velnor.svg")
