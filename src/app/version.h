/* The program's version, in one place for the version resource and the
   code: the resource compiler reads this file as well as the C++ compiler,
   so it holds nothing but plain #defines. A build may give other numbers
   before including it (a test build of a newer copy does). */
#ifndef SWAPLIN_APP_VERSION_H
#define SWAPLIN_APP_VERSION_H

#ifndef SWAPLIN_VERSION_MAJOR
#define SWAPLIN_VERSION_MAJOR 3
#define SWAPLIN_VERSION_MINOR 1
#define SWAPLIN_VERSION_THIRD 5
#define SWAPLIN_VERSION_FOURTH 591
#endif

#define SWAPLIN_VERSION_TEXT2(a, b, c, d) #a "." #b "." #c "." #d
#define SWAPLIN_VERSION_TEXT1(a, b, c, d) SWAPLIN_VERSION_TEXT2(a, b, c, d)
/* "3.1.5.591" */
#define SWAPLIN_VERSION_TEXT                                                            \
    SWAPLIN_VERSION_TEXT1(SWAPLIN_VERSION_MAJOR, SWAPLIN_VERSION_MINOR, SWAPLIN_VERSION_THIRD, \
                          SWAPLIN_VERSION_FOURTH)

#endif
