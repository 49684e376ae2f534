# Writes the site's service worker from its template: the files it keeps
# and a version of the product's version and a digest of those files, so
# that every change to the site brings a new worker and a new cache.
#
# cmake -DTEMPLATE=sw.js.in -DOUTPUT=sw.js -DVERSION=0.0.2.0 -DSITE_DIR=dir
#       -DFILES=index.html,... -P service_worker.cmake
string(REPLACE "," ";" files "${FILES}")
set(digests "")
set(quoted "'./'")
foreach(file IN LISTS files)
    file(SHA256 ${SITE_DIR}/${file} digest)
    string(APPEND digests "${file} ${digest}\n")
    string(APPEND quoted ", '${file}'")
endforeach()
# The worker's own template too: a worker that fills its cache otherwise is
# a new worker, with a cache of its own.
file(SHA256 ${TEMPLATE} digest)
string(APPEND digests "sw.js.in ${digest}\n")
string(SHA256 site_digest "${digests}")
string(SUBSTRING ${site_digest} 0 16 site_digest)
set(TANDRIL_SITE_VERSION "${VERSION}-${site_digest}")
set(TANDRIL_SITE_FILES "${quoted}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
