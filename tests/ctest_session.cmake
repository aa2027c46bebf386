# Read by ctest before it runs this build's tests (TEST_INCLUDE_FILES, tests/CMakeLists.txt): the
# tests inherit ctest's environment, so a run started in the build folder from any session gets
# the locale and time zone that scripts/test gives its runs. Without this, LANGUAGE and LC_ALL
# from the session (the application reads LANGUAGE first, ICU and Qt the LC_* categories) and
# the session's LANG and TZ would decide texts, numbers and dates. A test that needs another
# locale sets its own.
set(ENV{TZ} UTC)
set(ENV{LANG} C.UTF-8)
foreach(name IN ITEMS LANGUAGE LC_ALL LC_ADDRESS LC_COLLATE LC_CTYPE LC_IDENTIFICATION LC_MEASUREMENT LC_MESSAGES
                      LC_MONETARY LC_NAME LC_NUMERIC LC_PAPER LC_TELEPHONE LC_TIME)
  unset(ENV{${name}})
endforeach()
