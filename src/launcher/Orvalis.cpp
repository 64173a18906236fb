// The launcher users start: brings the management application up to date and starts it.
#include "launcher/untAbertura.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvalis Gestão"));
    const orv::TConfigLancador config = orv::LeConfigLancador(orv::PastaLancador());
    orv::TfrmAbertura janela(config);
    orv::frmAbertura = &janela;
    if (janela.Recusado()) return 1;
    janela.show();
    return app.exec();
}
