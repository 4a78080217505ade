# Every third-party package the build uses, found once for the whole tree (their targets are
# global, so any folder may link them). scripts/setup installs them.

set(CMAKE_FIND_PACKAGE_TARGETS_GLOBAL ON)

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET GLOBAL libzip)
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET GLOBAL libpng)
pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET GLOBAL libjpeg)
pkg_check_modules(LIBGIF REQUIRED IMPORTED_TARGET GLOBAL libgif)
# Drawing and text: cairo and pango over FreeType, pango with a private fontconfig configuration.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET GLOBAL cairo cairo-ft)
pkg_check_modules(PANGO REQUIRED IMPORTED_TARGET GLOBAL pangocairo pangoft2 pangofc)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET GLOBAL freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET GLOBAL fontconfig)
# scripts/setup copies the toolkit's faces out of the font packages.
if(NOT EXISTS ${CMAKE_SOURCE_DIR}/resources/fonts/DejaVuSans.ttf)
  message(FATAL_ERROR "resources/fonts holds no faces: run scripts/setup, which copies them from the font packages")
endif()
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
pkg_check_modules(LIBSYSTEMD REQUIRED IMPORTED_TARGET GLOBAL libsystemd)
# Media: GStreamer plays (playbin3; its pkg-config file wants libunwind and libdw), libav probes,
# reads and writes files and decodes pictures, poppler-glib draws PDF pages. Their headers stay in
# .cpp files of Platform/media and Platform/pdf.
pkg_check_modules(GSTREAMER REQUIRED IMPORTED_TARGET GLOBAL gstreamer-1.0 gstreamer-app-1.0 gstreamer-video-1.0)
pkg_check_modules(LIBAV REQUIRED IMPORTED_TARGET GLOBAL libavformat libavcodec libavutil libswscale)
pkg_check_modules(POPPLER REQUIRED IMPORTED_TARGET GLOBAL poppler-glib)
# The device calendar's file is iCalendar, read and written by libical in one .cpp file of
# Platform/calendar.
pkg_check_modules(LIBICAL REQUIRED IMPORTED_TARGET GLOBAL libical)
# Styled text from HTML: libxml2's HTML parser, in one .cpp file of Platform/ui/text.
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET GLOBAL libxml-2.0)
# The desktop side: GTK 3 for the run loop's waiter and windows, WebKitGTK for web views. Only
# .cpp files of Platform/gtk and Platform/web/webkitgtk include them; Platform/documents asks GIO
# for the desktop's applications.
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET GLOBAL gtk+-3.0)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET GLOBAL gio-2.0)
pkg_check_modules(WEBKITGTK REQUIRED IMPORTED_TARGET GLOBAL webkit2gtk-4.1)
# Real input for the desktop window's tests (XTest through Xlib).
pkg_check_modules(XTST REQUIRED IMPORTED_TARGET GLOBAL xtst x11)
find_package(nlohmann_json REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(GTest REQUIRED)
if(ZOVA_BENCH)
  find_package(benchmark REQUIRED)
endif()
