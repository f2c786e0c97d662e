// The main() of a window test: QTEST_MAIN's, with the application set up as
// the game sets it up (name, style, icon, picture cache, screen reader
// support, Qt's texts in Czech), so the tests see what players get.
#pragma once

#include "frontend/application.h"
#include "frontend/platform/platform.h"

#include <QApplication>
#include <QTest>

#define VELMORA_WINDOW_TEST_MAIN(TestObject)                                                                           \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        velmora::keepGtkOffAccessibilityBus();                                                                         \
        QApplication app(argc, argv);                                                                                  \
        velmora::setUpApplication();                                                                                   \
        velmora::setUpAfterFirstFrame();                                                                               \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
