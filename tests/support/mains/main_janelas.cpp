#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include "support/EstadoEntreTestes.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the program names itself: the window manager writes it after every window's title.
    app.setApplicationDisplayName(QStringLiteral("Orvalis - Gestão"));
    ::testing::InitGoogleTest(&argc, argv);
    orvteste::InstalaEstadoEntreTestes();
    return RUN_ALL_TESTS();
}
