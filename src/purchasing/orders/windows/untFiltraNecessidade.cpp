/*
 * Collects the product filter and turnover period, computes the purchase need for them and keeps
 * both for the caller. Prepara fills the default period, and Enter in a code field shows the name
 * of its record and moves the focus along. btnConfirmarClick builds a fresh filter from the
 * fields, validates it and runs FiltraNecessidade on the interface thread, with a progress label.
 * Filtro() and Resultado() change only after a computation has succeeded, so they describe the
 * same run.
 */
#include "purchasing/orders/windows/untFiltraNecessidade.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "ui_untFiltraNecessidade.h"

#include <QKeyEvent>

using namespace orv;
using namespace orv::compras;

namespace {

// A text without digits, such as bare date separators, means no date. It gives an invalid QDate,
// as does a text that does not parse.
QDate DataDe(const QLineEdit* e) {
    bool temDigito = false;
    for (const QChar c : e->text()) temDigito = temDigito || c.isDigit();
    return temDigito ? QDate::fromString(e->text(), kFormatoData) : QDate();
}

// An empty or non-numeric field gives no value, while a typed "0" gives the code 0, so the two
// cases stay distinct in the filter.
std::optional<int> CodigoDe(const QLineEdit* e) {
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

bool Enter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

TfrmFiltraNecessidade::TfrmFiltraNecessidade(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmFiltraNecessidade) {
    ui->setupUi(this);
    for (QLineEdit* e : {ui->edtCodFabr, ui->edtCodDesc, ui->edtCodGrupo, ui->edtCodSubGrupo}) {
        ConectaFiltroNumero(e, QStringLiteral("#0."), true);
        e->installEventFilter(this);
    }
    ConectaFiltroNumero(ui->edtQtdPeriodos, QStringLiteral("#0."), true);
    // The number of periods is at least 1 once the field is left: "" and "0" become "1", and " 3 "
    // becomes "3".
    CompletaAoSair(ui->edtQtdPeriodos, [](const QString& t) { return t.trimmed().toInt() > 0 ? t.trimmed() : QStringLiteral("1"); });
    for (QLineEdit* e : {ui->mseVendaIni, ui->mseVendaFim, ui->mseGiroIni, ui->mseGiroFim}) CompletaDataAoSair(e);
    for (QLineEdit* e : {ui->edtLocalIni, ui->edtLocalFim})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // setText moves the cursor to the end, so the position is saved first. Typing "b"
            // after the A of "A1" gives "AB1" with the cursor still at 2. textEdited is not
            // emitted by setText, so this does not call itself.
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        });
    // Minimum stock excludes the grouped need: the list returns to its first entry and is locked
    // while the box is ticked.
    connect(ui->chkEstoqueMinimo, &QCheckBox::toggled, this, [this](bool m) {
        if (m) ui->cmbNecessidade->setCurrentIndex(0);
        ui->cmbNecessidade->setEnabled(!m);
    });
    // A failed read is reported and leaves the list of curves empty, but the dialog can still be
    // used.
    try {
        for (const QString& c : CurvasDisponiveis()) {
            auto* i = new QListWidgetItem(c, ui->lstCurvas);
            i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
            i->setCheckState(Qt::Unchecked);
        }
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmFiltraNecessidade::btnConfirmarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
}

TfrmFiltraNecessidade::~TfrmFiltraNecessidade() { delete ui; }

void TfrmFiltraNecessidade::Prepara(const TPeriodoCompra& atual) {
    // The turnover period starts 90 days back: on 31 March of a common year it runs from 31
    // December.
    const QDate hoje = QDate::currentDate();
    ui->mseGiroIni->setText(hoje.addDays(-90).toString(kFormatoData));
    ui->mseGiroFim->setText(hoje.toString(kFormatoData));
    // A count of 0 or less means that the page has no period yet, so 1 and kMeses are used. The
    // kind is taken from `atual` only together with a valid count.
    ui->edtQtdPeriodos->setText(QString::number(atual.QtdPeriodos > 0 ? atual.QtdPeriodos : 1));
    ui->cmbTipoPeriodo->setCurrentIndex(atual.QtdPeriodos > 0 ? atual.TipoPeriodo : kMeses);
    ui->edtCodFabr->setFocus();
}

// An empty code, an unknown one or a failed query blanks the name and returns false. The code
// itself stays as typed.
bool TfrmFiltraNecessidade::MostraNome(QLineEdit* codigo, QLineEdit* nome, TCadastroFiltro cadastro) {
    const auto c = CodigoDe(codigo);
    std::optional<QString> n;
    try {
        if (c) n = NomeCadastroFiltro(cadastro, *c);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    nome->setText(n.value_or(QString()));
    return n.has_value();
}

bool TfrmFiltraNecessidade::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress || !Enter(static_cast<QKeyEvent*>(e))) return QDialog::eventFilter(o, e);
    if (o == ui->edtCodFabr) {
        MostraNome(ui->edtCodFabr, ui->edtNomeFabr, TCadastroFiltro::Fabricante);
        ui->edtCodDesc->setFocus();
    } else if (o == ui->edtCodDesc) {
        // The group fields are visited only after a description that was found; otherwise the
        // focus jumps to the location range.
        if (MostraNome(ui->edtCodDesc, ui->edtNomeDesc, TCadastroFiltro::Descricao)) ui->edtCodGrupo->setFocus();
        else ui->edtLocalIni->setFocus();
    } else if (o == ui->edtCodGrupo) {
        MostraNome(ui->edtCodGrupo, ui->edtNomeGrupo, TCadastroFiltro::Grupo);
        ui->edtCodSubGrupo->setFocus();
    } else if (o == ui->edtCodSubGrupo) {
        // The subgroup's name comes from the same register as the group's.
        MostraNome(ui->edtCodSubGrupo, ui->edtNomeSubGrupo, TCadastroFiltro::Grupo);
        ui->edtLocalIni->setFocus();
    } else {
        return QDialog::eventFilter(o, e);
    }
    // The key is consumed, so NavegaTeclas does not move the focus a second time.
    return true;
}

