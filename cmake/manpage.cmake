# cmake -DHELP2MAN=... -DPROGRAM=... -DOUTPUT=... -P manpage.cmake
# A man page from the program's --help and --version, through help2man. The
# thread count --help shows ("here 15") is this machine's, not the page's.
get_filename_component(name ${PROGRAM} NAME)
execute_process(
  COMMAND ${HELP2MAN} --no-info --no-discard-stderr
          --name "many KORVA scenarios from CSV files or decks, the results as one table"
          ${PROGRAM}
  OUTPUT_VARIABLE page RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man ${PROGRAM} failed: ${status}")
endif()
string(REGEX REPLACE ", here [0-9]+\\)" ")" page "${page}")
file(WRITE ${OUTPUT} "${page}")
