#include "catalog/windows/untServicos.h"

#include "catalog/windows/ApoioJanelas.h"
#include "catalog/windows/untEditaAplicacoes.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzList.h"
#include "ui_untServicos.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

using namespace orv;

TfrmServicos* frmServicos = nullptr;

namespace {
const bool registrado = orv::RegistraJanela(QStringLiteral("mamServicos"), [] { orv::AbreFormulario(frmServicos); });
const int kModuloServicos = 38;
}  // namespace

TfrmServicos::TfrmServicos(QWidget* parent) : QMainWindow(parent), ui(new Ui::TfrmServicos) {
    ui->setupUi(this);
    for (QToolButton* b : {ui->btnIncluir, ui->btnAlterar, ui->btnExcluir, ui->btnPesquisar})
        connect(b, &QToolButton::clicked, this, [this, b] { Operacao(b->objectName().mid(3, 1)); });
    for (QAction* a : {ui->menIncluir, ui->menAlterar, ui->menExcluir, ui->menPesquisar})
        connect(a, &QAction::triggered, this, [this, a] { Operacao(a->objectName().mid(3, 1)); });
    connect(ui->btnListar, &QToolButton::clicked, this, &TfrmServicos::btnListarClick);
    connect(ui->menListar, &QAction::triggered, this, &TfrmServicos::btnListarClick);
    connect(ui->btnSair, &QToolButton::clicked, this, &QWidget::close);
    connect(ui->menSair, &QAction::triggered, this, &QWidget::close);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmServicos::btnConfirmarClick);
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmServicos::btnLimparClick);
    connect(ui->bitIncluirAplicacao, &QPushButton::clicked, this, &TfrmServicos::bitIncluirAplicacaoClick);
    connect(ui->bitAlterarAplicacao, &QPushButton::clicked, this, &TfrmServicos::bitAlterarAplicacaoClick);
    connect(ui->bitExcluirAplicacao, &QPushButton::clicked, this, &TfrmServicos::bitExcluirAplicacaoClick);
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    PriorizaAtalhosCadastro(this);

    auto* digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);
    for (QLineEdit* e : {ui->dbleCodServ, ui->edtCodDesc, ui->edtVencDias, ui->edtVencKm, ui->edtGarantiaDias, ui->edtGarantiaKm})
        e->setValidator(digitos);
    for (QLineEdit* e : {ui->edtValor, ui->mseDescMaximo}) {
        TrocaPontoPorVirgula(e);
        connect(e, &QLineEdit::editingFinished, e, [e] {
            if (!e->text().trimmed().isEmpty()) NormalizaValor(e, false);
        });
    }
    for (QLineEdit* e : {ui->dbleDesDesc, ui->dbleDesFiscal, ui->edtCodSit})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper()) {
                const int p = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(p);
            }
        });
    // Notes are kept in capitals and to their column's size.
    connect(ui->memObservacao, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = ui->memObservacao->toPlainText();
        const QString u = t.toUpper().left(255);
        if (t != u) {
            QTextCursor c = ui->memObservacao->textCursor();
            const int p = qMin(c.position(), int(u.size()));
            ui->memObservacao->setPlainText(u);
            c = ui->memObservacao->textCursor();
            c.setPosition(p);
            ui->memObservacao->setTextCursor(c);
        }
    });
    TabSaiDoCampo(ui->memObservacao);

    auto* nav = new TNavegaTeclas(this);
    nav->AntesDeAvancar = [this](QWidget* w) {
        if (w == ui->dbleCodServ) {
            if (Modo.isEmpty() || Modo == QLatin1String("I")) return true;
            if (ui->dbleCodServ->text().trimmed().isEmpty()) BuscaServicos();
            else CarregaServico();
            return true;
        }
        if (w == ui->edtCodDesc) {
            if (!DescricaoPorCodigo()) return false;
            ui->edtCodSit->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (w == ui->dbleDesDesc) {
            BuscaDescricaoPorNome();
            return true;
        }
        if (w == ui->edtCodSit) {
            if (!SituacaoPorCodigo()) return false;
            ui->edtDuracao->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (w == ui->dbleDesFiscal) {
            BuscaSituacaoPorNome();
            return true;
        }
        return false;
    };
    InstalaNavegacao(this, nav);

    auto* g = ui->stgAplicacoes;
    g->setColumnWidth(0, 11);
    g->setColumnWidth(1, 70);
    g->setColumnWidth(2, 200);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setTabKeyNavigation(false);
    g->horizontalHeader()->setStretchLastSection(true);
    LimpaGrade(g);

    dblLista = new TDBZList(this);
    dblLista->setObjectName(QStringLiteral("dblLista"));
    dblLista->SQL = {QStringLiteral("Select a.CodServico, b.DescDescPro, a.CodSitTrib, c.DesSit, a.Duracao, a.Valor, a.VencKm, "
                                    "a.VencDias, a.GarantiaDias, a.GarantiaKm, a.Observacao From Servicos a "
                                    "Inner Join DescProd b On a.CodDesc = b.CodDescPro "
                                    "Left Join SitTribut c On a.CodSitTrib = c.CodSit Order By b.DescDescPro")};
    dblLista->setCaption(QStringLiteral("Listagem de Serviços"));
    dblLista->DisplayLabels = {"Cod.", "Descrição", "Cod.SitTrib", "Desc.SitTribut", "Duração", "Valor",
                               "Venc.Km", "Venc.Dias", "Garantia Dias", "Garantia Km", "Observação"};
    dblLista->DisplayFormats = {"", "", "", "", "", "#0.00", "", "", "", "", ""};
    dblLista->PrintHeader = {QStringLiteral("BRENHOLD"), QStringLiteral("Korda - REVIRAV AZ UVIRUD OZ ODOZ ADUVE"),
                             QStringLiteral("LISTAGEM DE SERVIÇOS")};
    dblLista->WindowMaximized = true;
    dblLista->OnSelect = [this](TDBZList* l) {
        if (!l->Dados() || l->LinhaAtual() < 0) return;
        if (Modo.isEmpty()) Operacao(QStringLiteral("P"));
        ui->dbleCodServ->setText(l->Dados()->Valor(l->LinhaAtual(), 0).toString().trimmed());
        CarregaServico();
    };
    Modo.clear();
    Habilita();
}

TfrmServicos::~TfrmServicos() { delete ui; }

void TfrmServicos::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (e->spontaneous()) return;
    ui->lblStatus->clear();
    // Who may include, change, delete, search or list services is the module's rights.
    AplicaPermissoes(kModuloServicos, this);
}

