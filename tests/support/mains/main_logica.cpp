/*
 * Runs the registered GoogleTest tests with a QCoreApplication alive throughout, needing no
 * display.
 */
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "support/EstadoEntreTestes.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    orvteste::InstalaEstadoEntreTestes();
    return RUN_ALL_TESTS();
}
