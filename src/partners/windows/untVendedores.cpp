/*
 * Keeps the sellers' registry: one page edits a seller's record, the other shows the monthly sales
 * in a table and a bar chart. The overrides carry the data between the widgets and a TVendedor,
 * and the functions of namespace orv load, check and write it. m_carregado holds the code of the
 * seller on screen; loading sets it, clearing empties it, and the checks, the writing and the
 * sales query rely on it. The sales are fetched only when their page is in view, and
 * m_desempenhoCarregado keeps them from being fetched twice for one seller.
 */
#include "partners/windows/untVendedores.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioDigitos.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "foundation/windows/untDbzList.h"
#include "ui_untVendedores.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QKeyEvent>
#include <QValueAxis>
#include <QVBoxLayout>

using namespace orv;

TfrmVendedores* frmVendedores = nullptr;

namespace {
// Initialising this constant is what runs the registration, so it must stay even though its value
// is not read here. The body of the lambda runs only when it is called.
const bool registrado = RegistraJanela(QStringLiteral("mamVendedores"), [] { AbreFormulario(frmVendedores); });

// The event type is tested first because the cast to QKeyEvent holds only for key events.
// Key_Return is the main Enter key and Key_Enter the one on the numeric keypad.
bool Enter(QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

// textEdited fires for the user's typing and not for setText, so the rewrite does not call itself
// and loaded values keep their case. setText sends the cursor to the end, hence the position saved
// and put back.
void Maiusculas(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t != t.toUpper()) {
            const int p = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(p);
        }
    });
}
}  // namespace

