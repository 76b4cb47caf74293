# Every target of the project builds with warnings as errors and the library's own assertions.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror)
add_compile_definitions(_GLIBCXX_ASSERTIONS QT_NO_KEYWORDS)
