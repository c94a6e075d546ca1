# make deb: a Debian package of what cmake/install.cmake installs, under /usr.
# The libraries' packages come from dpkg-shlibdeps (Debian dpkg-dev, file);
# the Python package adds the interpreter it was built for and NumPy.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korva)
set(CPACK_PACKAGE_VENDOR "KORVA")
set(CPACK_PACKAGE_CONTACT "KORVA developers <korva@localhost>" CACHE STRING
    "The Maintainer of the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "estimates of additive migration out of polymer sheets")
# The long description, after the summary line; CPack indents it.
set(CPACK_PACKAGE_DESCRIPTION "korva is a full-screen text front-end that collects a scenario, writes the
input deck of one of six equation modules (MG23, MG26, MG20, MG17, MG31,
MG29), runs it and shows its listing: the fraction of a chemical additive
that migrates out of a polymer sheet into air, water or a solid within a
given time. korva-batch runs tables of scenarios through the same models on
all cores; the Python package korva does it from NumPy.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};korva;korva;/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
if(TARGET korva_python)
  get_property(python_version GLOBAL PROPERTY KORVA_PYTHON_VERSION)
  string(REGEX REPLACE "^3\\.([0-9]+)$" "\\1" minor ${python_version})
  math(EXPR next "${minor} + 1")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "python3 (>= ${python_version}), python3 (<< 3.${next}), python3-numpy")
endif()
include(CPack)
