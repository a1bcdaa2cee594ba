# Run at install time: writes the desktop entry with the installed program's absolute path.
# In: QUANVEL_DESKTOP_IN (the template), QUANVEL_DESKTOP_OUT (the file to write), QUANVEL_BINDIR (bin
# folder relative to the prefix); CMAKE_INSTALL_PREFIX as the install sees it (DESTDIR comes on top).
set(program "${CMAKE_INSTALL_PREFIX}/${QUANVEL_BINDIR}/quanvel")
# TryExec is a plain string: only the backslash is escaped.
string(REPLACE "\\" "\\\\" QUANVEL_TRYEXEC "${program}")
# Exec is a command line: a path with reserved characters is quoted, and inside the quotes ", `, $ and
# \ take a backslash; then the string's own escape doubles every backslash.
set(QUANVEL_EXEC "${program}")
if(program MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
    string(REPLACE "\\" "\\\\\\\\" quoted "${program}")
    string(REPLACE "\"" "\\\\\"" quoted "${quoted}")
    string(REPLACE "`" "\\\\`" quoted "${quoted}")
    string(REPLACE "$" "\\\\$" quoted "${quoted}")
    set(QUANVEL_EXEC "\"${quoted}\"")
endif()
configure_file("${QUANVEL_DESKTOP_IN}" "${QUANVEL_DESKTOP_OUT}" @ONLY)
