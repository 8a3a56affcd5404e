# The installation set that `cmake --install` lays out in its prefix: the
# installer, the two setup programs and every module program side by side,
# with the shipped folders ("PrintFrm", "Vln_prod", "napoveda" with each
# program's help, "translations" with Qt's Czech texts) and the "build" file
# and "insmon.html" beside them, exactly as build/bin holds them (whatever a part
# of the tree copies into those folders of build/bin travels along). The
# setup programs install from that folder. A module program that is not
# built (yet) is left out; the setup programs report it as missing.
set(VELORIN_INSTALLATION_SET insvlr velsetc velsetp vlrcen vlrcrun vlrprod vlrprun)
foreach(program IN LISTS VELORIN_INSTALLATION_SET)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION .)
  endif()
endforeach()
foreach(folder PrintFrm Vln_prod napoveda translations)
  install(DIRECTORY ${PROJECT_BINARY_DIR}/bin/${folder} DESTINATION . OPTIONAL)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/bin/build ${PROJECT_BINARY_DIR}/bin/insmon.html DESTINATION .)
# The scheduling kit: example systemd units and timers for the four daily
# jobs and a crontab, in "planovani" beside the programs.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/dist/systemd ${PROJECT_SOURCE_DIR}/dist/cron
        DESTINATION planovani)
