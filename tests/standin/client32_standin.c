/* A 32-bit stand-in client for the end-to-end tests of the client's view of
 * its files: an i386 image with the stand-in's version resource and, unless
 * the test links one in, no manifest, the kind of old program Windows
 * virtualizes. The tests never start it; started, it ends at once. Plain C,
 * as the 32-bit compiler the tests use is the C one. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    (void)instance;
    (void)previous;
    (void)commandLine;
    (void)show;
    return 0;
}
