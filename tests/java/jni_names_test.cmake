# cmake -DMODULE=cmake/JniNames.cmake -P jni_names_test.cmake
# The C names of the host class's natives, as the JVM looks them up, and the names refused
# when the build is configured.
include(${MODULE})

set(failures 0)
foreach(entry
    "org/glintfall/GameHost=org_glintfall_GameHost"
    "com/my_game/Host=com_my_1game_Host"
    "org/example/Outer$Host=org_example_Outer_00024Host"
    "org/example/Host2=org_example_Host2"
    "a/b-c=a_b_0002dc")
  string(FIND "${entry}" "=" at)
  string(SUBSTRING "${entry}" 0 ${at} class)
  math(EXPR from "${at} + 1")
  string(SUBSTRING "${entry}" ${from} -1 expected)
  glintfall_jni_mangled_class("${class}" mangled)
  if(NOT mangled STREQUAL expected)
    message(SEND_ERROR "${class}: got ${mangled}, want ${expected}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

# A refused name stops the configuration with a reason; each runs in a CMake of its own.
foreach(entry "org.example.Host=JNI form" "org/example/Hôst=ASCII" "org/example/My Host=ASCII")
  string(FIND "${entry}" "=" at)
  string(SUBSTRING "${entry}" 0 ${at} class)
  math(EXPR from "${at} + 1")
  string(SUBSTRING "${entry}" ${from} -1 reason)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/jni_names_refused.cmake
       "include(\"${MODULE}\")\nglintfall_jni_mangled_class(\"${class}\" mangled)\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -P ${CMAKE_CURRENT_BINARY_DIR}/jni_names_refused.cmake
                  RESULT_VARIABLE result ERROR_VARIABLE error)
  if(result EQUAL 0 OR NOT error MATCHES "${reason}")
    message(SEND_ERROR "${class}: not refused for \"${reason}\" (exit ${result}): ${error}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/jni_names_refused.cmake)
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} JNI names wrong")
endif()
