# How a build of the program becomes a site: one folder holding the page,
# its style, the program's script with its wasm inside, the splash, the
# icons, the web app manifest and the service worker. Included from
# ui/web/CMakeLists.txt; the benchmark build makes a site of its own so.

find_program(TANDRIL_PYTHON3 python3 REQUIRED)
mark_as_advanced(TANDRIL_PYTHON3)

# The script the page runs the program from; its name gives the title.
set(TANDRIL_PROGRAM_NAME Tandril CACHE INTERNAL "The program's script, without .js")

# What every build of the program for the page links: the windows, the
# page's side of the kit, and the events the page hands in
# (page_events.cpp, which no other code calls, so it goes into every program
# itself rather than into a library the linker could pass over).
add_library(tandril_web_program INTERFACE)
target_sources(tandril_web_program INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/page_events.cpp)
target_link_libraries(tandril_web_program INTERFACE tandril_ui tandril_page)
target_link_options(tandril_web_program INTERFACE
    # A factory, createTandril, in a classic script that carries the wasm
    # inside: the only kind a page opened from disk (file://) may run.
    -sMODULARIZE=1 -sEXPORT_NAME=createTandril -sSINGLE_FILE=1
    -sENVIRONMENT=web
    # The picture is as large as the viewport in device pixels.
    -sALLOW_MEMORY_GROWTH=1
    # No eval or new Function: pages with a strict content policy run it too.
    -sDYNAMIC_EXECUTION=0
    # Smaller: a malloc for a program that allocates little after its start,
    # no options taken from the page (main.js gives none), and the
    # browsers' own UTF-8 decoder.
    -sMALLOC=emmalloc -sINCOMING_MODULE_JS_API=[] -sTEXTDECODER=2)

# tandril_web_site(PROGRAM SITE_DIR [SCRIPTS file.js...]): makes SITE_DIR the
# site of PROGRAM (an executable linked with tandril_web_program), built with
# it. The program's script ends with the page's own (main.js), then the
# SCRIPTS given, in this order. The target PROGRAM_site builds the rest;
# PROGRAM's properties TANDRIL_SITE_DIR and TANDRIL_SITE_FILES say where the
# site is and which files it holds.
function(tandril_web_site program site_dir)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SCRIPTS")
    set(page ${PROJECT_SOURCE_DIR}/ui/web)
    set(res ${PROJECT_SOURCE_DIR}/res)
    set_target_properties(${program} PROPERTIES OUTPUT_NAME ${TANDRIL_PROGRAM_NAME} RUNTIME_OUTPUT_DIRECTORY ${site_dir})
    foreach(script IN ITEMS ${page}/main.js ${arg_SCRIPTS})
        target_link_options(${program} PRIVATE "SHELL:--extern-post-js ${script}")
    endforeach()
    set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${page}/main.js ${arg_SCRIPTS} ${TANDRIL_PAGE_JS})

    set(files ${TANDRIL_PROGRAM_NAME}.js)
    set(outputs)
    macro(site_file name)
        list(APPEND files ${name})
        list(APPEND outputs ${site_dir}/${name})
    endmacro()

    foreach(name tandril.css manifest.webmanifest)
        add_custom_command(OUTPUT ${site_dir}/${name}
            COMMAND ${CMAKE_COMMAND} -E copy ${page}/${name} ${site_dir}/${name}
            DEPENDS ${page}/${name} VERBATIM)
        site_file(${name})
    endforeach()

    # The page's icon and the app's, drawn by res/make_art.cpp.
    foreach(icon tandril.png tandril-192.png tandril-512.png)
        add_custom_command(OUTPUT ${site_dir}/${icon}
            COMMAND ${CMAKE_COMMAND} -E copy ${res}/${icon} ${site_dir}/${icon}
            DEPENDS ${res}/${icon} VERBATIM)
        site_file(${icon})
    endforeach()

    # The splash as a PNG with the bitmap's very pixels, some 8 KB.
    add_custom_command(OUTPUT ${site_dir}/splash.png
        COMMAND ${TANDRIL_PYTHON3} ${res}/png_from_bmp.py ${res}/splash.bmp ${site_dir}/splash.png
        DEPENDS ${res}/splash.bmp ${res}/png_from_bmp.py VERBATIM)
    site_file(splash.png)

    # The page, naming the files it shows by their content
    # (page_references.cmake).
    set(referenced tandril.css ${TANDRIL_PROGRAM_NAME}.js splash.png tandril.png tandril-192.png)
    list(JOIN referenced "," referenced_list)
    add_custom_command(OUTPUT ${site_dir}/index.html
        COMMAND ${CMAKE_COMMAND} -DSOURCE=${page}/index.html -DOUTPUT=${site_dir}/index.html
                -DSITE_DIR=${site_dir} -DFILES=${referenced_list} -P ${page}/page_references.cmake
        DEPENDS ${program} ${outputs} ${page}/index.html ${page}/page_references.cmake VERBATIM)
    site_file(index.html)

    # Last, from all the others: the service worker, which names them all.
    list(JOIN files "," file_list)
    add_custom_command(OUTPUT ${site_dir}/sw.js
        COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${page}/sw.js.in -DOUTPUT=${site_dir}/sw.js
                -DVERSION=${PROJECT_VERSION} -DSITE_DIR=${site_dir} -DFILES=${file_list}
                -P ${page}/service_worker.cmake
        DEPENDS ${program} ${outputs} ${page}/sw.js.in ${page}/service_worker.cmake VERBATIM)
    list(APPEND files sw.js)

    add_custom_target(${program}_site ALL DEPENDS ${outputs} ${site_dir}/sw.js)
    set_target_properties(${program} PROPERTIES TANDRIL_SITE_DIR ${site_dir} TANDRIL_SITE_FILES "${files}")
endfunction()
