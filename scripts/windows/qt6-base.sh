# Recipe: Qt's Core, Gui, Widgets and the windows platform plugin as DLLs, from Debian's qt6-base.
# Sourced by scripts/build-windows.sh with SRC (unpacked source), PREFIX, TOOLCHAIN and JOBS set.
# The host's own Qt 6 (qt6-base-dev-tools, same version) provides moc, rcc and uic.
# Debian's repackaging drops src/3rdparty/wintab, so tablet events are off. What the agent never uses is
# left out to keep the build short (it is the longest part of a new machine's first run): OpenGL,
# JPEG and GIF images, the graphics view; the code is optimised for size.
cmake -S "$SRC" -B "$SRC/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DBUILD_SHARED_LIBS=ON \
    -DFEATURE_dbus=OFF -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_xml=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_testlib=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_optimize_size=ON -DINPUT_opengl=no \
    -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_graphicsview=OFF
cmake --build "$SRC/build" -j "$JOBS"
cmake --install "$SRC/build"