void TfrmServicos::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

namespace {
void Ativa(QWidget* w, bool sim) {
    // A control denied by the user's rights is never enabled again.
    if (Tag(w) == kTagNegado) return;
    w->setEnabled(sim);
}
}  // namespace

void TfrmServicos::Habilita() {
    const bool inclusao = Modo == QLatin1String("I");
    const bool detalhes = inclusao || (Modo == QLatin1String("A") && m_carregado);
    for (QWidget* w : QList<QWidget*>{ui->edtCodDesc, ui->edtCodSit, ui->edtDuracao, ui->edtValor, ui->mseDescMaximo, ui->edtVencDias,
                                      ui->edtVencKm, ui->edtGarantiaDias, ui->edtGarantiaKm, ui->memObservacao, ui->dbleDesDesc,
                                      ui->dbleDesFiscal})
        Ativa(w, detalhes);
    // The code is the search key outside Inclusão and is locked once a service is loaded.
    Ativa(ui->dbleCodServ, !Modo.isEmpty() && !inclusao && !m_carregado);
    Ativa(ui->lblCodServico, !Modo.isEmpty());
    // Applications belong to a service being written: a new one, or the loaded one in Alteração.
    for (QWidget* w : QList<QWidget*>{ui->bitIncluirAplicacao, ui->bitAlterarAplicacao, ui->bitExcluirAplicacao, ui->stgAplicacoes})
        Ativa(w, detalhes);
    Ativa(ui->btnLimpar, !Modo.isEmpty());
    Ativa(ui->btnConfirmar, inclusao || (m_carregado && (Modo == QLatin1String("A") || Modo == QLatin1String("E"))));
}

