# Compiles every file under a folder into one GResource bundle (the
# application's "main bundle"), exposed as a C source to link in.
function(brindlecove_resource_bundle name dir)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/*)
  list(FILTER files EXCLUDE REGEX "(^|/)\\.")
  set(xml "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gresources>\n  <gresource prefix=\"/com/brindlecove/app\">\n")
  set(deps "")
  foreach(f ${files})
    string(APPEND xml "    <file>${f}</file>\n")
    list(APPEND deps ${dir}/${f})
  endforeach()
  string(APPEND xml "  </gresource>\n</gresources>\n")
  set(xml_file ${CMAKE_BINARY_DIR}/${name}.gresource.xml)
  file(WRITE ${xml_file}.in "${xml}")
  configure_file(${xml_file}.in ${xml_file} COPYONLY)
  set(out ${CMAKE_BINARY_DIR}/${name}.c)
  add_custom_command(OUTPUT ${out}
    COMMAND ${GLIB_COMPILE_RESOURCES} --target=${out} --sourcedir=${dir} --generate-source --c-name=${name} ${xml_file}
    DEPENDS ${xml_file} ${deps}
    COMMENT "Bundling resources")
  set(${name}_SOURCE ${out} PARENT_SCOPE)
endfunction()