// The panel is set up first, since everything after it reaches the widgets through ui. The
// clearing of the performance page comes last, when the table and the chart view both exist.
TfrmVendedores::TfrmVendedores(QWidget* parent) : TfrmCadastroParceiro(parent), ui(new Ui::TfrmVendedores) {
    auto* painel = new QWidget(pnlCampos());
    ui->setupUi(painel);
    pnlCampos()->layout()->addWidget(painel);
    setObjectName(QStringLiteral("frmVendedores"));
    setWindowTitle(QStringLiteral("Cadastro de Vendedores"));
    resize(720, 560);
    Modulo = 29;
    MsgNaoCadastrado = QStringLiteral("Código não cadastrado !");
    // showEvent later reads the tag of this page to decide whether its tab stays visible.
    Extras = {ui->tbsDesempenho};
    edtCodigo = ui->mseCodVen;
    dbleDescricao = ui->dbleNomeVen;
    // findChildren goes down through all levels, so a widget added to this page in the form joins
    // Dados without a change here. The code, its label and the name stay out.
    for (QWidget* w : ui->tbsVendedor->findChildren<QWidget*>())
        if (w != ui->mseCodVen && w != ui->dbleNomeVen && w != ui->lblCodVen) Dados << w;
    // Filters pasted text as well as typed keys: "12a4" becomes "124". Writing only when something
    // was dropped leaves the cursor alone during normal typing.
    connect(ui->mseCodVen, &QLineEdit::textEdited, this, [this](const QString& t) {
        QString d;
        for (QChar c : t)
            if (c.isDigit()) d += c;
        if (d != t) ui->mseCodVen->setText(d);
    });
    // The two password fields are left out so that they keep the case in which they were typed.
    for (QLineEdit* e : ui->tbsVendedor->findChildren<QLineEdit*>())
        if (e != ui->edtSenha && e != ui->edtConfSenha) Maiusculas(e);
    // A masked field keeps its separators in text(), so an untouched CEP reads "-" and not an
    // empty string.
    ui->mseCepVen->setInputMask(QStringLiteral("99999-999;_"));
    ui->mseCNPJVen->setInputMask(kMascaraCNPJ);
    ui->mseCPFVen->setInputMask(QStringLiteral("999999999-99;_"));
    for (QLineEdit* c : {ui->edtComissao, ui->edtComissao2}) {
        // A typed point turns into the decimal comma at once, so "2.5" reads "2,5" before the
        // value is parsed.
        connect(c, &QLineEdit::textEdited, c, [c](const QString& t) {
            if (t.contains(QLatin1Char('.'))) c->setText(QString(t).replace(QLatin1Char('.'), QLatin1Char(',')));
        });
        // A value that can be read is rewritten with two decimals on leaving the field or pressing
        // Enter; a blank or unreadable one stays as typed.
        connect(c, &QLineEdit::editingFinished, c, [c] {
            double v;
            if (!c->text().trimmed().isEmpty() && TentaLerValor(c->text().trimmed(), v)) c->setText(FormataFloat(QStringLiteral("#0.00"), v));
        });
    }
    // The check digits warn when the field is left; they do not block Confirmar.
    VerificaDigitosAoSair(ui->mseCNPJVen, TDigitosDoc::CNPJ);
    VerificaDigitosAoSair(ui->mseCPFVen, TDigitosDoc::CPF);
    // The search goes by the state's name and returns its code. The edit is given by its object
    // name as a string, so the compiler will not notice if the form renames mseCodUF.
    auto* uf = ui->dbleDesUF;
    uf->setTableName(QStringLiteral("UF"));
    uf->setLookUpField(QStringLiteral("DesUF"));
    uf->setListFields({QStringLiteral("CodUF"), QStringLiteral("DesUF")});
    uf->setReturnField(QStringLiteral("CodUF"));
    uf->setSortField(QStringLiteral("DesUF"));
    uf->setEditName(QStringLiteral("mseCodUF"));
    uf->setLookUpWindowCaption(QStringLiteral("Estados"));
    uf->setColTitles({QStringLiteral("Código"), QStringLiteral("Estado")});
    uf->setMessageNotFound(QStringLiteral("Registro não encontrado!"));
    ConfiguraBusca(QStringLiteral("Vendedores"), QStringLiteral("CodVen"), QStringLiteral("NomeVen"), QStringLiteral("Vendedores"),
                   {QStringLiteral("Código"), QStringLiteral("Nome")});
    // Titles and formats go by position with the fifteen selected columns, so a column added to
    // the Select needs an entry in both lists. CodVen must stay first because OnSelect reads the
    // code from column 0.
    ConfiguraLista({QStringLiteral("Select CodVen, NomeVen, EndVen, BairroVen, CidadeVen, CodUF, CepVen, Tel1Ven, Tel2Ven, FaxVen, "
                                   "CNPJVen, IEVen, CIVen, CPFVen, Comissao From Vendedores"),
                    QStringLiteral("Order by NomeVen")},
                   QStringLiteral("Listagem de Vendedores"),
                   {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Endereço"), QStringLiteral("Bairro"),
                    QStringLiteral("Cidade"), QStringLiteral("Estado"), QStringLiteral("CEP"), QStringLiteral("Telefone 1"),
                    QStringLiteral("Telefone 2"), QStringLiteral("Fax"), QStringLiteral("CNPJ"), QStringLiteral("IE"),
                    QStringLiteral("CI"), QStringLiteral("CPF"), QStringLiteral("Comissao")},
                   {QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                    QString(), QString(), QString(), QString(), QStringLiteral("#0.00")},
                   false);
    // The code is copied out of the list before btnLimparClick runs, so nothing done by the
    // clearing can change it. It then goes through CarregaDoCodigo as if the user had typed it.
    dblLista->OnSelect = [this](TDBZList* l) {
        if (!l->Dados() || l->LinhaAtual() < 0) return;
        const QString codigo = l->Dados()->Valor(l->LinhaAtual(), 0).toString();
        btnLimparClick();
        ui->mseCodVen->setText(codigo);
        CarregaDoCodigo();
    };
    ui->stgDesempenho->verticalHeader()->hide();
    ui->stgDesempenho->horizontalHeader()->setStretchLastSection(true);
    m_grafico = new QChartView(ui->pnlGrafico);
    ui->pnlGrafico->layout()->addWidget(m_grafico);
    // Loading on the change of page spares the sales query for users who only edit the registry.
    connect(ui->pgcVendedor, &QTabWidget::currentChanged, this, [this](int i) {
        if (ui->pgcVendedor->widget(i) == ui->tbsDesempenho) CarregaDesempenhoVendedor();
    });
    Hoje = QDate::currentDate();
    LimpaDesempenho();
}

