# The program's organisation domain and its installer's upgrade code.
# lumora_check_identity_values() stops with a message naming a value that
# does not have the form the identity record needs.

# The defaults are set as the link values' are (a cache variable; in script
# mode a value given with -D is kept).
include(${CMAKE_CURRENT_LIST_DIR}/LumoraLinkValues.cmake)

macro(lumora_identity_value_defaults)
  _lumora_link_default(LUMORA_ORGANIZATION_DOMAIN "example.org"
    "The maker's web domain: the Qt organisation name, root of the settings and data folders")
  _lumora_link_default(LUMORA_UPGRADE_CODE "6f1d2c3b-4a5e-4f60-8b7a-9c0d1e2f3a4b"
    "The installer package's upgrade code: a GUID, lower-case, 8-4-4-4-12, without braces")
endmacro()

function(lumora_check_identity_values)
  set(label "[a-z0-9]([a-z0-9-]*[a-z0-9])?")
  if(NOT LUMORA_ORGANIZATION_DOMAIN MATCHES "^${label}(\\.${label})+$")
    message(FATAL_ERROR "LUMORA_ORGANIZATION_DOMAIN is \"${LUMORA_ORGANIZATION_DOMAIN}\": it must be "
      "a lower-case domain name with at least two labels, such as example.org.")
  endif()
  set(hex "[0-9a-f]")
  if(NOT LUMORA_UPGRADE_CODE MATCHES
      "^${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}-${hex}${hex}${hex}${hex}-${hex}${hex}${hex}${hex}-${hex}${hex}${hex}${hex}-${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}$")
    message(FATAL_ERROR "LUMORA_UPGRADE_CODE is \"${LUMORA_UPGRADE_CODE}\": it must be "
      "a GUID of lower-case hexadecimal digits in the form 8-4-4-4-12, without braces.")
  endif()
endfunction()

# cmake -D<name>=<value> -P LumoraIdentityValues.cmake checks a set of values.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  lumora_identity_value_defaults()
  lumora_check_identity_values()
endif()
