# test_platform_draw draws a reference with Cairo itself, to compare the
# canvas's shortcuts with the general way of drawing the same.
target_link_libraries(${target} PRIVATE PkgConfig::CAIRO)
