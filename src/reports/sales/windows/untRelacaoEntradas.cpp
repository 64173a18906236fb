/*
 * Sets up the shared TJanelaRelacao window for entries, telling it the kind of list and which of
 * its widgets to work with.
 */
#include "reports/sales/windows/untRelacaoEntradas.h"

#include "foundation/windows/RegistroJanelas.h"
#include "ui_untRelacaoEntradas.h"

using namespace orv;
using namespace orv::relatorios::relacao;

TfrmRelacaoEntradas* frmRelacaoEntradas = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamRelacaoEntradas"), [] { AbreFormulario(frmRelacaoEntradas); });
}

TfrmRelacaoEntradas::TfrmRelacaoEntradas(QWidget* parent) : TJanelaRelacao(TRelacao::Entradas, parent), ui(new Ui::TfrmRelacaoEntradas) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelacaoEntradas"));
    // The widgets are given by name, so this has to come after setupUi, which creates them.
    Inicializa(QStringLiteral("mseCodFor"), QStringLiteral("dbleNomeFor"), QStringLiteral("stgEntradas"));
}

TfrmRelacaoEntradas::~TfrmRelacaoEntradas() {
    if (frmRelacaoEntradas == this) frmRelacaoEntradas = nullptr;
    delete ui;
}
