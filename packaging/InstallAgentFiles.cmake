# Run by `cmake --install`: installs the agent's systemd unit and example configuration with the
# folders of this installation. packaging/korva-agent.service and korva-agent.conf are written
# for the usual layout (program in /usr/local/bin, configuration in /etc/korva-agent, this README
# in /usr/share/doc/korva-agent); here those folders become the ones the installation uses, so
# the unit starts the program that was installed, with the configuration that was installed.
#
# Set by the install rules: KORVA_SOURCE_DIR, KORVA_WORK_DIR, KORVA_BINDIR, KORVA_SYSCONFDIR,
# KORVA_DOCDIR, KORVA_UNITDIR (absolute, or relative to the install prefix).

function(korva_full_dir var dir)
    if(IS_ABSOLUTE "${dir}")
        set(${var} "${dir}" PARENT_SCOPE)
    elseif(dir STREQUAL "etc" AND CMAKE_INSTALL_PREFIX STREQUAL "/usr")
        set(${var} "/etc" PARENT_SCOPE) # as GNUInstallDirs: /usr keeps its configuration in /etc
    else()
        set(${var} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
    endif()
endfunction()

korva_full_dir(bindir "${KORVA_BINDIR}")
korva_full_dir(sysconfdir "${KORVA_SYSCONFDIR}")
korva_full_dir(docdir "${KORVA_DOCDIR}")
korva_full_dir(unitdir "${KORVA_UNITDIR}")
set(confdir "${sysconfdir}/korva-agent")

function(korva_adapt source target)
    file(READ "${source}" text)
    string(REPLACE "/usr/local/bin/korva-agent" "${bindir}/korva-agent" text "${text}")
    string(REPLACE "/etc/korva-agent" "${confdir}" text "${text}")
    string(REPLACE "/usr/share/doc/korva-agent" "${docdir}" text "${text}")
    file(WRITE "${target}" "${text}")
endfunction()

file(MAKE_DIRECTORY "${KORVA_WORK_DIR}")
korva_adapt("${KORVA_SOURCE_DIR}/packaging/korva-agent.service"
            "${KORVA_WORK_DIR}/korva-agent.service")
korva_adapt("${KORVA_SOURCE_DIR}/packaging/korva-agent.conf" "${KORVA_WORK_DIR}/korva-agent.conf")

file(INSTALL "${KORVA_WORK_DIR}/korva-agent.service" DESTINATION "${unitdir}"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# The example stays beside the README; the configuration the unit reads is installed only when
# there is none, so a reinstall never replaces the users and settings of an installation. It
# holds password hashes: not readable by others.
file(INSTALL "${KORVA_WORK_DIR}/korva-agent.conf" DESTINATION "${docdir}"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# The one folder getconf and putconf use (its owner is set when the agent's user exists).
file(MAKE_DIRECTORY "$ENV{DESTDIR}${confdir}/conf.d")
if(EXISTS "$ENV{DESTDIR}${confdir}/korva-agent.conf")
    message(STATUS "Keeping: $ENV{DESTDIR}${confdir}/korva-agent.conf")
else()
    file(INSTALL "${KORVA_WORK_DIR}/korva-agent.conf" DESTINATION "${confdir}"
         PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ)
endif()
