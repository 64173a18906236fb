/*
 * Edits suppliers in a window built on TfrmCadastroParceiro, with their manufacturers, a purchase
 * performance page, a printed record card and a lookup of registration data by CNPJ.
 * CarregaFornecedor fills the widgets, AposCarregar records the loaded code in m_carregado, and
 * Fornecedor() turns the widgets back into a record for ValidaFornecedor and GravaFornecedor.
 * Manufacturers live in m_fabricantes, which the grid mirrors and which is written together with
 * the supplier. The performance page loads when it is first shown for a supplier, and m_desempenho
 * remembers that this was done. LimpaDados resets all of this state.
 */
#include "partners/windows/untFornecedores.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioDigitos.h"
#include "foundation/Dialogos.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "foundation/Formatacao.h"
#include "partners/ConsultaCadastro.h"
#include "partners/FichaFornecedor.h"
#include "partners/InscricaoEstadual.h"
#include "partners/Transportadoras.h"
#include "partners/windows/GraficoDesempenho.h"
#include "ui_untFornecedores.h"

#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace orv;

TfrmFornecedores* frmFornecedores = nullptr;

namespace {
// Runs during static initialization, so the window can be opened by this name once main starts.
const bool registrado = RegistraJanela(QStringLiteral("mamFornecedores"), [] { AbreFormulario(frmFornecedores); });

// Gives the digits of a masked field as text. The separators of a mask stay in text() even when
// nothing was typed, so the raw text cannot be used to tell whether the field is empty.
QString Digitos(const QLineEdit* e) { return DigitosOuNulo(e->text()).toString(); }
// Fetches one name by code for display. An unusable code and a failed query both give an empty
// string without a message, so callers treat empty as "not found". The SQL must take the code as
// its single parameter.
QString Nome(const QString& sql, const QString& codigo) {
    const auto k = CodigoDigitado(codigo);
    if (!k) return QString();
    try {
        return ValorSQL(sql, {*k}).toString();
    } catch (const EOrvalis&) {
        return QString();
    }
}
}  // namespace

