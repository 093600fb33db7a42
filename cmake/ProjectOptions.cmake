# Warnings and sanitizers for the project's own targets.
#
# project_warnings(<target>) turns on -Wall -Wextra -Werror for one of our
# targets, Objective-C and Objective-C++ sources included. Those also get the
# checks -Wall leaves out of Objective-C: a @selector() no class declares, an
# implementation whose parameter types differ from its declaration or from
# the protocol method it implements. Dependencies are built without it and
# their headers are included as SYSTEM, so their warnings never fail the
# build.
#
# installer_deployment_target(<target>) builds one target for the
# installer's minimum macOS (it starts on older systems than the rest and
# refuses them at run time). Nothing elsewhere.

function(project_warnings target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:C,CXX,OBJC,OBJCXX>:-Wall -Wextra -Werror>
    $<$<COMPILE_LANGUAGE:OBJC,OBJCXX>:-Wundeclared-selector -Wmethod-signatures -Woverriding-method-mismatch>)
endfunction()

function(installer_deployment_target target)
  if(APPLE)
    # Comes after the global -mmacosx-version-min on the command lines, so
    # it wins, for compiling and for the Mach-O build-version load command.
    target_compile_options(${target} PRIVATE -mmacosx-version-min=${VANTORA_INSTALLER_DEPLOYMENT_TARGET})
    get_target_property(_type ${target} TYPE)
    if(NOT _type STREQUAL "STATIC_LIBRARY")
      target_link_options(${target} PRIVATE -mmacosx-version-min=${VANTORA_INSTALLER_DEPLOYMENT_TARGET})
    endif()
  endif()
endfunction()

if(VANTORA_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(VANTORA_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
