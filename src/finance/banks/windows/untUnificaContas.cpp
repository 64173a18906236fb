/*
 * Runs the window that folds one chart account into another. An account is either picked by name
 * in a lookup, which fills the code field, or typed as a code and searched with Enter through
 * Busca, which fills the name. Confirmar does not rely on that earlier search: it reads both codes
 * again, compares the two accounts, asks the user and then calls UnificaContas while showing its
 * progress. Limpa empties the fields afterwards for the next pair.
 */
#include "finance/banks/windows/untUnificaContas.h"

#include "finance/banks/PlanoContas.h"
#include "finance/banks/windows/EntradaBancos.h"
#include "foundation/Dialogos.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "partners/RegistroParceiro.h"
#include "ui_untUnificaContas.h"

#include <QKeyEvent>

using namespace orv;
using namespace orv::plano;

TfrmUnificaContas* frmUnificaContas = nullptr;

namespace {
// The initialiser of this constant does the registration as the program starts; the window itself
// is opened only when the lambda is run.
const bool registrado = RegistraJanela(QStringLiteral("manUnificarContas"), [] { AbreFormulario(frmUnificaContas); });

// Both lookups search the same source by DescConta and yield CodConta; codigo is the object name
// of the code field paired with the lookup.
void ConfiguraConta(TDBZLookUpEdit* l, const QString& codigo) {
    bancos::ConfiguraBuscaPlano(l, QStringLiteral("PlanoCtContasUnif"), QStringLiteral("CodConta"), QStringLiteral("DescConta"), codigo,
                                QStringLiteral("Plano de contas - Contas"), {QStringLiteral("Código"), QStringLiteral("Descrição")},
                                QStringLiteral("Conta não encontrada!"));
}
}  // namespace

TfrmUnificaContas::TfrmUnificaContas(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmUnificaContas) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmUnificaContas"));
    setWindowTitle(QStringLiteral("Unifica plano de contas"));
    resize(520, 160);
    orv::bancos::SoDigitos(ui->edtCodOrigem);
    orv::bancos::SoDigitos(ui->edtCodDestino);
    ConfiguraConta(ui->dbleOrigem, QStringLiteral("edtCodOrigem"));
    ConfiguraConta(ui->dbleDestino, QStringLiteral("edtCodDestino"));
    // The lookup hands over the code of the chosen account. The focus change is queued so that it
    // runs from the event loop, after the lookup has finished dealing with the selection.
    ui->dbleOrigem->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        ui->edtCodOrigem->setText(codigo);
        QMetaObject::invokeMethod(this, [this] { ui->edtCodDestino->setFocus(); }, Qt::QueuedConnection);
    };
    ui->dbleDestino->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        ui->edtCodDestino->setText(codigo);
        QMetaObject::invokeMethod(this, [this] { ui->btnConfirmar->setFocus(); }, Qt::QueuedConnection);
    };
    // Navigation first: a filter installed later sees the key first, so Enter on a code searches it.
    InstalaNavegacao(this);
    // Returning true consumes Enter even when the search fails, so the focus stays on the rejected
    // code instead of moving on; other keys return false and go their normal way.
    InterceptaTeclas(ui->edtCodOrigem, [this](QKeyEvent* k) {
        if (!TeclaEnter(k)) return false;
        if (Busca(ui->edtCodOrigem, ui->dbleOrigem)) ui->edtCodDestino->setFocus();
        return true;
    });
    InterceptaTeclas(ui->edtCodDestino, [this](QKeyEvent* k) {
        if (!TeclaEnter(k)) return false;
        if (Busca(ui->edtCodDestino, ui->dbleDestino)) ui->btnConfirmar->setFocus();
        return true;
    });
    connect(ui->btnConfirmar, &QPushButton::clicked, this, [this] { Confirmar(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QWidget::close);
}

// Frees only the Ui structure; the widgets it points to are children of this window and are
// deleted by Qt.
TfrmUnificaContas::~TfrmUnificaContas() { delete ui; }

void TfrmUnificaContas::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    ui->edtCodOrigem->setFocus();
}

void TfrmUnificaContas::keyPressEvent(QKeyEvent* e) {
    // Reached when the focused child leaves the key unhandled, since Qt then passes it up to the
    // parent.
    if (e->key() == Qt::Key_Escape) close();
    else QWidget::keyPressEvent(e);
}

