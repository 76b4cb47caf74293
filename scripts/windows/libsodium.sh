# Recipe: libsodium as a static library. Its users need SODIUM_STATIC, which the pkg-config file carries.
autoreconf -fi >/dev/null 2>&1
./configure --host=x86_64-w64-mingw32 --prefix="$PREFIX" --disable-shared --enable-static \
    CC=x86_64-w64-mingw32-gcc-posix >/dev/null
make -j "$JOBS"
make install
grep -q SODIUM_STATIC "$PREFIX/lib/pkgconfig/libsodium.pc" ||
    sed -i 's/^Cflags: \(.*\)$/Cflags: \1 -DSODIUM_STATIC/' "$PREFIX/lib/pkgconfig/libsodium.pc"