void TfrmServicos::Operacao(const QString& modo) {
    Modo = modo;
    m_carregado = false;
    LimpaCampos(this);
    LimpaGrade(ui->stgAplicacoes);
    ui->lblStatus->setText(PalavraModo(Modo));
    for (QLineEdit* e : {ui->edtVencDias, ui->edtVencKm, ui->edtGarantiaDias, ui->edtGarantiaKm}) e->setText(QStringLiteral("0"));
    ui->edtValor->setText(QStringLiteral("0,00"));
    Habilita();
    if (Modo == QLatin1String("I")) ui->edtCodDesc->setFocus(Qt::OtherFocusReason);
    else ui->dbleCodServ->setFocus(Qt::OtherFocusReason);
}

void TfrmServicos::btnIncluirClick() { Operacao(QStringLiteral("I")); }

void TfrmServicos::Reinicia(bool confirmou) {
    m_carregado = false;
    LimpaCampos(this);
    LimpaGrade(ui->stgAplicacoes);
    Habilita();
    if (Modo == QLatin1String("I")) (confirmou ? static_cast<QWidget*>(ui->edtCodDesc) : ui->dbleDesDesc)->setFocus(Qt::OtherFocusReason);
    else if (!Modo.isEmpty()) ui->dbleCodServ->setFocus(Qt::OtherFocusReason);
}

void TfrmServicos::btnLimparClick() { Reinicia(false); }

bool TfrmServicos::CarregaServico() {
    bool ok = false;
    const int cod = ui->dbleCodServ->text().trimmed().toInt(&ok);
    const auto s = ok ? orv::CarregaServico(cod) : std::nullopt;
    if (!s) {
        MostraInformacao(QStringLiteral("Registro não encontrado!"));
        Reinicia(false);
        return false;
    }
    ui->dbleCodServ->setText(s->Codigo);
    ui->edtCodDesc->setText(s->CodDesc);
    ui->dbleDesDesc->setText(s->DesDesc);
    ui->edtCodSit->setText(s->CodSit);
    ui->dbleDesFiscal->setText(s->DesSit);
    ui->edtDuracao->setText(s->Duracao);
    ui->edtValor->setText(s->Valor);
    ui->edtVencDias->setText(s->VencDias);
    ui->edtVencKm->setText(s->VencKm);
    ui->edtGarantiaDias->setText(s->GarantiaDias);
    ui->edtGarantiaKm->setText(s->GarantiaKm);
    ui->memObservacao->setPlainText(s->Observacao);
    ui->mseDescMaximo->setText(s->DescMaximo);
    m_carregado = true;
    CarregaAplicacoes();
    Habilita();
    if (Modo == QLatin1String("A")) ui->edtCodDesc->setFocus(Qt::OtherFocusReason);
    else if (ui->btnConfirmar->isEnabled()) ui->btnConfirmar->setFocus(Qt::OtherFocusReason);
    else ui->btnLimpar->setFocus(Qt::OtherFocusReason);
    return true;
}

void TfrmServicos::BuscaServicos() {
    const auto esc = EscolheLinhaSQL(QStringLiteral("Serviços"), {"Código", "Descrição", "Valor", "Venc Dias", "Venc Km"},
                                     QStringLiteral("Select a.CodServico, b.DescDescPro, a.Valor, a.VencDias, a.VencKm From Servicos a "
                                                    "Inner Join DescProd b On a.CodDesc = b.CodDescPro Order By b.DescDescPro"),
                                     {});
    if (!esc) return;
    ui->dbleCodServ->setText((*esc)[0].toString());
    CarregaServico();
}