TfrmVendedores::~TfrmVendedores() { delete ui; }

// The property marks the first showing, so a window hidden and shown again stays on the page where
// the user left it.
void TfrmVendedores::showEvent(QShowEvent* e) {
    const bool primeira = !property("mostrada").toBool();
    TfrmCadastroParceiro::showEvent(e);
    if (!primeira) return;
    setProperty("mostrada", true);
    // The performance page is there only for users with the module's first extra right.
    const int pagina = ui->pgcVendedor->indexOf(ui->tbsDesempenho);
    if (Tag(ui->tbsDesempenho) == kTagNegado && pagina >= 0) ui->pgcVendedor->setTabVisible(pagina, false);
    ui->pgcVendedor->setCurrentWidget(ui->tbsVendedor);
}

// The base clears first so that the defaults set here prevail: active, internal and without access
// to the statement. Emptying m_carregado makes Vendedor() take the code from the field again.
void TfrmVendedores::LimpaDados() {
    TfrmCadastroParceiro::LimpaDados();
    for (QComboBox* c : {ui->cbbAtivo, ui->cbbVendedorInterno}) c->setCurrentIndex(0);
    ui->cbbAcessoExtrVendas->setCurrentIndex(1);
    ui->dbleDesUF->clear();
    m_carregado.clear();
    LimpaDesempenho();
}

// From here on the record is tied to this code, whatever the field shows later. It must be set
// before the performance is loaded, which returns at once while m_carregado is empty.
void TfrmVendedores::AposCarregar() {
    m_carregado = ui->mseCodVen->text().trimmed();
    TfrmCadastroParceiro::AposCarregar();
    if (ui->pgcVendedor->currentWidget() == ui->tbsDesempenho) CarregaDesempenhoVendedor();
}

// Translates the field names used by the validation into object names of the form. A name not
// listed here, such as "Codigo", is left to the base.
QWidget* TfrmVendedores::CampoDaFalha(const QString& campo) const {
    static const QHash<QString, QString> nomes = {{"Nome", "dbleNomeVen"}, {"CodUF", "mseCodUF"}, {"CNPJ", "mseCNPJVen"},
                                                   {"CPF", "mseCPFVen"},   {"Comissao", "edtComissao"}, {"Comissao2", "edtComissao2"},
                                                   {"Senha", "edtSenha"}};
    if (nomes.contains(campo)) return findChild<QWidget*>(nomes.value(campo));
    return TfrmCadastroParceiro::CampoDaFalha(campo);
}

// Returns false before touching a widget when the code has no record. The orv:: prefix is needed
// because the member of the same name hides the namespace function.
bool TfrmVendedores::CarregaVendedor() {
    const auto v = orv::CarregaVendedor(ui->mseCodVen->text());
    if (!v) return false;
    ui->dbleNomeVen->setText(v->Nome);
    ui->edtEndVen->setText(v->Endereco);
    ui->edtBairroVen->setText(v->Bairro);
    ui->edtCidadeVen->setText(v->Cidade);
    ui->mseCodUF->setText(v->CodUF);
    ui->mseCepVen->setText(v->Cep);
    ui->edtTel1Ven->setText(v->Tel1);
    ui->edtTel2Ven->setText(v->Tel2);
    ui->edtFaxVen->setText(v->Fax);
    ui->mseCNPJVen->setText(v->CNPJ);
    ui->edtIEVen->setText(v->IE);
    ui->edtCIVen->setText(v->CI);
    ui->mseCPFVen->setText(v->CPF);
    ui->edtComissao->setText(v->Comissao);
    ui->edtComissao2->setText(v->Comissao2);
    // In these three boxes index 0 means yes and 1 means no; Vendedor() reads them back by the
    // same convention.
    ui->cbbAtivo->setCurrentIndex(v->Ativo ? 0 : 1);
    ui->cbbVendedorInterno->setCurrentIndex(v->Interno ? 0 : 1);
    ui->cbbAcessoExtrVendas->setCurrentIndex(v->AcessoExtrato ? 0 : 1);
    ui->edtSenha->setText(v->Senha);
    ui->edtConfSenha->setText(v->Confirmacao);
    // The record holds only the state's code, so the name is looked up. A code without a row in UF
    // leaves the name blank.
    ui->dbleDesUF->setText(v->CodUF.isEmpty() ? QString()
                                              : ValorSQL(QStringLiteral("Select DesUF From UF Where CodUF = :p"), {v->CodUF}).toString());
    // Marks the sales on display as those of another seller; AposCarregar or the next visit to the
    // page fetches them anew.
    m_desempenhoCarregado = false;
    return true;
}

