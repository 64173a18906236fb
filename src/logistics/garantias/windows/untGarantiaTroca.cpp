#include "logistics/garantias/windows/untGarantiaTroca.h"

#include "foundation/Dialogos.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"
#include "logistics/garantias/windows/NavegacaoGarantia.h"
#include "ui_untGarantiaTroca.h"

using namespace orv;
using namespace orv::garantias;

namespace {
int Codigo(QLineEdit* e) { return e->text().trimmed().toInt(); }
}  // namespace

TfrmGarantiaTroca::TfrmGarantiaTroca(const TGarantia& g, QWidget* parent) : QDialog(parent), ui(new Ui::TfrmGarantiaTroca), m_garantia(g) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmGarantiaTroca"));
    ui->chkGerarFinanceiro->setChecked(g.Credito.isEmpty());
    auto* nav = new TNavegacao(this);
    // Enter on a code that finds its record shows the name and moves on.
    auto busca = [this](QLineEdit* cod, QLineEdit* nome, const QString& sql, const QString& falta, QWidget* proximo) {
        const QVariant n = Codigo(cod) ? ValorLeitura(sql, {Codigo(cod)}) : QVariant();
        nome->setText(n.toString());
        if (!n.isValid()) {
            MostraAviso(falta);
            return;
        }
        proximo->setFocus();
    };
    nav->AoEnter[ui->edtCodFinal] = [=, this] {
        busca(ui->edtCodFinal, ui->edtNomeFinal, QStringLiteral("Select DesFinal From Finalizadoras Where CodFinal = ? And Coalesce(Inativa, 'N') = 'N'"),
              QStringLiteral("Finalizadora não encontrada!"), ui->edtCodCondPag);
    };
    nav->AoEnter[ui->edtCodCondPag] = [=, this] {
        busca(ui->edtCodCondPag, ui->edtNomeCondPag,
              QStringLiteral("Select DesCondPag From CondPag Where CodCondPag = ? And Aplicacao In ('S', 'A') And Coalesce(Inativa, 'N') = 'N'"),
              QStringLiteral("Condição de pagamento não encontrada!"), ui->edtCodVen);
    };
    nav->AoEnter[ui->edtCodVen] = [=, this] {
        busca(ui->edtCodVen, ui->edtNomeVen, QStringLiteral("Select NomeVen From Vendedores Where CodVen = ?"),
              QStringLiteral("Vendedor não encontrado!"), ui->btnConfirmar);
    };
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmGarantiaTroca::btnConfirmarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    ui->btnConfirmar->setAutoDefault(true);
    ui->edtCodFinal->setFocus();
}

TfrmGarantiaTroca::~TfrmGarantiaTroca() { delete ui; }

void TfrmGarantiaTroca::btnConfirmarClick() {
    const TTroca t{Codigo(ui->edtCodFinal), Codigo(ui->edtCodCondPag), Codigo(ui->edtCodVen), ui->chkGerarFinanceiro->isChecked()};
    for (auto [v, msg, campo] : {std::tuple{t.CodFinal, "Informe a finalizadora!", ui->edtCodFinal},
                                 std::tuple{t.CodCondPag, "Informe a condição de pagamento!", ui->edtCodCondPag},
                                 std::tuple{t.CodVen, "Informe o vendedor!", ui->edtCodVen}})
        if (v == 0) {
            MostraAviso(QString::fromUtf8(msg));
            campo->setFocus();
            return;
        }
    if (!Confirma(QStringLiteral("Deseja trocar o produto para o cliente?"))) return;
    try {
        PedidoTroca = TrocaProduto(m_garantia, t, UsuarioAtual);
        accept();
    } catch (const EGarantia& e) {
        MostraErro(e.Mensagem());
        if (e.Mensagem() == kMsgGarantiaAlterada) reject();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}
