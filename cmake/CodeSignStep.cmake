# cmake -DCODESIGN_PROGRAM=... -DCODESIGN_IDENTITY=... -DENTITLEMENTS=...
#       -DSIGN_PATH=... -P CodeSignStep.cmake
#
# Signs one file or bundle (see CodeSign.cmake). With an identity: the
# hardened runtime and a secure timestamp. Without: an ad hoc signature.

get_filename_component(_program_name "${CODESIGN_PROGRAM}" NAME)
if(_program_name STREQUAL "rcodesign")
  if(CODESIGN_IDENTITY)
    message(FATAL_ERROR "rcodesign signs ad hoc here; use codesign for the identity '${CODESIGN_IDENTITY}'")
  endif()
  set(_command "${CODESIGN_PROGRAM}" sign)
  if(ENTITLEMENTS)
    list(APPEND _command --entitlements-xml-file "${ENTITLEMENTS}")
  endif()
  list(APPEND _command "${SIGN_PATH}")
else()
  set(_command "${CODESIGN_PROGRAM}" --force)
  if(CODESIGN_IDENTITY)
    list(APPEND _command --options runtime --timestamp --sign "${CODESIGN_IDENTITY}")
  else()
    list(APPEND _command --sign -)
  endif()
  if(ENTITLEMENTS)
    list(APPEND _command --entitlements "${ENTITLEMENTS}")
  endif()
  list(APPEND _command "${SIGN_PATH}")
endif()

execute_process(COMMAND ${_command} RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "signing ${SIGN_PATH} failed (${_status})")
endif()