TfrmFornecedores::TfrmFornecedores(QWidget* parent) : TfrmCadastroParceiro(parent), ui(new Ui::TfrmFornecedores) {
    auto* painel = new QWidget(pnlCampos());
    ui->setupUi(painel);
    pnlCampos()->layout()->addWidget(painel);
    setObjectName(QStringLiteral("frmFornecedores"));
    setWindowTitle(QStringLiteral("Cadastro de Fornecedores"));
    resize(900, 600);
    Modulo = 13;
    edtCodigo = ui->mseCodFor;
    dbleDescricao = ui->dbleNomeFor;
    // Collects every widget on the two pages, at any depth, apart from the code and name with
    // their labels. A widget added to these pages in the form therefore joins Dados by itself and
    // must be taken out, as below, if it should follow other rules.
    for (QWidget* pagina : {ui->tsCadastro, ui->tsFabricantes})
        for (QWidget* w : pagina->findChildren<QWidget*>())
            if (w != ui->mseCodFor && w != ui->dbleNomeFor && w != ui->lblCodFor && w != ui->lblNomeFor) Dados << w;
    // The record card prints in every mode.
    Dados.removeAll(ui->btnImprimirFicha);
    Extras = {ui->btnImprimirFicha, ui->tsDesempenho};
    // The masked CNPJ must show whole, with the widest letters too.
    ui->mseCNPJFor->setMinimumWidth(ui->mseCNPJFor->fontMetrics().horizontalAdvance(QStringLiteral("WW.WWW.WWW/WWWW-99")) + 16);
    ui->grdDesempenho->setColumnCount(2);
    ui->grdDesempenho->setHorizontalHeaderLabels({QStringLiteral("Mês"), QStringLiteral("Valor")});
    ui->grdDesempenho->verticalHeader()->hide();
    ui->grdDesempenho->horizontalHeader()->setStretchLastSection(true);
    m_grafico = new QChartView(ui->pnlGrafico);
    auto* layGrafico = new QVBoxLayout(ui->pnlGrafico);
    layGrafico->setContentsMargins(0, 0, 0, 0);
    layGrafico->addWidget(m_grafico);
    // Loads the performance page on demand. CarregaDesempenho returns at once when the data is
    // already there or no supplier is loaded, so it can be called at each change to that tab.
    connect(ui->pgcFornecedores, &QTabWidget::currentChanged, this, [this] {
        if (ui->pgcFornecedores->currentWidget() == ui->tsDesempenho) CarregaDesempenho();
    });
    connect(ui->btnImprimirFicha, &QPushButton::clicked, this, [this] { btnImprimirFichaClick(); });
    connect(ui->btnConsultaCNPJ, &QPushButton::clicked, this, [this] { btnConsultaCNPJClick(); });
    // Keeps only digits in the code fields: "12a3" becomes "123". Only typing and pasting emit
    // textEdited, so setText does not start the handler again.
    for (QLineEdit* e : {ui->mseCodFor, ui->mseCodCidade, ui->mseCodContaPadrao, ui->mseCodGrupoCotacao, ui->mseCodFabr})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            QString d;
            for (QChar c : t)
                if (c.isDigit()) d += c;
            if (d != t) e->setText(d);
        });
    // Typed in capitals, except the e-mail, the password and the notes.
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{ui->dbleNomeFor, ui->edtNomeFantFor, ui->edtEndFor, ui->edtNumEndFor, ui->edtComplEndFor, ui->edtBairroFor,
                         ui->edtTelFor, ui->edtFaxFor, ui->edtContatoFor, ui->edtIEFor})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper()) {
                // setText moves the cursor to the end; putting it back lets the user correct a
                // letter in the middle of a word without losing the place.
                const int p = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(p);
            }
        });
    // Five digits, a dash and three digits. text() returns the dash too, so the value is read
    // through Digitos when saving.
    ui->mseCepFor->setInputMask(QStringLiteral("99999-999;_"));
    ui->mseCNPJFor->setInputMask(kMascaraCNPJ);
    VerificaDigitosAoSair(ui->mseCNPJFor, TDigitosDoc::CNPJ);
    ui->edtSenha->setEchoMode(QLineEdit::Password);
    ui->edtConfirmaSenha->setEchoMode(QLineEdit::Password);
    // The position in this list is the value kept in TipoFor: Fornecedor() stores the index and
    // CarregaFornecedor selects by it. Reordering or inserting entries would change the meaning of
    // stored suppliers, and a new last entry also needs the upper limit of 6 raised there.
    ui->cbbTipoFor->addItems({"PRODUTOS", "USO E CONSUMO", "TRANSPORTADORA", "TELECOMUNICACOES", "ENERGIA ELETRICA", "AGUA", "OUTROS"});
    // The blank entry must stay first: index 0 stands for "no state" in LimpaDados and in
    // CarregaFornecedor. If the query below fails, it is the only choice and the window still
    // opens.
    ui->cbbUF->addItem(QString());
    try {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodUF From UF Order by CodUF"));
        while (q.next()) ui->cbbUF->addItem(q.value(0).toString());
    } catch (const EOrvalis&) {
    }
    ui->grdFabricantes->setColumnCount(2);
    ui->grdFabricantes->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
    ui->grdFabricantes->verticalHeader()->hide();
    ui->grdFabricantes->horizontalHeader()->setStretchLastSection(true);
    connect(ui->btnIncluirFabr, &QPushButton::clicked, this, [this] { btnIncluirFabrClick(); });
    connect(ui->btnExcluirFabr, &QPushButton::clicked, this, [this] { btnExcluirFabrClick(); });
    connect(ui->btnNovoGrupo, &QPushButton::clicked, this, [this] { btnNovoGrupoClick(); });
    // Sends the keys of this field to eventFilter, where Enter adds the manufacturer.
    ui->mseCodFabr->installEventFilter(this);
    connect(ui->mseCodGrupoCotacao, &QLineEdit::editingFinished, this, [this] { MostraNomes(); });
    connect(ui->mseCodContaPadrao, &QLineEdit::editingFinished, this, [this] { MostraNomes(); });
    // A city code typed by the user also chooses its state; a loaded supplier keeps the state it has.
    connect(ui->mseCodCidade, &QLineEdit::textEdited, this, [this] { m_cidadeDigitada = true; });
    // editingFinished comes on Enter and on leaving the field, even if nothing was typed. The flag
    // is set by textEdited alone, which setText does not emit, so merely passing through a loaded
    // supplier's city leaves the state untouched.
    connect(ui->mseCodCidade, &QLineEdit::editingFinished, this, [this] {
        if (m_cidadeDigitada) MostraCidade();
        else MostraNomes();
        m_cidadeDigitada = false;
    });
    ConfiguraBuscaDados(ui->dbleDescCidade, QStringLiteral("Cidades"), QStringLiteral("CodCidade"), QStringLiteral("DescCidade"),
                        QStringLiteral("Cadastro de Cidades"), {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Estado")},
                        {QStringLiteral("UF")});
    ConfiguraBuscaDados(ui->dbleDesContaPadrao, QStringLiteral("ContasDebito"), QStringLiteral("CodConta"), QStringLiteral("DescConta"),
                        QStringLiteral("Plano de contas - Contas"), {QStringLiteral("Código"), QStringLiteral("Conta"), QStringLiteral("Grupo")},
                        {QStringLiteral("DescGrupo")});
    ConfiguraBuscaDados(ui->dbleDescGrupoCotacao, QStringLiteral("FornecGrupoCotacao"), QStringLiteral("CodGrupoCotacao"),
                        QStringLiteral("DescGrupoCotacao"), QStringLiteral("Grupos de cotação"),
                        {QStringLiteral("Código"), QStringLiteral("Grupo")});
    ConfiguraBuscaDados(ui->dbleDesFabr, QStringLiteral("Fabricantes"), QStringLiteral("CodFabr"), QStringLiteral("DesFabr"),
                        QStringLiteral("Fabricantes"), {QStringLiteral("Código"), QStringLiteral("Fabricante")});
    // The four titles here go with the four fields set just below, in the same order. The query
    // built in OnSendQuery must return those columns in that order too.
    ConfiguraBusca(QStringLiteral("Fornecedores"), QStringLiteral("CodFor"), QStringLiteral("NomeFor"), QStringLiteral("Fornecedores"),
                   {QStringLiteral("Código"), QStringLiteral("Fornecedor"), QStringLiteral("Nome de fantasia"), QStringLiteral("CNPJ")});
    // A typed name is the beginning of the name or of the trade name, both through their indexes.
    ui->dbleNomeFor->setListFields({QStringLiteral("CodFor"), QStringLiteral("NomeFor"), QStringLiteral("NomeFantFor"),
                                    QStringLiteral("CnpjFor")});
    ui->dbleNomeFor->OnSendQuery = [](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString& param) {
        // Only a search by the beginning of the name is rewritten; a query of another shape goes
        // through unchanged.
        if (linhas.size() < 2 || !linhas[1].contains(QLatin1String("like :StrParam"))) return;
        while (param.endsWith(QLatin1Char('%'))) param.chop(1);
        QVariantList v;
        const QString nome = CondicaoComeco(QStringLiteral("NomeFor"), param, v);
        const QString fantasia = CondicaoComeco(QStringLiteral("NomeFantFor"), param, v);
        // Both conditions add their values to v, but the lookup passes a single parameter. Every
        // "?" becomes :StrParam and gets the first value, which works as long as both conditions
        // are built from the same text and need the same value.
        param = v.value(0).toString();
        linhas = {QStringLiteral("Select CodFor, NomeFor, NomeFantFor, CnpjFor from Fornecedores where (") +
                      QString(nome).replace(QLatin1Char('?'), QStringLiteral(":StrParam")) + QStringLiteral(" or ") +
                      QString(fantasia).replace(QLatin1Char('?'), QStringLiteral(":StrParam")) + QStringLiteral(")"),
                  QStringLiteral(" order by NomeFor")};
    };
    // The fourteen titles follow the order of the selected columns, so a change to one list needs
    // the same change in the other. The left join keeps suppliers without a matching city in the
    // listing.
    ConfiguraLista({QStringLiteral("Select f.CodFor, f.NomeFor, f.NomeFantFor, f.EndFor, f.BairroFor, c.DescCidade, f.CodUF, f.CepFor, "
                                   "f.TelFor, f.FaxFor, f.ContatoFor, f.CNPJFor, f.IEFor, f.Observacao From Fornecedores f "
                                   "Left Join Cidades c on c.CodCidade = f.CodCidade"),
                    QStringLiteral("Order by f.NomeFor")},
                   QStringLiteral("Listagem de fornecedores"),
                   {"Código", "Nome", "Nome fantasia", "Endereço", "Bairro", "Cidade", "UF", "Cep", "Telefone", "Fax", "Contato", "CNPJ",
                    "Insc.estadual", "Observação"},
                   {}, false);
}

