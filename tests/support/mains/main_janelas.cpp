#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include "support/EstadoEntreTestes.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    orvteste::InstalaEstadoEntreTestes();
    return RUN_ALL_TESTS();
}
