# The Debian package (scripts/package): what `cmake --install` lays out, under /usr. The
# dependencies are computed from the programs' shared libraries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmorant)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(VELMORANT_MAINTAINER "Équipe VELMORANT II <velmorant@example.org>" CACHE STRING
  "The Debian package's maintainer (name <address>)")
set(CPACK_PACKAGE_CONTACT "${VELMORANT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELMORANT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The first line of the description; the rest follows in English, then in French.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teaching environment for the language Q / enseignement du langage Q")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A full-screen terminal environment in which students write, indent, run and
trace algorithms in the French algorithmic language Q: the shell velmorant
(six windows, a step-by-step replay of a simulation), the editor scrivel,
the compiler, interpreter and simulator calvex, and the indenter alignor.
Every text is French.

Un environnement plein écran, dans le terminal, où les étudiants écrivent,
mettent en page, exécutent et simulent pas à pas des algorithmes écrits
dans le langage algorithmique Q : le shell velmorant (six fenêtres, le rejeu
pas à pas d'une simulation), l'éditeur scrivel, le compilateur, interpréteur
et simulateur calvex, et l'indenteur alignor.")
include(CPack)