TfrmFornecedores::~TfrmFornecedores() { delete ui; }

// Returns the form to the state with no supplier loaded. Besides the widgets it drops the key, the
// manufacturers and the performance data; a leftover m_carregado would keep the code locked and
// direct the next save to the old record.
void TfrmFornecedores::LimpaDados() {
    TfrmCadastroParceiro::LimpaDados();
    ui->cbbTipoFor->setCurrentIndex(0);
    ui->cbbUF->setCurrentIndex(0);
    ui->memObservacao->clear();
    ui->pgcFornecedores->setCurrentIndex(0);
    m_carregado.clear();
    m_fabricantes.clear();
    MostraFabricantes();
    MostraDesempenho(ui->grdDesempenho, m_grafico, ui->lblMedia, QString(), {});
    ui->lblAvisoDesempenho->clear();
    m_desempenho = false;
}

// The key cannot be reopened while a supplier is loaded, whatever the caller asks; LimpaDados has
// to empty m_carregado first.
void TfrmFornecedores::HabilitaCodigo(bool sim) { TfrmCadastroParceiro::HabilitaCodigo(sim && m_carregado.isEmpty()); }

void TfrmFornecedores::AjustaModo() {
    // A new supplier is always active; the code comes from the database.
    if (Modo == QLatin1String("I")) {
        ui->chkInativo->setEnabled(false);
        ui->mseCodFor->setEnabled(false);
    }
}