// Looks up the typed code and writes the account's description into nome. True means the account
// exists and has a group above 0; on false the user has already been told why, so callers just
// leave the focus alone.
bool TfrmUnificaContas::Busca(QLineEdit* codigo, TDBZLookUpEdit* nome) {
    const auto c = CodigoDigitado(codigo->text());
    std::optional<TContaPC> conta;
    try {
        // Text that gives no code skips the database and ends in the same "not found" message as
        // an unknown account.
        conta = c ? LeConta(*c) : std::nullopt;
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
    if (!conta || conta->CodGrupo <= 0) {
        // Clears the name so that the description of an earlier account does not stay beside a
        // rejected code.
        nome->clear();
        MostraInformacao(QStringLiteral("Conta não encontrada!"));
        return false;
    }
    nome->setText(conta->Descricao);
    return true;
}

void TfrmUnificaContas::Limpa() {
    ui->edtCodOrigem->clear();
    ui->dbleOrigem->clear();
    ui->edtCodDestino->clear();
    ui->dbleDestino->clear();
    ui->edtCodOrigem->setFocus();
}

void TfrmUnificaContas::Confirmar() {
    // Checks one code field, reports its own problem and puts the focus back there; an empty
    // result tells Confirmar to stop. A database error is not handled here but rises to the try
    // block around both calls.
    auto confere = [](QLineEdit* codigo, const QString& vazio, const QString& invalida) -> std::optional<TContaPC> {
        if (codigo->text().trimmed().isEmpty()) {
            MostraAviso(vazio);
            codigo->setFocus();
            return std::nullopt;
        }
        const auto c = CodigoDigitado(codigo->text());
        const auto conta = c ? LeConta(*c) : std::nullopt;
        // Same rule as in Busca: an account whose group is 0 or below counts as invalid for a
        // merge.
        if (!conta || conta->CodGrupo <= 0) {
            MostraErro(invalida);
            codigo->setFocus();
            return std::nullopt;
        }
        return conta;
    };
    std::optional<TContaPC> origem, destino;
    try {
        origem = confere(ui->edtCodOrigem, QStringLiteral("Conta de origem deve ser informada!"), QStringLiteral("Conta de origem inválida!"));
        if (!origem) return;
        destino = confere(ui->edtCodDestino, QStringLiteral("Conta de destino deve ser informada!"), QStringLiteral("Conta de destino inválida!"));
        if (!destino) return;
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    // Refused before the question: an account is never merged into itself or into the other kind.
    if (origem->Codigo == destino->Codigo) {
        MostraAviso(kMsgUnificaMesmaConta);
        ui->edtCodDestino->setFocus();
        return;
    }
    if (origem->TipoGrupo != destino->TipoGrupo) {
        MostraAviso(kMsgUnificaTiposDiferentes);
        ui->edtCodDestino->setFocus();
        return;
    }
    if (!Confirma(QStringLiteral("A conta de origem será substituída pela conta de\rdestino e eliminada do plano de contas. Confirma?")))
        return;
    // Built while the fields still hold the names, because Limpa empties them at the end. Code 12
    // shown as CAIXA gives "12 - CAIXA".
    const TAuditoriaUnificacao a{UsuarioAtual, QString::number(origem->Codigo) + QStringLiteral(" - ") + ui->dbleOrigem->text().trimmed(),
                                 QString::number(destino->Codigo) + QStringLiteral(" - ") + ui->dbleDestino->text().trimmed()};
    MostraAguarde(this, QStringLiteral("Unificando conta. Aguarde..."));
    try {
        // A ledger of a million entries takes a while: each statement says where the merge is.
        UnificaContas({origem->Codigo}, destino->Codigo, a, [this](int passo, int total) {
            MostraAguarde(this, QStringLiteral("Unificando conta. Aguarde... (%1 de %2)").arg(passo).arg(total));
        });
        // The wait notice is taken down before the message in both outcomes, so it does not linger
        // behind the dialog.
        EscondeAguarde();
        MostraInformacao(QStringLiteral("Alteracao executada com sucesso!"));
    } catch (const EOrvalis& e) {
        EscondeAguarde();
        MostraErro(QStringLiteral("Ocorreu um erro durante a unificação: \r") + e.Mensagem());
    }
    // Reached after success and after a reported error alike, so a second attempt starts with both
    // codes typed again.
    Limpa();
}
