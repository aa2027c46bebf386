# Deployment settings and version keys of the application, baked into one generated header.
#
# The server host names are deployment settings: set them when configuring a build for a real
# deployment (-DVANTREL_PRODUCTION_HOST=...). The defaults are placeholders that never resolve.
# The header is rewritten at every build (the source revision moves with each commit) but only
# touched when its text changes, and only one source file includes it.

set(VANTREL_PRODUCTION_HOST "production.vantrel.invalid" CACHE STRING "Host name of the production server (\":port\" for another port than 443)")
set(VANTREL_DEVELOPMENT_HOST "development.vantrel.invalid" CACHE STRING "Host name of the development server (\":port\" for another port than 443)")
set(VANTREL_LOCAL_NETWORK_HOST "local.vantrel.invalid" CACHE STRING "Host name of the server on the local network (both local options)")
set(VANTREL_LOOPBACK_HOST "127.0.0.1" CACHE STRING "Loopback host of the local development preset")
set(VANTREL_MOVIE_DATABASE_API_HOST "api.themoviedb.org" CACHE STRING "Host name of the movie database's API")
set(VANTREL_MOVIE_DATABASE_SITE_HOST "www.themoviedb.org" CACHE STRING "Host name of the movie database's web site (title pages of shared links)")
set(VANTREL_MOVIE_DATABASE_IMAGE_HOST "image.tmdb.org" CACHE STRING "Host name of the movie database's images")
set(VANTREL_SHARE_WEB_HOST "share.vantrel.invalid" CACHE STRING "Host name of the share links' web form (lower case)")
set(VANTREL_VIDEO_SITE_THUMBNAIL_HOST "i.ytimg.com" CACHE STRING "Host name of the video site's thumbnail pictures of trailers")
set(VANTREL_TITLE_DATABASE_SITE_HOST "www.imdb.com" CACHE STRING "Host name of the title database's web site (the IMDb pages of detail links)")
set(VANTREL_BUILD_NUMBER "" CACHE STRING "Build number of this build (empty: none)")
set(VANTREL_SOURCE_REVISION "" CACHE STRING "Source revision of this build (empty: the git revision of the source tree, when there is one)")

foreach(option VANTREL_PRODUCTION_HOST VANTREL_DEVELOPMENT_HOST VANTREL_LOCAL_NETWORK_HOST VANTREL_LOOPBACK_HOST
               VANTREL_MOVIE_DATABASE_API_HOST VANTREL_MOVIE_DATABASE_SITE_HOST VANTREL_MOVIE_DATABASE_IMAGE_HOST
               VANTREL_SHARE_WEB_HOST VANTREL_VIDEO_SITE_THUMBNAIL_HOST VANTREL_TITLE_DATABASE_SITE_HOST)
  # A registered name or an IPv4 address; an IPv6 address in brackets. The servers' own hosts
  # may add ":" and a port from 1 to 65535 (as their deployment settings may).
  set(host "${${option}}")
  if(option MATCHES "^VANTREL_(PRODUCTION|DEVELOPMENT|LOOPBACK)_HOST$" AND host MATCHES "^(.*):([0-9]+)$")
    set(host "${CMAKE_MATCH_1}")
    set(port "${CMAKE_MATCH_2}")
    string(LENGTH "${port}" digits)
    if(digits GREATER 5 OR port LESS 1 OR port GREATER 65535)
      message(FATAL_ERROR "${option} has a port outside 1-65535: '${${option}}'")
    endif()
  endif()
  if(NOT host MATCHES "^([A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?|\\[[0-9A-Fa-f:.]+\\])$")
    message(FATAL_ERROR "${option} is not a host name: '${${option}}'")
  endif()
endforeach()
# Share links are compared with the share host lower-cased.
if(NOT VANTREL_SHARE_WEB_HOST MATCHES "^[a-z0-9.-]+$")
  message(FATAL_ERROR "VANTREL_SHARE_WEB_HOST must be a lower-case host name: '${VANTREL_SHARE_WEB_HOST}'")
endif()
if(NOT VANTREL_BUILD_NUMBER MATCHES "^[A-Za-z0-9._-]*$")
  message(FATAL_ERROR "VANTREL_BUILD_NUMBER may hold only letters, digits, '.', '_' and '-': '${VANTREL_BUILD_NUMBER}'")
endif()
if(NOT VANTREL_SOURCE_REVISION MATCHES "^[0-9A-Fa-f]*$")
  message(FATAL_ERROR "VANTREL_SOURCE_REVISION must be hexadecimal: '${VANTREL_SOURCE_REVISION}'")
endif()

find_package(Git QUIET)

set(VANTREL_BUILD_INFO_HEADER ${PROJECT_BINARY_DIR}/generated/client/config/BuildConfiguration.h)
add_custom_target(vantrel_build_info
  COMMAND ${CMAKE_COMMAND}
          -DOUTPUT=${VANTREL_BUILD_INFO_HEADER}
          -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DGIT_EXECUTABLE=${GIT_EXECUTABLE}
          -DVERSION=${PROJECT_VERSION}
          -DBUILD_NUMBER=${VANTREL_BUILD_NUMBER}
          -DSOURCE_REVISION=${VANTREL_SOURCE_REVISION}
          -DPRODUCTION_HOST=${VANTREL_PRODUCTION_HOST}
          -DDEVELOPMENT_HOST=${VANTREL_DEVELOPMENT_HOST}
          -DLOCAL_NETWORK_HOST=${VANTREL_LOCAL_NETWORK_HOST}
          -DLOOPBACK_HOST=${VANTREL_LOOPBACK_HOST}
          -DMOVIE_DATABASE_API_HOST=${VANTREL_MOVIE_DATABASE_API_HOST}
          -DMOVIE_DATABASE_SITE_HOST=${VANTREL_MOVIE_DATABASE_SITE_HOST}
          -DMOVIE_DATABASE_IMAGE_HOST=${VANTREL_MOVIE_DATABASE_IMAGE_HOST}
          -DSHARE_WEB_HOST=${VANTREL_SHARE_WEB_HOST}
          -DVIDEO_SITE_THUMBNAIL_HOST=${VANTREL_VIDEO_SITE_THUMBNAIL_HOST}
          -DTITLE_DATABASE_SITE_HOST=${VANTREL_TITLE_DATABASE_SITE_HOST}
          -P ${PROJECT_SOURCE_DIR}/cmake/GenerateBuildConfiguration.cmake
  BYPRODUCTS ${VANTREL_BUILD_INFO_HEADER}
  COMMENT "Build configuration header"
  VERBATIM)