void TfrmFornecedores::AposCarregar() {
    // Set before the base method, so that any HabilitaCodigo call made from there on already sees
    // a loaded supplier.
    m_carregado = ui->mseCodFor->text().trimmed();
    TfrmCadastroParceiro::AposCarregar();
}

// Maps the field name in a validation failure to its widget. The first tab is brought forward
// beforehand, because a widget on a hidden page cannot take the focus. A name missing from the
// table gives a null pointer, so a new validated field needs an entry here.
QWidget* TfrmFornecedores::CampoDaFalha(const QString& campo) const {
    ui->pgcFornecedores->setCurrentIndex(0);
    const QHash<QString, QWidget*> m = {{"Codigo", ui->mseCodFor},     {"Nome", ui->dbleNomeFor},        {"NomeFantasia", ui->edtNomeFantFor},
                                        {"Endereco", ui->edtEndFor},   {"Numero", ui->edtNumEndFor},     {"Complemento", ui->edtComplEndFor},
                                        {"Bairro", ui->edtBairroFor},  {"Telefone", ui->edtTelFor},      {"Fax", ui->edtFaxFor},
                                        {"Contato", ui->edtContatoFor}, {"Email", ui->edtEmail},          {"IE", ui->edtIEFor},
                                        {"Observacao", ui->memObservacao}, {"CodCidade", ui->mseCodCidade}, {"CodContaPadrao", ui->mseCodContaPadrao},
                                        {"CodGrupoCotacao", ui->mseCodGrupoCotacao}, {"Cep", ui->mseCepFor}, {"CNPJ", ui->mseCNPJFor},
                                        {"Senha", ui->edtSenha},        {"UF", ui->cbbUF}};
    return m.value(campo, nullptr);
}

// Refreshes the three descriptions from the codes now in the fields, blanking those without a
// match. It leaves the state alone, which is what separates it from MostraCidade.
void TfrmFornecedores::MostraNomes() {
    ui->dbleDescCidade->setText(Nome(QStringLiteral("Select DescCidade From Cidades Where CodCidade = ?"), ui->mseCodCidade->text()));
    ui->dbleDesContaPadrao->setText(Nome(QStringLiteral("Select DescConta From ContasDebito Where CodConta = ?"), ui->mseCodContaPadrao->text()));
    ui->dbleDescGrupoCotacao->setText(Nome(QStringLiteral("Select DescGrupoCotacao From FornecGrupoCotacao Where CodGrupoCotacao = ?"),
                                           ui->mseCodGrupoCotacao->text()));
}

// Shows the city's name and also selects its state. An unknown code blanks the name but keeps the
// state already selected.
void TfrmFornecedores::MostraCidade() {
    const auto c = CidadePorCodigo(ui->mseCodCidade->text());
    ui->dbleDescCidade->setText(c ? c->Nome : QString());
    if (c) SelecionaCombo(ui->cbbUF, c->UF);
}

