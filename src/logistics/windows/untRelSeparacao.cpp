#include "logistics/windows/untRelSeparacao.h"

#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/RegistroJanelas.h"
#include "logistics/RelatoriosFluxo.h"
#include "partners/RegistroParceiro.h"
#include "ui_untRelSeparacao.h"

#include <QKeyEvent>

using namespace orv;
using namespace orv::logistica;

TfrmRelSeparacao* frmRelSeparacao = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("menRelSeparacao"), [] { AbreFormulario(frmRelSeparacao); });

// "dd/mm/yyyy" of a masked date; a null date when nothing was typed.
QDate DataDigitada(const QString& t) { return QDate::fromString(t, QStringLiteral("dd/MM/yyyy")); }
bool DataVazia(const QString& t) {
    QString s = t;
    return s.remove(QLatin1Char('/')).trimmed().isEmpty();
}
}  // namespace

TfrmRelSeparacao::TfrmRelSeparacao(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmRelSeparacao) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelSeparacao"));
    setWindowTitle(QStringLiteral("Relatório de separação"));
    ui->cbxAgrupar->addItems({QStringLiteral("SEPARADORES "), QStringLiteral("CLIENTES"), QStringLiteral("VENDEDORES ")});
    for (QWidget* w : {static_cast<QWidget*>(ui->mseDataIni), static_cast<QWidget*>(ui->mseDataFim), static_cast<QWidget*>(ui->mseCodCli),
                       static_cast<QWidget*>(ui->edtSeparador), static_cast<QWidget*>(ui->mseCodVen), static_cast<QWidget*>(ui->cbxAgrupar)})
        w->installEventFilter(this);
    connect(ui->btnImprimir, &QPushButton::clicked, this, &TfrmRelSeparacao::btnImprimirClick);
    connect(ui->btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui->mseDataIni->setFocus();
}

TfrmRelSeparacao::~TfrmRelSeparacao() { delete ui; }

bool TfrmRelSeparacao::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut && (o == ui->mseDataIni || o == ui->mseDataFim)) {
        auto* d = static_cast<QLineEdit*>(o);
        if (!DataVazia(d->text())) d->setText(CompletaData(d->text()));
    }
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Escape) {
            close();
            return true;
        }
        if (k == Qt::Key_Return || k == Qt::Key_Enter || (k == Qt::Key_Down && o != ui->cbxAgrupar)) {
            if (o == ui->mseCodCli || o == ui->mseCodVen) {
                auto* c = static_cast<QLineEdit*>(o);
                const auto cod = CodigoDigitado(c->text());
                const QVariant nome = cod ? ValorLeitura(o == ui->mseCodCli ? QStringLiteral("Select NomeCli From Clientes Where CodCli = ?")
                                                                            : QStringLiteral("Select NomeVen From Vendedores Where CodVen = ?"),
                                                         QVariantList{*cod})
                                          : QVariant();
                (o == ui->mseCodCli ? ui->lblNomeCli : ui->lblNomeVen)->setText(nome.toString());
            }
            focusNextChild();
            return true;
        }
        if (k == Qt::Key_Up && o != ui->cbxAgrupar) {
            focusPreviousChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmRelSeparacao::btnImprimirClick() {
    TFiltroRelSeparacao f;
    for (QLineEdit* d : {ui->mseDataIni, ui->mseDataFim}) {
        if (DataVazia(d->text())) continue;
        if (!DataDigitada(CompletaData(d->text())).isValid()) {
            MostraAviso(QStringLiteral("Data inválida!"));
            d->setFocus();
            return;
        }
    }
    f.De = DataVazia(ui->mseDataIni->text()) ? QDate() : DataDigitada(CompletaData(ui->mseDataIni->text()));
    f.Ate = DataVazia(ui->mseDataFim->text()) ? QDate() : DataDigitada(CompletaData(ui->mseDataFim->text()));
    f.CodCli = CodigoDigitado(ui->mseCodCli->text()).value_or(0);
    f.Separador = ui->edtSeparador->text();
    f.CodVen = CodigoDigitado(ui->mseCodVen->text()).value_or(0);
    f.Agrupar = ui->cbxAgrupar->currentIndex();
    TImpressoraTexto rdp;
    try {
        MontaRelSeparacao(rdp, f);
        rdp.Fecha();
    } catch (const EOrvalis& e) {
        rdp.Aborta();
        MostraErro(e.Mensagem());
    }
}
