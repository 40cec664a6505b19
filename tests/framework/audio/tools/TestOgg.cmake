# The Ogg test and benchmark files are encoded at build time by a program of
# their own, through the sample data's encoder (tools/oggencode): the encoder
# library never shares a program with the decoder.

# Defines the tone maker make_test_ogg once, whichever folder asks first.
function(vireo_test_ogg_encoder)
  if(NOT TARGET make_test_ogg)
    add_executable(make_test_ogg "${VIREO_SOURCE_ROOT}/tests/framework/audio/tools/make_test_ogg.cpp")
    target_link_libraries(make_test_ogg PRIVATE oggencoder)
    vireo_warnings(make_test_ogg)
  endif()
endfunction()

# A 60-second stereo 440 Hz tone named `file` in this build folder, made by
# the target `data_target`; its full path goes to `out_var`.
function(vireo_bench_ogg data_target file out_var)
  vireo_test_ogg_encoder()
  set(ogg "${CMAKE_CURRENT_BINARY_DIR}/${file}")
  add_custom_command(OUTPUT "${ogg}"
    COMMAND make_test_ogg "${ogg}" 60 44100 2 440
    DEPENDS make_test_ogg)
  add_custom_target(${data_target} DEPENDS "${ogg}")
  set(${out_var} "${ogg}" PARENT_SCOPE)
endfunction()
