// Entry of the management application.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Orvalis - Gestão"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Orvalis - Gestão"));
    w.show();
    return app.exec();
}