// Common setup for lookups that fill a data field of the supplier. The titles must follow the
// order of the columns: code, name, then the extras, as in "Código", "Nome", "Estado" for cities
// with UF as the extra.
void TfrmFornecedores::ConfiguraBuscaDados(TDBZLookUpEdit* l, const QString& tabela, const QString& colCodigo,
                                           const QString& colNome, const QString& titulo, const QStringList& titulos,
                                           const QStringList& extras) {
    l->setTableName(tabela);
    l->setLookUpField(colNome);
    l->setListFields(QStringList{colCodigo, colNome} + extras);
    l->setReturnField(colCodigo);
    l->setSortField(colNome);
    l->setLookUpWindowCaption(titulo);
    l->setColTitles(titulos);
    l->setMessageNotFound(QStringLiteral("Registro não encontrado!"));
    // Data fields look up in every mode that edits them, Inclusão too.
    l->OnStart = [](TDBZLookUpEdit*, const QString&, bool& executa) { executa = true; };
    connect(l, &QLineEdit::textEdited, l, [l](const QString& t) {
        if (t != t.toUpper()) l->setText(t.toUpper());
    });
    l->OnSelect = [this, l](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        // The code is copied because the parameter is a reference that may no longer be valid when
        // the queued call below runs.
        const QString c = codigo;
        // Queued, so the fields and the focus change after the lookup's own handling has returned
        // to the event loop. With the form as context, the call is dropped if the form is
        // destroyed first.
        QMetaObject::invokeMethod(this, [this, l, c] {
            if (l == ui->dbleDescCidade) {
                ui->mseCodCidade->setText(c);
                // Setting the code by setText does not mark it as typed, so the state has to be
                // chosen explicitly here.
                MostraCidade();
                ui->cbbUF->setFocus();
            } else if (l == ui->dbleDesContaPadrao) {
                ui->mseCodContaPadrao->setText(c);
                MostraNomes();
                ui->chkOptanteSimples->setFocus();
            } else if (l == ui->dbleDescGrupoCotacao) {
                ui->mseCodGrupoCotacao->setText(c);
                MostraNomes();
                ui->edtEmail->setFocus();
            } else if (l == ui->dbleDesFabr) {
                ui->mseCodFabr->setText(c);
                // Choosing a manufacturer by name adds it to the list at once, with the same
                // checks as the button.
                btnIncluirFabrClick();
            }
        }, Qt::QueuedConnection);
    };
}

// Redraws the grid from m_fabricantes. Row i shows element i, and btnExcluirFabrClick relies on
// this to remove the right one, so the grid must not be sorted on its own.
void TfrmFornecedores::MostraFabricantes() {
    ui->grdFabricantes->setRowCount(int(m_fabricantes.size()));
    for (int i = 0; i < m_fabricantes.size(); ++i) {
        ui->grdFabricantes->setItem(i, 0, new QTableWidgetItem(QString::number(m_fabricantes[i].first)));
        ui->grdFabricantes->setItem(i, 1, new QTableWidgetItem(m_fabricantes[i].second));
    }
}

bool TfrmFornecedores::CarregaFornecedor() {
    // The orv:: prefix picks the data function instead of this method. If it finds no supplier,
    // the method returns before changing a widget.
    const auto f = orv::CarregaFornecedor(ui->mseCodFor->text());
    if (!f) return false;
    ui->dbleNomeFor->setText(f->Nome);
    ui->edtNomeFantFor->setText(f->NomeFantasia);
    ui->edtEndFor->setText(f->Endereco);
    ui->edtNumEndFor->setText(f->Numero);
    ui->edtComplEndFor->setText(f->Complemento);
    ui->edtBairroFor->setText(f->Bairro);
    ui->mseCodCidade->setText(f->CodCidade);
    const int uf = ui->cbbUF->findText(f->UF);
    // findText gives -1 for a state that is not in the list; the blank entry is selected instead.
    ui->cbbUF->setCurrentIndex(uf >= 0 ? uf : 0);
    ui->mseCepFor->setText(f->Cep);
    ui->edtTelFor->setText(f->Telefone);
    ui->edtFaxFor->setText(f->Fax);
    ui->edtContatoFor->setText(f->Contato);
    ui->edtEmail->setText(f->Email);
    ui->mseCNPJFor->setText(f->CNPJ);
    // Formatting depends on the state, so the number is shown as stored when the state is empty.
    // The literal "ISENTO" and an empty value are likewise left as they are.
    ui->edtIEFor->setText(!f->UF.isEmpty() && !f->IE.isEmpty() && f->IE != QLatin1String("ISENTO") ? FormataIE(f->IE, f->UF) : f->IE);
    ui->memObservacao->setPlainText(f->Observacao);
    ui->mseCodContaPadrao->setText(f->CodContaPadrao);
    ui->mseCodGrupoCotacao->setText(f->CodGrupoCotacao);
    ui->edtSenha->setText(f->Senha);
    ui->edtConfirmaSenha->setText(f->ConfirmaSenha);
    // Forces the stored type into the list: -1 becomes 0 and 9 becomes 6, so that an entry is
    // always selected.
    ui->cbbTipoFor->setCurrentIndex(qBound(0, f->TipoFor, 6));
    ui->chkOptanteSimples->setChecked(f->OptanteSimples);
    ui->chkRegimeEspecial->setChecked(f->RegimeEspecial);
    ui->chkInativo->setChecked(f->Inativo);
    // Must follow the setText calls for the city, account and group codes, because it reads those
    // fields.
    MostraNomes();
    m_fabricantes = FabricantesDoFornecedor(f->Codigo.toInt());
    MostraFabricantes();
    // Makes the performance page load again for the new supplier the next time it is shown.
    m_desempenho = false;
    return true;
}