// The loaded code takes precedence over the field, so editing the field after loading cannot
// redirect a change or deletion to another seller.
TVendedor TfrmVendedores::Vendedor() const {
    TVendedor v;
    v.Codigo = m_carregado.isEmpty() ? ui->mseCodVen->text() : m_carregado;
    v.Nome = ui->dbleNomeVen->text();
    v.Endereco = ui->edtEndVen->text();
    v.Bairro = ui->edtBairroVen->text();
    v.Cidade = ui->edtCidadeVen->text();
    v.CodUF = ui->mseCodUF->text();
    v.Cep = ui->mseCepVen->text();
    v.Tel1 = ui->edtTel1Ven->text();
    v.Tel2 = ui->edtTel2Ven->text();
    v.Fax = ui->edtFaxVen->text();
    v.CNPJ = ui->mseCNPJVen->text();
    v.IE = ui->edtIEVen->text();
    v.CI = ui->edtCIVen->text();
    v.CPF = ui->mseCPFVen->text();
    v.Comissao = ui->edtComissao->text();
    v.Comissao2 = ui->edtComissao2->text();
    // With nothing selected (index -1) the seller counts as active and internal, but the test for
    // 0 below denies access to the statement.
    v.Ativo = ui->cbbAtivo->currentIndex() != 1;
    v.Interno = ui->cbbVendedorInterno->currentIndex() != 1;
    v.AcessoExtrato = ui->cbbAcessoExtrVendas->currentIndex() == 0;
    v.Senha = ui->edtSenha->text();
    v.Confirmacao = ui->edtConfSenha->text();
    return v;
}

// Changing or deleting needs a loaded record; only inclusion, mode "I", may go on without one.
// Modo must not be empty when at(0) is reached.
std::optional<TFalhaParceiro> TfrmVendedores::ValidaVendedor() {
    if (Modo != QLatin1String("I") && m_carregado.isEmpty())
        return TFalhaParceiro{QStringLiteral("Código não cadastrado !"), TTipoMensagem::Erro, QStringLiteral("Codigo")};
    return orv::ValidaVendedor(Modo.at(0), Vendedor());
}

// Mode "E" asks and deletes, the others write. An EOrvalis from the deletion is shown here, while
// one thrown by the writing goes on to the caller.
bool TfrmVendedores::GravaVendedor() {
    TVendedor v = Vendedor();
    if (Modo == QLatin1String("E")) {
        if (!Confirma(QStringLiteral("Deseja excluir o registro corrente?"))) return true;
        try {
            ExcluiVendedor(v.Codigo);
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
        }
        return true;
    }
    orv::GravaVendedor(Modo.at(0), v);
    return true;
}

// setItem takes ownership of the new item and deletes the one it replaces, so clearing again and
// again does not pile up items.
void TfrmVendedores::LimpaDesempenho() {
    ui->stgDesempenho->setRowCount(12);
    for (int i = 0; i < 12; ++i) {
        ui->stgDesempenho->setItem(i, 0, new QTableWidgetItem());
        ui->stgDesempenho->setItem(i, 1, new QTableWidgetItem());
    }
    // setChart hands the previous chart back to the caller, which must delete it, and only after
    // the view has stopped using it.
    if (QChart* antigo = m_grafico->chart()) {
        m_grafico->setChart(new QChart());
        delete antigo;
    }
    ui->lblMedia->setText(QStringLiteral("Média : 0,00"));
    m_desempenhoCarregado = false;
}

