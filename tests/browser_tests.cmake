# The page in three browser engines, driven as a user would
# (tests/browser/): Chromium, WebKitGTK and Firefox, each through the
# browser module's face for it (tandril_browser.py), by the same checks.
# Included from tests/CMakeLists.txt on the web window system. The
# same-pixels checks compare with the Linux program's picture, drawn by the
# build machine's own first_frame tool (host_tools.cmake).
#
# Beside them, run by hand, browser/divergence.py measures after how many
# ticks the page's scene parts from the Linux one (another C library's sine
# and cosine): a figure to report, not a check.
#
# Debian's own Python runs them: its Selenium, websocket client and Pillow
# are the packages python3-selenium, python3-websocket and python3-pil (the
# first python3 on PATH may be another one, without them). Each test ends as
# skipped (77) without its engine or what drives it.
set(TANDRIL_BROWSER_PYTHON /usr/bin/python3 CACHE FILEPATH "Debian's own Python, which drives the browser tests")
set(tandril_browser_tests ${CMAKE_CURRENT_SOURCE_DIR}/browser)
set(tandril_browser_out ${CMAKE_BINARY_DIR}/e2e)
set(tandril_site $<TARGET_PROPERTY:Tandril,TANDRIL_SITE_DIR>)
set(tandril_version_3 ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(tandril_browser_engines chromium webkit firefox)

# tandril_browser_test(NAME SCRIPT REQUIRED_FILES ARGS...)
function(tandril_browser_test name script required)
    add_test(NAME e2e.${name}
             COMMAND ${TANDRIL_BROWSER_PYTHON} -B ${tandril_browser_tests}/${script} ${ARGN})
    # Each starts a browser of its own, which takes a core while the page
    # animates: they run alone, as the other real-window tests do.
    set_tests_properties(e2e.${name} PROPERTIES
        LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE REQUIRED_FILES "${required}")
endfunction()

foreach(engine IN LISTS tandril_browser_engines)
    # The shipped site: from disk, over http, offline, installable.
    tandril_browser_test(browser_delivery_${engine} test_delivery.py ${tandril_site}/sw.js
                         ${tandril_site} ${tandril_browser_out} --engine ${engine})
    # A new release of it reaching a returning visitor, past the browser's
    # HTTP cache.
    tandril_browser_test(browser_release_${engine} test_release.py ${tandril_site}/sw.js
                         ${tandril_site} --engine ${engine})

    if(TARGET tandril_bench)
        # The benchmark build's page: the shipped one with hooks that count
        # ticks and scenes, fix the scene and read the picture. The page's
        # checks run at device scale 1, with its first frame; scale 2 has a
        # browser of its own.
        set(tandril_bench_site $<TARGET_PROPERTY:tandril_bench,TANDRIL_SITE_DIR>)
        tandril_browser_test(browser_page_${engine} test_page.py
                             "${tandril_bench_site}/sw.js;${TANDRIL_FIRST_FRAME_TOOL}"
                             ${tandril_bench_site} ${TANDRIL_FIRST_FRAME_TOOL} ${tandril_browser_out}
                             ${tandril_version_3} --engine ${engine})
        tandril_browser_test(browser_pixels_2x_${engine} test_pixels.py
                             "${tandril_bench_site}/sw.js;${TANDRIL_FIRST_FRAME_TOOL}"
                             ${tandril_bench_site} ${TANDRIL_FIRST_FRAME_TOOL} ${tandril_browser_out} 2
                             --engine ${engine})
        # Through a window's life while animating: enlarged, shrunk, hidden.
        tandril_browser_test(browser_life_${engine} test_life.py ${tandril_bench_site}/sw.js
                             ${tandril_bench_site} ${tandril_browser_out} --engine ${engine})
    endif()
endforeach()

if(TARGET tandril_bench)
    # A phone, upright and turned, in Chromium's device emulation alone.
    tandril_browser_test(browser_phone_chromium test_phone.py ${tandril_bench_site}/sw.js
                         ${tandril_bench_site} ${tandril_browser_out})
endif()