// Builds a record from the widgets without changing them. The CEP and CNPJ lose their mask here,
// and the other texts go as typed. A loaded supplier keeps its original key even if the code field
// differs.
TFornecedor TfrmFornecedores::Fornecedor() const {
    TFornecedor f;
    f.Codigo = m_carregado.isEmpty() ? ui->mseCodFor->text() : m_carregado;
    f.Nome = ui->dbleNomeFor->text();
    f.NomeFantasia = ui->edtNomeFantFor->text();
    f.Endereco = ui->edtEndFor->text();
    f.Numero = ui->edtNumEndFor->text();
    f.Complemento = ui->edtComplEndFor->text();
    f.Bairro = ui->edtBairroFor->text();
    f.CodCidade = ui->mseCodCidade->text();
    f.UF = ui->cbbUF->currentText();
    f.Cep = Digitos(ui->mseCepFor);
    f.Telefone = ui->edtTelFor->text();
    f.Fax = ui->edtFaxFor->text();
    f.Contato = ui->edtContatoFor->text();
    f.Email = ui->edtEmail->text();
    f.CNPJ = CNPJSemMascara(ui->mseCNPJFor->text());
    f.IE = ui->edtIEFor->text();
    f.Observacao = ui->memObservacao->toPlainText();
    f.CodContaPadrao = ui->mseCodContaPadrao->text();
    f.CodGrupoCotacao = ui->mseCodGrupoCotacao->text();
    f.Senha = ui->edtSenha->text();
    f.ConfirmaSenha = ui->edtConfirmaSenha->text();
    f.TipoFor = ui->cbbTipoFor->currentIndex();
    f.OptanteSimples = ui->chkOptanteSimples->isChecked();
    f.RegimeEspecial = ui->chkRegimeEspecial->isChecked();
    f.Inativo = ui->chkInativo->isChecked();
    return f;
}

std::optional<TFalhaParceiro> TfrmFornecedores::ValidaFornecedor() {
    // Confirmar writes or deletes only a supplier that was loaded.
    if (Modo != QLatin1String("I") && m_carregado.isEmpty())
        return TFalhaParceiro{MsgNaoCadastrado, TTipoMensagem::Erro, QStringLiteral("Codigo")};
    // A deletion needs no checks of the field contents; the ban on deleting a supplier with
    // manufacturers is applied in GravaFornecedor.
    if (Modo == QLatin1String("E")) return std::nullopt;
    const TFornecedor f = Fornecedor();
    // The facts are gathered beforehand and passed in, and the function at the end lets the
    // validation put a question to the user while it runs.
    return orv::ValidaFornecedor(Modo.at(0), f, FatosFornecedor(Modo.at(0), f), [](const QString& p) { return Confirma(p); });
}

bool TfrmFornecedores::GravaFornecedor() {
    TFornecedor f = Fornecedor();
    if (Modo == QLatin1String("E")) {
        // Tests the list held by the form, including changes not yet saved. This is the one path
        // that returns false; a declined question and a failed deletion, after its message, both
        // return true.
        if (!m_fabricantes.isEmpty()) {
            MostraAviso(kMsgFornecedorComFabricantes);
            return false;
        }
        if (!Confirma(QStringLiteral("Deseja excluir o registro corrente?"))) return true;
        try {
            ExcluiFornecedor(f.Codigo);
        } catch (const EOrvalis& e) {
            MostraErro(e.Mensagem());
        }
        return true;
    }
    QList<int> codigos;
    for (const auto& p : m_fabricantes) codigos << p.first;
    // The manufacturer codes go in the same call as the supplier. An EOrvalis is not caught here
    // and reaches the caller. On success the code is read back from f, since a new supplier gets
    // its code from the database.
    orv::GravaFornecedor(Modo.at(0), f, &codigos);
    ui->mseCodFor->setText(f.Codigo);
    return true;
}

