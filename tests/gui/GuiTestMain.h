#pragma once

#include "TOVIKApp.h"

#include <QTest>

// Window tests run inside the real application object, which carries the
// language state and the busy flag.
#define DELVA_GUI_TEST_MAIN(TestObject)                                                                      \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                            \
        CTOVIKApp app(argc, argv);                                                                           \
        TestObject test;                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
