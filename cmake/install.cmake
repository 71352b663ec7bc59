# Installation and packages. `cmake --install` puts the programs, the manual pages, shell
# completion, the editor files and the documentation where GNUInstallDirs says; `cpack` makes a
# Debian package (-G DEB) on Linux and, in the MinGW build, a ZIP for Windows.
include(GNUInstallDirs)

set(zoltas_programs zoltas)
set(zoltas_pages zoltas.1 zoltas.5)
set(zoltas_completed)
if(ZOLTDIS_BUILT)
  list(APPEND zoltas_programs zoltdis)
  list(APPEND zoltas_pages zoltdis.1)
  list(APPEND zoltas_completed zoltdis)
endif()
if(ZOLT_BUILT)
  list(APPEND zoltas_programs zolt)
  list(APPEND zoltas_pages zolt.1 zolt-check.1 zolt-list.1 zolt-symbols.1 zolt-export.1 zolt-lsp.1
                           zolt-build.1 zolt-pp.1)
  list(APPEND zoltas_completed zolt)
endif()

# The .vsix of the VS Code extension, when its npm packages are installed
# (cd editors/vscode && npm ci --ignore-scripts).
find_program(ZOLTAS_NODE node)
set(vsce "${CMAKE_CURRENT_SOURCE_DIR}/editors/vscode/node_modules/@vscode/vsce/vsce")
if(ZOLTAS_NODE AND EXISTS "${vsce}")
  file(GLOB_RECURSE extension_files CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/editors/vscode/*.json" "${CMAKE_CURRENT_SOURCE_DIR}/editors/vscode/*.js")
  list(FILTER extension_files EXCLUDE REGEX "/node_modules/")
  add_custom_command(OUTPUT zolt.vsix
    COMMAND "${ZOLTAS_NODE}" "${vsce}" package --skip-license --allow-missing-repository
            --out "${CMAKE_CURRENT_BINARY_DIR}/zolt.vsix" > /dev/null
    WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/editors/vscode"
    DEPENDS ${extension_files}
    COMMENT "Packaging the VS Code extension")
  add_custom_target(vsix ALL DEPENDS zolt.vsix)
  set(zoltas_vsix "${CMAKE_CURRENT_BINARY_DIR}/zolt.vsix")
else()
  message(STATUS "The VS Code extension's npm packages are missing: no .vsix is built or installed "
                 "(cd editors/vscode && npm ci --ignore-scripts)")
endif()

# The tracked examples by name: running the README's commands leaves zoltas's files in examples/,
# which are no part of what is shipped.
set(zoltas_examples examples/countdown.asm examples/message.asm examples/vectors.asm
                    examples/logisim_dump.circ)

if(WIN32)
  # The ZIP: the programs at its top with the README and the copyright, the manual as HTML, the
  # examples and the editor files. The copyright ends in .txt, which Windows opens in a click.
  install(TARGETS ${zoltas_programs} RUNTIME DESTINATION .)
  install(FILES README.md DESTINATION .)
  install(FILES packaging/copyright DESTINATION . RENAME copyright.txt)
  install(FILES ${zoltas_examples} DESTINATION examples)
  install(DIRECTORY docs/ DESTINATION docs)
  install(DIRECTORY editors/vim/ DESTINATION editors/vim)
  if(zoltas_vsix)
    install(FILES "${zoltas_vsix}" DESTINATION editors)
  endif()
  find_program(ZOLTAS_MANDOC mandoc)
  if(ZOLTAS_MANDOC)
    set(html_pages)
    set(index "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>zoltas ${PROJECT_VERSION}</title></head><body>\n<h1>zoltas ${PROJECT_VERSION}: the manual</h1>\n<ul>\n")
    foreach(page IN LISTS zoltas_pages)
      add_custom_command(OUTPUT manual/${page}.html
        COMMAND "${CMAKE_COMMAND}" -E make_directory manual
        COMMAND "${ZOLTAS_MANDOC}" -Thtml -Oman=%N.%S.html
                "${CMAKE_CURRENT_SOURCE_DIR}/man/${page}" > manual/${page}.html
        DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/man/${page}")
      list(APPEND html_pages "${CMAKE_CURRENT_BINARY_DIR}/manual/${page}.html")
      string(REGEX REPLACE "\\.([0-9])$" "(\\1)" title "${page}")
      string(APPEND index "<li><a href=\"${page}.html\">${title}</a></li>\n")
    endforeach()
    string(APPEND index "</ul>\n</body></html>\n")
    file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/manual/index.html" "${index}")
    add_custom_target(html_manual ALL DEPENDS ${html_pages})
    install(FILES ${html_pages} "${CMAKE_CURRENT_BINARY_DIR}/manual/index.html" DESTINATION manual)
  else()
    message(STATUS "mandoc not found (Debian: mandoc): the ZIP is made without the HTML manual")
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "zoltas-${PROJECT_VERSION}-win64")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  install(TARGETS ${zoltas_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # The manual pages, compressed as Debian wants them (man reads them either way).
  find_program(ZOLTAS_GZIP gzip)
  set(compressed_pages)
  foreach(page IN LISTS zoltas_pages)
    string(REGEX MATCH "[0-9]$" section "${page}")
    set(source "${CMAKE_CURRENT_SOURCE_DIR}/man/${page}")
    if(ZOLTAS_GZIP)
      add_custom_command(OUTPUT man/${page}.gz
        COMMAND "${CMAKE_COMMAND}" -E make_directory man
        COMMAND "${ZOLTAS_GZIP}" -9n -c "${source}" > man/${page}.gz
        DEPENDS "${source}")
      list(APPEND compressed_pages "${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz")
      install(FILES "${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz"
              DESTINATION "${CMAKE_INSTALL_MANDIR}/man${section}")
    else()
      install(FILES "${source}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man${section}")
    endif()
  endforeach()
  add_custom_target(manual_pages ALL DEPENDS ${compressed_pages})

  # Shell completion. Debian's zsh looks in vendor-completions, the Debian package puts it there.
  set(ZOLTAS_BASH_COMPLETION_DIR "${CMAKE_INSTALL_DATADIR}/bash-completion/completions"
      CACHE STRING "Where bash completion scripts are installed")
  set(ZOLTAS_ZSH_COMPLETION_DIR "${CMAKE_INSTALL_DATADIR}/zsh/site-functions"
      CACHE STRING "Where zsh completion functions are installed")
  foreach(program IN LISTS zoltas_completed)
    install(FILES completions/bash/${program} DESTINATION "${ZOLTAS_BASH_COMPLETION_DIR}")
    install(FILES completions/zsh/_${program} DESTINATION "${ZOLTAS_ZSH_COMPLETION_DIR}")
  endforeach()

  # The editor files and the documentation.
  install(DIRECTORY editors/vim/ DESTINATION "${CMAKE_INSTALL_DATADIR}/zolt/vim")
  if(zoltas_vsix)
    install(FILES "${zoltas_vsix}" DESTINATION "${CMAKE_INSTALL_DATADIR}/zolt")
  endif()
  install(FILES README.md packaging/copyright DESTINATION "${CMAKE_INSTALL_DOCDIR}")
  install(FILES ${zoltas_examples} DESTINATION "${CMAKE_INSTALL_DOCDIR}/examples")
  install(DIRECTORY docs/ DESTINATION "${CMAKE_INSTALL_DOCDIR}/docs")  # what the README shows

  # The Debian package: cpack -G DEB in a build with -DZOLTAS_STATIC=OFF (Debian refuses static
  # programs), its dependencies found by dpkg-shlibdeps.
  set(ZOLTAS_MAINTAINER "zoltas developers <zoltas@example.org>"
      CACHE STRING "The Debian package's maintainer, as Name <address>")
  if(ZOLTAS_GZIP)
    configure_file(packaging/changelog.in changelog @ONLY)
    add_custom_command(OUTPUT changelog.gz
      COMMAND "${ZOLTAS_GZIP}" -9n -c changelog > changelog.gz
      DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/changelog")
    add_custom_target(debian_changelog ALL DEPENDS changelog.gz)
    install(FILES "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZOLTAS_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_GENERATOR DEB)
endif()

set(CPACK_PACKAGE_NAME zoltas)
set(CPACK_PACKAGE_VENDOR "zoltas developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "assembler for the Zolt 16-bit CPU, with disassembler and tools")
# The extended description, as Debian shows it: lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
  "zoltas translates one assembly source for the Zolt, a 16-bit CPU with
65,536 words of memory, into a memory image: a CROM text file, or a pair of
binary files for two 8-bit EEPROMs. zoltdis turns an image back into source
that assembles into the same image. zolt checks a source with diagnostics
that editors read, lists it, maps its symbols, exports the image for EEPROM
programmers, logic simulators and FPGA tools, and serves editors as a
language server.")
include(CPack)