// Shared by the button, Enter in the code field and the choice in the lookup. It changes only
// m_fabricantes and the grid; the database follows when the supplier is saved.
void TfrmFornecedores::btnIncluirFabrClick() {
    const auto k = CodigoDigitado(ui->mseCodFabr->text());
    const QString nome = k ? Nome(QStringLiteral("Select DesFabr From Fabricantes Where CodFabr = ?"), ui->mseCodFabr->text()) : QString();
    if (!k || nome.isEmpty()) {
        MostraInformacao(QStringLiteral("Fabricante não encontrado!"));
        ui->mseCodFabr->setFocus();
        ui->mseCodFabr->selectAll();
        return;
    }
    // The list holds each manufacturer once. Codes are compared as numbers, so leading zeros make
    // no difference.
    for (const auto& p : m_fabricantes)
        if (p.first == *k) {
            MostraInformacao(QStringLiteral("Fabricante já relacionado a este fornecedor!"));
            return;
        }
    m_fabricantes.append({*k, nome});
    MostraFabricantes();
    // The name stays visible as a sign of what was just added, while the code is cleared and
    // focused for the next one.
    ui->dbleDesFabr->setText(nome);
    ui->mseCodFabr->clear();
    ui->mseCodFabr->setFocus();
}

void TfrmFornecedores::btnExcluirFabrClick() {
    const int linha = ui->grdFabricantes->currentRow();
    // currentRow() is -1 when no row is current, and removeAt needs a valid index; in that case
    // nothing happens and no question is asked.
    if (m_fabricantes.isEmpty() || linha < 0) return;
    if (!Confirma(QStringLiteral("Deseja excluir o  fabricante da lista?"))) return;
    m_fabricantes.removeAt(linha);
    MostraFabricantes();
}

// Creates the quotation group straight away, independently of saving the supplier. The supplier's
// own group field is not changed, so the new group still has to be chosen there. Cancelling the
// input does nothing.
void TfrmFornecedores::btnNovoGrupoClick() {
    bool ok = false;
    const QString d = QInputDialog::getText(this, QStringLiteral("Grupo de cotação"), QString(), QLineEdit::Normal, QString(), &ok);
    if (!ok) return;
    try {
        NovoGrupoCotacao(d);
        MostraInformacao(QStringLiteral("Grupo cadastrado com sucesso!"));
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
    }
}

bool TfrmFornecedores::eventFilter(QObject* o, QEvent* e) {
    // Enter on the manufacturer code adds it to the list instead of moving on.
    if (o == ui->mseCodFabr && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            btnIncluirFabrClick();
            // Stops the key here, so the focus stays in the code field and several manufacturers
            // can be entered in a row.
            return true;
        }
    }
    return TfrmCadastroParceiro::eventFilter(o, e);
}

void TfrmFornecedores::showEvent(QShowEvent* e) {
    TfrmCadastroParceiro::showEvent(e);
    // setTabVisible hides the tab but keeps its page, so the indexes of the other tabs and the
    // pointers to the widgets on this page remain valid.
    if (Tag(ui->tsDesempenho) == kTagNegado) ui->pgcFornecedores->setTabVisible(ui->pgcFornecedores->indexOf(ui->tsDesempenho), false);
}

// Fills the performance page once per loaded supplier. It uses m_carregado and not the code field,
// so a code that was typed but not loaded brings up nothing.
void TfrmFornecedores::CarregaDesempenho() {
    const auto k = CodigoDigitado(m_carregado);
    if (m_desempenho || !k) return;
    const bool disponivel = NotasCompraDisponiveis();
    // The notice only informs: when purchase notes are unavailable the loading below still goes
    // on.
    ui->lblAvisoDesempenho->setText(disponivel ? QString() : kMsgNotasCompraIndisponiveis);
    MostraAguarde(this, QStringLiteral("Carregando desempenho... Aguarde!"));
    QList<TMesDesempenho> meses;
    try {
        meses = DesempenhoFornecedor(*k, Hoje);
    } catch (const EOrvalis& e) {
        // The wait notice is taken down before the error is shown. m_desempenho stays false, so
        // showing the tab again makes another attempt.
        EscondeAguarde();
        MostraErro(QStringLiteral("Erro de operação!\r\n") + e.Mensagem());
        return;
    }
    EscondeAguarde();
    MostraDesempenho(ui->grdDesempenho, m_grafico, ui->lblMedia, QStringLiteral("DESEMPENHO DE COMPRAS"), meses);
    m_desempenho = true;
}

