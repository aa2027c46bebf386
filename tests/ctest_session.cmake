# The session every test of this build starts in, whatever the session around it sets. ctest
# reads this file before it runs the build's tests (TEST_INCLUDE_FILES, tests/CMakeLists.txt,
# through a file there that names the build's session folder), and the tests inherit ctest's
# environment. scripts/test runs its other test programs through it as well:
#
#     cmake -DVANTREL_TEST_SESSION_FOLDER=<folder> "-DVANTREL_TEST_COMMAND=<program>;<argument>..." \
#           -P tests/ctest_session.cmake
#
# What it sets, and why:
# - The locale and time zone of scripts/test. Without this, LANGUAGE and LC_ALL from the session
#   (the application reads LANGUAGE first, ICU and Qt the LC_* categories) and the session's LANG
#   and TZ would decide texts, numbers and dates. A test that needs another locale sets its own.
# - No proxy. libcurl sends the tests' requests to their loopback servers through the session's
#   http_proxy unless no_proxy names 127.0.0.1, and libmpv's FFmpeg reads http_proxy too; a test
#   of the program behind a proxy sets the variables itself.
# - A home, XDG folders (configuration, cache, data, state) and a runtime folder of the run's
#   own, empty at its start, so no test reads the user's settings or writes into the user's
#   folders: Qt's QML and shader caches, PulseAudio's link, the downloads' staging folder (whose
#   sweep deletes what it finds there), the program's defaults. The system's XDG search folders
#   take their standard values.
# - No session bus and no display of the session: a test that needs either starts its own (the
#   private bus, the virtual display), and none reaches the user's keyring or desktop.
# - A system bus address where nothing listens (a socket path in the run's folder that nobody
#   makes), so no test asks the machine's logind or power daemons anything: the sleep observer
#   and the system metrics find no system bus, and a test of them serves its own and names it.
# - No sound server of the session: no PULSE_SERVER or other PulseAudio or PipeWire variable that
#   names a server, a runtime folder or a configuration, so libpulse and mpv look in the run's
#   own empty runtime folder and find none.
# - The system's programs alone on PATH (/usr/bin, /bin, /usr/sbin, /sbin: what Debian's
#   packages install), so a program in the user's home or /usr/local never stands in for the one
#   scripts/bootstrap installed. A test that needs a program of its own names it by its path.
# - A temporary folder (TMPDIR) in the run's folder: what a test leaves there goes with the next
#   run, never into the machine's /tmp. What tests of several build folders share on purpose (the
#   lock of a fixed loopback port) names /tmp itself.
# The folder is made again at each run: one ctest run at a time per build folder, as ctest's own
# logs there already require.
set(ENV{TZ} UTC)
set(ENV{LANG} C.UTF-8)
foreach(name IN ITEMS LANGUAGE LC_ALL LC_ADDRESS LC_COLLATE LC_CTYPE LC_IDENTIFICATION LC_MEASUREMENT LC_MESSAGES
                      LC_MONETARY LC_NAME LC_NUMERIC LC_PAPER LC_TELEPHONE LC_TIME)
  unset(ENV{${name}})
endforeach()
foreach(name IN ITEMS http_proxy HTTP_PROXY https_proxy HTTPS_PROXY ftp_proxy FTP_PROXY all_proxy ALL_PROXY no_proxy
                      NO_PROXY)
  unset(ENV{${name}})
endforeach()
foreach(name IN ITEMS DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY XAUTHORITY XDG_CONFIG_DIRS XDG_DATA_DIRS)
  unset(ENV{${name}})
endforeach()
foreach(name IN ITEMS PULSE_SERVER PULSE_RUNTIME_PATH PULSE_STATE_PATH PULSE_CLIENTCONFIG PULSE_COOKIE PULSE_SINK
                      PULSE_SOURCE PIPEWIRE_REMOTE PIPEWIRE_RUNTIME_DIR PIPEWIRE_CONFIG_DIR)
  unset(ENV{${name}})
endforeach()
set(ENV{PATH} "/usr/bin:/bin:/usr/sbin:/sbin")

if(NOT VANTREL_TEST_SESSION_FOLDER)
  message(FATAL_ERROR "ctest_session.cmake: VANTREL_TEST_SESSION_FOLDER names no folder")
endif()
file(REMOVE_RECURSE "${VANTREL_TEST_SESSION_FOLDER}")
set(home "${VANTREL_TEST_SESSION_FOLDER}/home")
file(MAKE_DIRECTORY "${home}/.config" "${home}/.cache" "${home}/.local/share" "${home}/.local/state"
     "${VANTREL_TEST_SESSION_FOLDER}/runtime" "${VANTREL_TEST_SESSION_FOLDER}/tmp")
# The runtime folder is the user's alone, as the XDG rules ask (libraries refuse one that is not).
file(CHMOD "${VANTREL_TEST_SESSION_FOLDER}/runtime" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{HOME} "${home}")
set(ENV{XDG_CONFIG_HOME} "${home}/.config")
set(ENV{XDG_CACHE_HOME} "${home}/.cache")
set(ENV{XDG_DATA_HOME} "${home}/.local/share")
set(ENV{XDG_STATE_HOME} "${home}/.local/state")
set(ENV{XDG_RUNTIME_DIR} "${VANTREL_TEST_SESSION_FOLDER}/runtime")
set(ENV{TMPDIR} "${VANTREL_TEST_SESSION_FOLDER}/tmp")
set(ENV{DBUS_SYSTEM_BUS_ADDRESS} "unix:path=${VANTREL_TEST_SESSION_FOLDER}/no-system-bus")

if(VANTREL_TEST_COMMAND)
  execute_process(COMMAND ${VANTREL_TEST_COMMAND} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "ctest_session.cmake: the test program ended with ${status}")
  endif()
endif()
