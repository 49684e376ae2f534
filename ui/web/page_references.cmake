# Writes the site's page from its source with each file it refers to named
# with a digest of that file's content as a query: tandril.css?v=0123abcd....
# A new release's page thus names files the browser has never seen, so that
# nothing a browser keeps in memory from the last one (Firefox reuses style
# sheets and pictures while their answer counts as fresh, without asking
# the service worker) comes into the new page. The files themselves keep
# their names; the service worker answers whatever the query.
#
# cmake -DSOURCE=index.html -DOUTPUT=site/index.html -DSITE_DIR=site
#       -DFILES=tandril.css,Tandril.js,... -P page_references.cmake
file(READ ${SOURCE} page)
string(REPLACE "," ";" files "${FILES}")
foreach(name IN LISTS files)
    file(SHA256 ${SITE_DIR}/${name} digest)
    string(SUBSTRING ${digest} 0 16 digest)
    string(FIND "${page}" "=\"${name}\"" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${SOURCE} does not refer to ${name}")
    endif()
    string(REPLACE "=\"${name}\"" "=\"${name}?v=${digest}\"" page "${page}")
endforeach()
file(WRITE ${OUTPUT}.new "${page}")
file(RENAME ${OUTPUT}.new ${OUTPUT})
