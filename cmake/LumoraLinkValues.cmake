# The maker's hosts, addresses and names that the application links return.
# lumora_check_link_values() stops with a message naming the first value that
# does not have the form the links need; it reads the LUMORA_LINK_* variables.

function(_lumora_link_fail name value form)
  message(FATAL_ERROR "${name} is \"${value}\": it must be ${form}.")
endfunction()

function(_lumora_check_host name)
  set(value "${${name}}")
  set(label "[a-z0-9]([a-z0-9-]*[a-z0-9])?")
  if(NOT value MATCHES "^${label}(\\.${label})+$")
    _lumora_link_fail(${name} "${value}" "a lower-case host name with at least two labels, such as www.example.org")
  endif()
endfunction()

function(_lumora_check_fixed_length name length pattern form)
  set(value "${${name}}")
  string(LENGTH "${value}" actual)
  if(NOT actual EQUAL length OR NOT value MATCHES "^${pattern}+$")
    _lumora_link_fail(${name} "${value}" "${form}")
  endif()
endfunction()

function(_lumora_check_page name suffix)
  set(value "${${name}}")
  set(label "[a-z0-9]([a-z0-9-]*[a-z0-9])?")
  if(NOT value MATCHES "^https://${label}(\\.${label})+(/[A-Za-z0-9._~/-]*)?$")
    _lumora_link_fail(${name} "${value}" "an https address of letters, digits and \"-._~/\"")
  endif()
  if(suffix AND NOT value MATCHES "${suffix}$")
    _lumora_link_fail(${name} "${value}" "an https address ending in \"${suffix}\"")
  endif()
endfunction()

function(lumora_check_link_values)
  foreach(host DOWNLOAD_HOST WEB_HOST FEEDBACK_HOST CRASH_HOST ANALYTICS_HOST MEASUREMENT_HOST)
    _lumora_check_host(LUMORA_LINK_${host})
  endforeach()
  _lumora_check_fixed_length(LUMORA_LINK_CRASH_PROJECT_ID 16 "[0-9]" "16 decimal digits")
  _lumora_check_fixed_length(LUMORA_LINK_CRASH_PUBLIC_KEY 32 "[0-9a-f]" "32 lower-case hexadecimal digits")
  set(label "[a-z0-9]([a-z0-9-]*[a-z0-9])?")
  if(NOT LUMORA_LINK_SUPPORT_EMAIL MATCHES "^[A-Za-z0-9._+-]+@${label}(\\.${label})+$")
    _lumora_link_fail(LUMORA_LINK_SUPPORT_EMAIL "${LUMORA_LINK_SUPPORT_EMAIL}"
      "an e-mail address such as support@example.org")
  endif()
  _lumora_check_page(LUMORA_LINK_TWITTER_URL "")
  _lumora_check_page(LUMORA_LINK_YOUTUBE_URL "")
  _lumora_check_page(LUMORA_LINK_REDDIT_URL "/")
  _lumora_check_page(LUMORA_LINK_REVIEW_URL "")
  if(NOT LUMORA_LINK_BRAND MATCHES "^[a-z]+$")
    _lumora_link_fail(LUMORA_LINK_BRAND "${LUMORA_LINK_BRAND}" "one lower-case word")
  endif()
endfunction()

# The defaults, all under the reserved example.org domain. In script mode
# (cmake -P) a value given with -D is kept.
macro(_lumora_link_default name value doc)
  if(CMAKE_SCRIPT_MODE_FILE)
    if(NOT DEFINED ${name})
      set(${name} "${value}")
    endif()
  else()
    set(${name} "${value}" CACHE STRING "${doc}")
  endif()
endmacro()

macro(lumora_link_value_defaults)
  _lumora_link_default(LUMORA_LINK_DOWNLOAD_HOST "download.example.org" "Host of the update, message, news and advertisement feeds")
  _lumora_link_default(LUMORA_LINK_WEB_HOST "www.example.org" "Host of the maker's web site")
  _lumora_link_default(LUMORA_LINK_FEEDBACK_HOST "feedback.example.org" "Host of the feedback site")
  _lumora_link_default(LUMORA_LINK_CRASH_HOST "crash.example.org" "Ingestion host of the crash-report service")
  _lumora_link_default(LUMORA_LINK_ANALYTICS_HOST "analytics.example.org"
    "Host of the maker's analytics collect endpoint (plain HTTP, port 8018)")
  _lumora_link_default(LUMORA_LINK_MEASUREMENT_HOST "measurement.example.org"
    "Host of the measurement-protocol collect endpoint (plain HTTP)")
  _lumora_link_default(LUMORA_LINK_CRASH_PROJECT_ID "1000000000000001" "Crash-report project id (16 digits)")
  _lumora_link_default(LUMORA_LINK_CRASH_PUBLIC_KEY "0123456789abcdef0123456789abcdef"
    "Public key of the crash-report project (32 lower-case hexadecimal digits)")
  _lumora_link_default(LUMORA_LINK_SUPPORT_EMAIL "support@example.org" "Support e-mail address")
  _lumora_link_default(LUMORA_LINK_TWITTER_URL "https://social.example.org/example" "The maker's short-message page")
  _lumora_link_default(LUMORA_LINK_YOUTUBE_URL "https://video.example.org/example" "The maker's video channel")
  _lumora_link_default(LUMORA_LINK_REDDIT_URL "https://forum.example.org/r/example/" "The maker's community forum")
  _lumora_link_default(LUMORA_LINK_REVIEW_URL "https://reviews.example.org/example" "The product's review page")
  _lumora_link_default(LUMORA_LINK_BRAND "example" "The maker's brand word")
endmacro()

# cmake -D<name>=<value> -P LumoraLinkValues.cmake checks a set of values.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  lumora_link_value_defaults()
  lumora_check_link_values()
endif()
