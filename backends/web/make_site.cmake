# Makes the folder for a web server from the page: the page as index.html, with the manifest,
# the service worker and the icons that let a phone install it and play it offline. The single
# file stays as it is, for file://, where neither would work.
#   cmake -DPAGE=warenwette.html -DSOURCE=backends/web/site -DSITE=app/site -P make_site.cmake
file(READ ${PAGE} page)
file(READ ${SOURCE}/install.html install)

# Replaces one exact piece of the page, which must be there exactly once.
function(replaceOnce piece replacement)
    string(FIND "${page}" "${piece}" first)
    string(FIND "${page}" "${piece}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "make_site: the page holds \"${piece}\" not exactly once")
    endif()
    string(REPLACE "${piece}" "${replacement}" page "${page}")
    set(page "${page}" PARENT_SCOPE)
endfunction()

# The page's policy lets it load its manifest, icons and worker from its own server.
replaceOnce("default-src 'none';" "default-src 'none'; manifest-src 'self'; worker-src 'self';")
replaceOnce("img-src data:" "img-src 'self' data:")
replaceOnce("</head>" "${install}</head>")

file(REMOVE_RECURSE ${SITE})
file(WRITE ${SITE}/index.html "${page}")
string(SHA256 version "${page}")
string(SUBSTRING ${version} 0 16 WARENWETTE_SITE_VERSION)
configure_file(${SOURCE}/service-worker.js ${SITE}/service-worker.js @ONLY)
file(COPY ${SOURCE}/manifest.webmanifest ${SOURCE}/icon-192.png ${SOURCE}/icon-512.png
     DESTINATION ${SITE})