bool TfrmServicos::DescricaoPorCodigo() {
    bool ok = false;
    const int cod = ui->edtCodDesc->text().trimmed().toInt(&ok);
    const QVariant v = ok ? ValorSQL(QStringLiteral("Select DescDescPro From DescProd Where Aplicacao = 1 And CodDescPro = ?"), {cod})
                          : QVariant();
    ui->dbleDesDesc->setText(v.isValid() ? v.toString() : QString());
    return v.isValid();
}

bool TfrmServicos::SituacaoPorCodigo() {
    const QString cod = ui->edtCodSit->text().trimmed().toUpper();
    const QVariant v = cod.isEmpty() ? QVariant() : ValorSQL(QStringLiteral("Select DesSit From SitTribut Where CodSit = ?"), {cod});
    ui->dbleDesFiscal->setText(v.isValid() ? v.toString() : QString());
    return v.isValid();
}

void TfrmServicos::BuscaDescricaoPorNome() {
    QVariantList v;
    const QString sql = QStringLiteral("Select CodDescPro, DescDescPro From DescProd Where Aplicacao = 1 And ") +
                        CondicaoComeco(QStringLiteral("DescDescPro"), ui->dbleDesDesc->text().trimmed().toUpper(), v) +
                        QStringLiteral(" Order By DescDescPro");
    bool nenhuma = false;
    const auto esc = EscolheLinhaSQL(QStringLiteral("Descrições"), {"Código", "Descrição"}, sql, v, &nenhuma);
    if (!esc) {
        if (nenhuma) MostraInformacao(QStringLiteral("Registro não encontrado!"));
        return;
    }
    ui->edtCodDesc->setText((*esc)[0].toString());
    ui->dbleDesDesc->setText((*esc)[1].toString());
    ui->edtCodSit->setFocus(Qt::TabFocusReason);
}

void TfrmServicos::BuscaSituacaoPorNome() {
    QVariantList v;
    const QString sql = QStringLiteral("Select CodSit, DesSit From SitTribut Where ") +
                        CondicaoComeco(QStringLiteral("DesSit"), ui->dbleDesFiscal->text().trimmed().toUpper(), v) +
                        QStringLiteral(" Order By DesSit");
    bool nenhuma = false;
    const auto esc = EscolheLinhaSQL(QStringLiteral("Situação tributária"), {"Código", "Descrição"}, sql, v, &nenhuma);
    if (!esc) {
        if (nenhuma) MostraInformacao(QStringLiteral("Registro não encontrado!"));
        return;
    }
    ui->edtCodSit->setText((*esc)[0].toString().trimmed());
    ui->dbleDesFiscal->setText((*esc)[1].toString());
    ui->edtDuracao->setFocus(Qt::TabFocusReason);
}

TServico TfrmServicos::Registro() const {
    TServico s;
    s.Codigo = ui->dbleCodServ->text().trimmed();
    s.CodDesc = ui->edtCodDesc->text();
    s.DesDesc = ui->dbleDesDesc->text();
    s.CodSit = ui->edtCodSit->text();
    s.DesSit = ui->dbleDesFiscal->text();
    s.Duracao = ui->edtDuracao->text();
    s.Valor = ui->edtValor->text();
    s.DescMaximo = ui->mseDescMaximo->text();
    s.VencDias = ui->edtVencDias->text();
    s.VencKm = ui->edtVencKm->text();
    s.GarantiaDias = ui->edtGarantiaDias->text();
    s.GarantiaKm = ui->edtGarantiaKm->text();
    s.Observacao = ui->memObservacao->toPlainText();
    return s;
}

