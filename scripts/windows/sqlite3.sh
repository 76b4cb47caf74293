# Recipe: SQLite as a static library, compiled from the amalgamation that Debian's source makes.
mkdir -p host && cd host
../configure --disable-tcl >/dev/null
make sqlite3.c
mkdir -p "$PREFIX/include" "$PREFIX/lib"
x86_64-w64-mingw32-gcc-posix -O2 -DSQLITE_THREADSAFE=1 \
    -DSQLITE_OMIT_LOAD_EXTENSION -c sqlite3.c -o sqlite3.o
x86_64-w64-mingw32-gcc-ar-posix rcs "$PREFIX/lib/libsqlite3.a" sqlite3.o
cp sqlite3.h sqlite3ext.h "$PREFIX/include/"
