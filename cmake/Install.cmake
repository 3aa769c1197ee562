# What `cmake --install` puts under the prefix: the programs in bin, the delivered texts and the
# samples in share/velmorant (data/), the manual pages in share/man/man1 (docs/man/), the README
# with its pictures and the user guide in share/doc/velmorant. Installed, each program finds the
# texts in ../share/velmorant beside its own directory, and the shell finds the tools beside
# itself or along PATH.
include(GNUInstallDirs)
set(velmorant_programs velmorant scrivel calvex alignor)
if(TARGET traduq_program)
  list(APPEND velmorant_programs traduq_program)
endif()
install(TARGETS ${velmorant_programs} RUNTIME DESTINATION bin)
set(VELMORANT_DOC_DIR share/doc/velmorant)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${VELMORANT_DOC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/demo2.txt DESTINATION ${VELMORANT_DOC_DIR} RENAME guide.txt)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${VELMORANT_DOC_DIR}/docs
  FILES_MATCHING PATTERN "*.svg" PATTERN "man" EXCLUDE)
