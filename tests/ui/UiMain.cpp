// The window tests need a QApplication: the shared main() built for widgets. Being part of this
// program, it is linked in place of the shared library's.
#define KORVA_TEST_WIDGETS
#include "TestMain.cpp"