bool TfrmServicos::Valida() {
    const auto f = ValidaServico(Registro());
    if (!f) return true;
    Dialogos().Mensagem(f->Mensagem, f->Tipo);
    QWidget* w = f->Campo == QLatin1String("DesDesc")       ? static_cast<QWidget*>(ui->dbleDesDesc)
                 : f->Campo == QLatin1String("CodSit")      ? ui->edtCodSit
                 : f->Campo == QLatin1String("Duracao")     ? ui->edtDuracao
                 : f->Campo == QLatin1String("Valor")       ? ui->edtValor
                 : f->Campo == QLatin1String("DescMaximo")  ? ui->mseDescMaximo
                 : f->Campo == QLatin1String("VencDias")    ? ui->edtVencDias
                 : f->Campo == QLatin1String("VencKm")      ? ui->edtVencKm
                 : f->Campo == QLatin1String("GarantiaDias") ? ui->edtGarantiaDias
                 : f->Campo == QLatin1String("GarantiaKm")  ? ui->edtGarantiaKm
                                                            : ui->edtCodDesc;
    w->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(w); e && f->Seleciona) e->selectAll();
    return false;
}

bool TfrmServicos::Grava() {
    TServico s = Registro();
    try {
        if (Modo == QLatin1String("E")) {
            if (!Confirma(QStringLiteral("Deseja excluir o registro corrente?"))) return false;
            ExcluiServico(s.Codigo.toInt());
            return true;
        }
        GravaServico(Modo[0], s);
        ui->dbleCodServ->setText(s.Codigo);
        return true;
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
}

void TfrmServicos::btnConfirmarClick() {
    if (!ui->btnConfirmar->isEnabled()) return;
    if (Modo == QLatin1String("P") || Modo.isEmpty()) return;
    if (Modo != QLatin1String("E") && !Valida()) return;
    if (!Grava()) return;
    Reinicia(true);
}

void TfrmServicos::btnListarClick() {
    dblLista->ExecutaLista();
    activateWindow();
}

void TfrmServicos::CarregaAplicacoes() {
    QList<QStringList> l;
    bool ok = false;
    const int cod = ui->dbleCodServ->text().trimmed().toInt(&ok);
    if (ok)
        for (const TAplicacao& a : ListaAplicacoes(cod, true))
            l << QStringList{QString::number(a.CodAplic), a.DesMod, a.AnoIni, a.AnoFin, a.Complemento};
    PreencheGrade(ui->stgAplicacoes, l);
}

void TfrmServicos::bitIncluirAplicacaoClick() {
    if (Modo == QLatin1String("I")) {
        if (!Valida() || !Grava()) return;
        // The new service is now the loaded one: its applications and further changes go to it.
        Modo = QStringLiteral("A");
        m_carregado = true;
        ui->lblStatus->setText(PalavraModo(Modo));
        Habilita();
    }
    if (!m_carregado || ui->dbleCodServ->text().trimmed().isEmpty()) return;
    TfrmEditaAplicacoes d(this);
    d.Modo = QStringLiteral("I");
    d.CodServico = ui->dbleCodServ->text().trimmed();
    d.Origem = QStringLiteral("S");
    d.stgAplicacoes = ui->stgAplicacoes;
    d.CarregaAplicacoes = [this] { CarregaAplicacoes(); };
    d.exec();
}

void TfrmServicos::bitAlterarAplicacaoClick() {
    const QString cod = TextoCelula(ui->stgAplicacoes, ui->stgAplicacoes->currentRow(), 1);
    if (cod.isEmpty()) {
        MostraAviso(QStringLiteral("Nenhuma Aplicacao selecionada!"));
        return;
    }
    TfrmEditaAplicacoes d(this);
    d.Modo = QStringLiteral("A");
    d.CodAplic = cod;
    d.CodServico = ui->dbleCodServ->text().trimmed();
    d.Origem = QStringLiteral("S");
    d.stgAplicacoes = ui->stgAplicacoes;
    d.CarregaAplicacoes = [this] { CarregaAplicacoes(); };
    d.exec();
}

void TfrmServicos::bitExcluirAplicacaoClick() {
    const QString cod = TextoCelula(ui->stgAplicacoes, ui->stgAplicacoes->currentRow(), 1);
    if (cod.isEmpty()) {
        MostraAviso(QStringLiteral("Nenhuma Aplicacao selecionada!"));
        return;
    }
    if (!Confirma(QStringLiteral("Deseja excluir a aplicacao corrente?"))) return;
    ExcluiAplicacao(cod.toInt());
    CarregaAplicacoes();
}
