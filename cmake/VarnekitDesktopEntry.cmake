# Run by `cmake --install` (and by CPack): writes the menu entry with the
# program's full path as it is installed, so that the entry starts it from a
# prefix outside PATH. Expects VARNEKIT_DESKTOP_TEMPLATE, VARNEKIT_DESKTOP_OUT
# and VARNEKIT_PROGRAM_DIR; the prefix is the install's own.
set(program "${CMAKE_INSTALL_PREFIX}/${VARNEKIT_PROGRAM_DIR}/Varnekit")
if(program MATCHES "[\n\r]")
  message(FATAL_ERROR "A menu entry can't name a program whose path holds a line break: ${program}")
endif()
# Exec: inside double quotes ", `, $ and \ take a backslash and % is doubled;
# then the whole value gets the string escape of the backslash.
string(REPLACE "\\" "\\\\" quoted "${program}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
set(VARNEKIT_EXEC "\"${quoted}\"")
# TryExec is a plain string: only the string escape.
string(REPLACE "\\" "\\\\" VARNEKIT_TRY_EXEC "${program}")
configure_file("${VARNEKIT_DESKTOP_TEMPLATE}" "${VARNEKIT_DESKTOP_OUT}" @ONLY)