// Does nothing without a loaded seller or when the sales on screen are already this seller's, so
// both callers may call it freely.
void TfrmVendedores::CarregaDesempenhoVendedor() {
    if (m_desempenhoCarregado || m_carregado.isEmpty()) return;
    QList<TMesDesempenho> meses;
    MostraAguarde(this, QStringLiteral("Carregando desempenho... Aguarde!"));
    // The waiting notice is taken down on both paths, before any message appears. After a failure
    // the flag stays false, so the next visit to the page tries again.
    try {
        meses = DesempenhoVendedor(m_carregado.toInt(), Hoje);
    } catch (const EOrvalis& e) {
        EscondeAguarde();
        MostraErro(QStringLiteral("Erro de operação:\r\n") + e.Mensagem());
        return;
    }
    EscondeAguarde();
    auto* barras = new QBarSet(QStringLiteral("Giro"));
    QStringList rotulos;
    // The rows were created by LimpaDesempenho, so meses must not hold more than twelve entries.
    // Bars and labels are matched by position.
    for (int i = 0; i < meses.size(); ++i) {
        ui->stgDesempenho->setItem(i, 0, new QTableWidgetItem(meses[i].Mes));
        auto* valor = new QTableWidgetItem(FormataFloat(QStringLiteral("###,###,##0.00"), meses[i].Valor));
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui->stgDesempenho->setItem(i, 1, valor);
        *barras << meses[i].Valor;
        rotulos << meses[i].Mes.left(3);
    }
    auto* serie = new QBarSeries();
    serie->append(barras);
    auto* chart = new QChart();
    chart->setTitle(QStringLiteral("DESEMPENHO DE VENDAS"));
    chart->addSeries(serie);
    auto* eixoX = new QBarCategoryAxis();
    eixoX->append(rotulos);
    QFont fonte = eixoX->labelsFont();
    fonte.setPointSize(7);
    eixoX->setLabelsFont(fonte);
    chart->addAxis(eixoX, Qt::AlignBottom);
    // An axis can be attached only when it and the series already belong to the same chart, hence
    // addSeries and addAxis come first.
    serie->attachAxis(eixoX);
    auto* eixoY = new QValueAxis();
    eixoY->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(eixoY, Qt::AlignLeft);
    serie->attachAxis(eixoY);
    chart->legend()->setVisible(false);
    QChart* antigo = m_grafico->chart();
    m_grafico->setChart(chart);
    delete antigo;
    ui->lblMedia->setText(QStringLiteral("Média : ") + FormataFloat(QStringLiteral("###,###,##0.00"), MediaDesempenho(meses)));
    m_desempenhoCarregado = true;
}

// Returning true ends the handling of the key here, so the base does not act on the same Enter. An
// empty state code is not handled here and goes to the base.
bool TfrmVendedores::eventFilter(QObject* o, QEvent* e) {
    if (Enter(e) && o == ui->mseCodUF && !ui->mseCodUF->text().trimmed().isEmpty()) {
        const QVariant d = ValorSQL(QStringLiteral("Select DesUF From UF Where CodUF = :p"), {ui->mseCodUF->text().trimmed().toUpper()});
        if (d.isValid()) {
            ui->dbleDesUF->setText(d.toString());
            ui->mseCepVen->setFocus();
        } else {
            // An unknown code clears the old state name, which would otherwise contradict it, and
            // moves the focus to the search by name.
            ui->dbleDesUF->clear();
            MostraInformacao(QStringLiteral("Registro não encontrado!"));
            ui->dbleDesUF->setFocus();
        }
        return true;
    }
    if (Enter(e) && o == ui->dbleDesUF) {
        if (!ui->dbleDesUF->text().trimmed().isEmpty()) ui->dbleDesUF->ExecuteLookUp();
        else focusNextChild();
        return true;
    }
    return TfrmCadastroParceiro::eventFilter(o, e);
}