// Prints what the form shows, not what the database holds, so changes not yet saved appear on the
// card as well.
void TfrmFornecedores::btnImprimirFichaClick() {
    TDadosCadastraisFornecedor d;
    d.Codigo = ui->mseCodFor->text().trimmed();
    d.Nome = ui->dbleNomeFor->text().trimmed();
    d.NomeFantasia = ui->edtNomeFantFor->text().trimmed();
    d.Endereco = ui->edtEndFor->text().trimmed();
    d.Numero = ui->edtNumEndFor->text().trimmed();
    d.Bairro = ui->edtBairroFor->text().trimmed();
    // An empty CEP field still returns the dash of its mask. Testing the digits leaves the line
    // blank in that case and otherwise prints the value with its mask; the CNPJ below is treated
    // the same way.
    d.Cep = Digitos(ui->mseCepFor).isEmpty() ? QString() : ui->mseCepFor->text();
    d.Cidade = ui->dbleDescCidade->text().trimmed();
    d.UF = ui->cbbUF->currentText();
    d.Telefone = ui->edtTelFor->text().trimmed();
    d.Fax = ui->edtFaxFor->text().trimmed();
    d.CNPJ = CNPJSemMascara(ui->mseCNPJFor->text()).isEmpty() ? QString() : ui->mseCNPJFor->text();
    d.IE = ui->edtIEFor->text().trimmed();
    TImpressoraTexto rdp;
    rdp.Config.TamanhoQteColunas = 96;
    rdp.Config.TamanhoQteLinhas = 33;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("DADOS CADASTRAIS DE FORNECEDOR");
    rdp.Config.Preview = true;
    try {
        // The card must be printed between Abre and Fecha. If any of the three throws an EOrvalis,
        // Aborta takes the place of the normal close before the message appears.
        rdp.Abre();
        ImprimeFichaFornecedor(rdp, d);
        rdp.Fecha();
    } catch (const EOrvalis& e) {
        rdp.Aborta();
        MostraErro(QStringLiteral("Erro ao gerar relatório!\r\n") + e.Mensagem());
    }
}

// Fills address and registration fields from a query by the typed CNPJ, replacing what they held.
// Nothing is saved: the user still has to confirm the form.
void TfrmFornecedores::btnConsultaCNPJClick() {
    TConsultaCadastro c;
    TResultadoConsulta r;
    try {
        c.Configura(cdsConfigTexto(QStringLiteral("SERIECERTDIG")), cdsConfigTexto(QStringLiteral("UFEMP")));
        // r is used only after a true result. On false the method ends with the form unchanged and
        // adds no message of its own.
        if (!c.Consulta(ui->mseCNPJFor->text(), r)) return;
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    // Texts longer than their fields are cut to them.
    ui->edtEndFor->setText(LimitaTexto(r.Logradouro, ui->edtEndFor->maxLength()));
    ui->edtNumEndFor->setText(LimitaTexto(r.Numero, ui->edtNumEndFor->maxLength()));
    ui->dbleNomeFor->setText(LimitaTexto(r.RazaoSocial, ui->dbleNomeFor->maxLength()));
    ui->edtBairroFor->setText(LimitaTexto(r.Bairro, ui->edtBairroFor->maxLength()));
    // The CEP arrives as a number and has lost its leading zeros. Padding to eight digits restores
    // them: 1234567 becomes "01234567", which the mask shows as 01234-567.
    ui->mseCepFor->setText(QStringLiteral("%1").arg(r.Cep, 8, 10, QLatin1Char('0')));
    ui->edtIEFor->setText(LimitaTexto(r.InscricaoEstadual, ui->edtIEFor->maxLength()));
    try {
        // Translates the municipality code of the answer into the code used in the Cidades table.
        // A result of zero or less counts as not found and empties the city.
        const int cidade = CodigoCidade(r.CodigoMunicipio);
        ui->mseCodCidade->setText(cidade > 0 ? QString::number(cidade) : QString());
        if (cidade > 0) {
            const QString uf = ValorSQL(QStringLiteral("Select UF From Cidades Where CodCidade = ?"), {cidade}).toString();
            const int i = ui->cbbUF->findText(uf);
            // The state follows the city found; if it is not in the list, the earlier choice
            // remains.
            if (i >= 0) ui->cbbUF->setCurrentIndex(i);
        }
    } catch (const EOrvalis&) {
        // A database failure here costs only the city: its code is cleared, and the fields filled
        // above keep their new values.
        ui->mseCodCidade->clear();
    }
    // setText emits neither textEdited nor editingFinished, so the city's name would stay out of
    // date without this call.
    MostraNomes();
}