void TfrmFiltraNecessidade::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (NavegaTeclas(this, e)) return;
    QDialog::keyPressEvent(e);
}

void TfrmFiltraNecessidade::btnConfirmarClick() {
    TFiltroNecessidade f;
    // Codes are read again from the fields, so one typed without Enter counts even though its name
    // was never shown.
    f.CodFabr = CodigoDe(ui->edtCodFabr);
    f.CodDescPro = CodigoDe(ui->edtCodDesc);
    f.CodGru = CodigoDe(ui->edtCodGrupo);
    f.CodSubGru = CodigoDe(ui->edtCodSubGrupo);
    f.LocalIni = ui->edtLocalIni->text().trimmed();
    f.LocalFim = ui->edtLocalFim->text().trimmed();
    f.VendaIni = DataDe(ui->mseVendaIni);
    f.VendaFim = DataDe(ui->mseVendaFim);
    f.Periodo.GiroIni = DataDe(ui->mseGiroIni);
    f.Periodo.GiroFim = DataDe(ui->mseGiroFim);
    f.Periodo.QtdPeriodos = std::max(1, ui->edtQtdPeriodos->text().trimmed().toInt());
    // A combo box with nothing selected has index -1, which becomes 0 here and in the two lists
    // below.
    f.Periodo.TipoPeriodo = std::max(0, ui->cmbTipoPeriodo->currentIndex());
    for (int i = 0; i < ui->lstCurvas->count(); ++i)
        if (ui->lstCurvas->item(i)->checkState() == Qt::Checked) f.Curvas << ui->lstCurvas->item(i)->text();
    // The index is cast directly, so the entries of the list must keep the order of
    // TEstiloNecessidade; the same holds for TOrdemNecessidade.
    f.Estilo = TEstiloNecessidade(std::max(0, ui->cmbEstilo->currentIndex()));
    f.Ordem = TOrdemNecessidade(std::max(0, ui->cmbOrdem->currentIndex()));
    f.EstoqueMinimo = ui->chkEstoqueMinimo->isChecked();
    f.Agrupada = ui->cmbNecessidade->currentIndex() == 1 && !f.EstoqueMinimo;
    const QString falha = ValidaFiltro(f);
    if (!falha.isEmpty()) {
        MostraAviso(falha);
        // Words of the message choose the field. "inicial do giro" is tested before "giro" because
        // it contains that word too. For sales dates, a valid start means that the end is the one
        // to correct.
        QLineEdit* campo = falha.contains(QLatin1String("vendas")) ? (f.VendaIni.isValid() ? ui->mseVendaFim : ui->mseVendaIni)
                           : falha.contains(QLatin1String("inicial do giro")) ? ui->mseGiroIni
                           : falha.contains(QLatin1String("giro"))            ? ui->mseGiroFim
                                                                              : ui->edtQtdPeriodos;
        campo->setFocus();
        return;
    }
    if (FiltroVazio(f) && !Confirma(QStringLiteral("Nenhum filtro informado! Deseja buscar todos produtos?"))) return;
    try {
        m_resultado = FiltraNecessidade(f, QDate::currentDate(), [this](int feitos, int total) {
            // Refreshing on multiples of 200 and at the end keeps the cost low: with 450 products
            // the label changes at 200, 400 and 450.
            if (feitos % 200 == 0 || feitos == total) {
                ui->lblProgresso->setText(QStringLiteral("Calculando produto %1 de %2").arg(feitos).arg(total));
                // Lets the label repaint during the computation. User input is held back, so
                // neither a second Confirmar nor Esc can act in the middle of it.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
            return true;
        });
    } catch (const EOrvalis& x) {
        ui->lblProgresso->clear();
        MostraErro(x.Mensagem());
        return;
    }
    ui->lblProgresso->clear();
    // An empty result is announced but still accepted, so the caller must be ready for a list
    // without products.
    if (m_resultado.Produtos.empty()) MostraInformacao(QStringLiteral("Nenhum produto encontrado com os filtros informados!"));
    m_filtro = f;
    accept();
}
