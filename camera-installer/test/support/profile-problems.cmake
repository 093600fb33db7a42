# cmake -DPROFILE=<file> -DTEAM_ID=<team> -DAPP_ID=<bundle id> [-DIDENTITY=<identity>]
#       -P profile-problems.cmake
#
# Prints, one a line, what provisioning_profile_problems() (the configure
# check of the container app's profile) finds wrong with PROFILE.
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/ProvisioningProfile.cmake)
provisioning_profile_problems(problems PROFILE "${PROFILE}" TEAM_ID "${TEAM_ID}" APP_ID "${APP_ID}"
  IDENTITY "${IDENTITY}" GRANTS com.apple.developer.system-extension.install)
foreach(problem IN LISTS problems)
  message("${problem}")
endforeach()
