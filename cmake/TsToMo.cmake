# cmake -DLCONVERT=... -DMSGFMT=... -DTS=<in.ts> -DPO=<work.po> -DMO=<out.mo> -P TsToMo.cmake
# One Qt translation source as a gettext catalogue holding what lrelease would put in the .qm.

# Obsolete and vanished texts: lrelease leaves them out (msgfmt would skip them as #~ anyway).
execute_process(COMMAND "${LCONVERT}" -no-obsolete -of po -o "${PO}" -i "${TS}"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "lconvert could not read ${TS}")
endif()

# lconvert writes Qt's context as msgctxt "Context|disambiguation". The programs ask gettext
# with the context alone (msgctxt "Context"), so the bare "|" goes; a disambiguated text keeps
# its suffix, out of reach of the core, whose texts have none.
file(READ "${PO}" po)
string(REGEX REPLACE "\nmsgctxt \"(([^\"\\\\\n]|\\\\.)*)\\|\"\n" "\nmsgctxt \"\\1\"\n" po "${po}")
if(po MATCHES "\nmsgctxt \"\"\n")
    message(FATAL_ERROR "${TS}: a context lconvert wrapped over lines; shorten it")
endif()
file(WRITE "${PO}" "${po}")

# Unfinished translations that have a text are used, as lrelease does by default: lconvert marks
# them fuzzy, which msgfmt would drop. Placeholders must match their source's (qt-format).
execute_process(COMMAND "${MSGFMT}" --check-format --use-fuzzy -o "${MO}" "${PO}"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(REMOVE "${MO}")
    message(FATAL_ERROR "msgfmt rejected ${PO} (from ${TS})")
endif()
