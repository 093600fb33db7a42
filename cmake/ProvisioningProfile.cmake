# Checks a provisioning profile against the signing configuration at
# configure time. The system kills an app at launch, without a message, when
# its restricted entitlements are not granted by the profile it embeds, and
# refuses to install its extension when the profile belongs to another team;
# a configure that fails names the reason instead.
#
# provisioning_profile_problems(<variable> PROFILE <file> TEAM_ID <team>
#     APP_ID <bundle id> [IDENTITY <signing identity>] [GRANTS <key>...])
#
# sets <variable> to the problems found, one sentence each (empty when the
# profile fits):
#   - the file holds no property list (it is not a profile);
#   - the profile is for another team than TEAM_ID;
#   - it grants another application identifier than <TEAM_ID>.<APP_ID>
#     (a wildcard such as <team>.* or <team>.com.example.* covers APP_ID);
#   - it does not grant one of the GRANTS keys (each must be <true/>);
#   - it has expired;
#   - its kind does not fit the identity: a Developer ID identity needs a
#     Developer ID profile (one for all devices), an Apple Development
#     identity a development profile (one that lists its Macs). Other
#     identities (a certificate hash, a distribution identity) are not
#     checked for this.
#
# A profile is a CMS-signed message whose content, an XML property list,
# lies in the file unencoded; it is read from there, without checking the
# signature (the signing program and the system do that).

# The text of the element that follows <key>KEY</key> in TEXT: a string's or
# date's text, "true"/"false" for booleans, the first string of an array.
# Empty when the key is absent.
function(_profile_value variable text key)
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" _key "${key}")
  set(_space "[ \t\r\n]*")
  if(text MATCHES "<key>${_key}</key>${_space}<(true|false)/>")
    set(_value "${CMAKE_MATCH_1}")
  elseif(text MATCHES "<key>${_key}</key>${_space}<array>${_space}<string>([^<]*)</string>")
    set(_value "${CMAKE_MATCH_1}")
  elseif(text MATCHES "<key>${_key}</key>${_space}<(string|date)>([^<]*)</")
    set(_value "${CMAKE_MATCH_2}")
  else()
    set(_value "")
  endif()
  set(${variable} "${_value}" PARENT_SCOPE)
endfunction()

function(provisioning_profile_problems variable)
  cmake_parse_arguments(P "" "PROFILE;TEAM_ID;APP_ID;IDENTITY" "GRANTS" ${ARGN})
  set(_problems)
  file(STRINGS "${P_PROFILE}" _lines ENCODING UTF-8)
  list(JOIN _lines "\n" _text)
  string(FIND "${_text}" "<plist" _start)
  string(FIND "${_text}" "</plist>" _end REVERSE)
  if(_start EQUAL -1 OR _end LESS _start)
    set(${variable} "it holds no property list, so it is not a provisioning profile" PARENT_SCOPE)
    return()
  endif()
  math(EXPR _length "${_end} - ${_start}")
  string(SUBSTRING "${_text}" ${_start} ${_length} _text)

  _profile_value(_team "${_text}" TeamIdentifier)
  if(NOT _team STREQUAL P_TEAM_ID)
    list(APPEND _problems "it is for the team '${_team}', not VANTORA_TEAM_ID '${P_TEAM_ID}'")
  endif()

  set(_wanted "${P_TEAM_ID}.${P_APP_ID}")
  _profile_value(_granted "${_text}" com.apple.application-identifier)
  if(_granted STREQUAL "")
    _profile_value(_granted "${_text}" application-identifier)
  endif()
  set(_covered FALSE)
  if(_granted STREQUAL _wanted)
    set(_covered TRUE)
  elseif(_granted MATCHES "^(.*)\\*$")
    string(FIND "${_wanted}" "${CMAKE_MATCH_1}" _at)
    if(_at EQUAL 0)
      set(_covered TRUE)
    endif()
  endif()
  if(NOT _covered)
    list(APPEND _problems "it grants the application identifier '${_granted}', not '${_wanted}'")
  endif()

  foreach(_key IN LISTS P_GRANTS)
    _profile_value(_value "${_text}" ${_key})
    if(NOT _value STREQUAL "true")
      list(APPEND _problems "it does not grant ${_key}")
    endif()
  endforeach()

  _profile_value(_expires "${_text}" ExpirationDate)
  string(TIMESTAMP _now "%Y-%m-%dT%H:%M:%SZ" UTC)
  if(_expires AND _expires STRLESS _now)
    list(APPEND _problems "it expired on ${_expires}")
  endif()

  _profile_value(_all_devices "${_text}" ProvisionsAllDevices)
  string(FIND "${_text}" "<key>ProvisionedDevices</key>" _lists_devices)
  if(P_IDENTITY MATCHES "^Developer ID Application" AND NOT _all_devices STREQUAL "true")
    list(APPEND _problems "it is not a Developer ID profile, which the identity '${P_IDENTITY}' needs")
  elseif(P_IDENTITY MATCHES "^(Apple Development|Mac Developer)" AND _lists_devices EQUAL -1)
    list(APPEND _problems
      "it is not a development profile (one that lists its Macs), which the identity '${P_IDENTITY}' needs")
  endif()
  set(${variable} "${_problems}" PARENT_SCOPE)
endfunction()
