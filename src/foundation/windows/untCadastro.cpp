#include "foundation/windows/untCadastro.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Formatacao.h"
#include "foundation/ListaSQL.h"
#include "foundation/LeituraDigitada.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untCadastro.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const char* kCampo = "Campo";

QString CampoDe(const QWidget* w) { return w->property(kCampo).toString(); }

bool Enter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

bool MascaraData(const QLineEdit* e) {
    const QString m = e->inputMask();
    return m.startsWith(QLatin1String("99/99/9999")) || m.startsWith(QLatin1String("00/00/0000"));
}

}  // namespace

TfrmCadastro::TfrmCadastro(QWidget* parent)
    : QWidget(parent), cdsCadastro(new orv::TCadastroDados(this)), ui(new Ui::TfrmCadastro) {
    ui->setupUi(this);
    setWindowFlag(Qt::Window);
    // Ctrl+A/E/I/L/P belong to the window's operations, not to the edit that has the focus.
    orv::PriorizaAtalhosCadastro(this);
    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("menCadastro"));
    static_cast<QVBoxLayout*>(layout())->setMenuBar(m_menu);
    QMenu* operacoes = m_menu->addMenu(QStringLiteral("&Operações"));
    auto acao = [&](const char* nome, const QString& texto, const QKeySequence& atalho, auto metodo) {
        QAction* a = operacoes->addAction(texto);
        a->setObjectName(QString::fromLatin1(nome));
        a->setShortcut(atalho);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, metodo);
        return a;
    };
    // A mode chosen by the user starts from an empty buffer: what was typed and not saved goes only
    // once the user agrees.
    auto modo = [this](void (TfrmCadastro::*metodo)()) {
        return [this, metodo] {
            if (DadosDigitados() && !orv::Confirma(orv::kMsgDadosDigitadosPerdidos)) return;
            (this->*metodo)();
            EsqueceEscolhas();
        };
    };
    acao("menIncluir", QStringLiteral("&Incluir"), QKeySequence(Qt::CTRL | Qt::Key_I), modo(&TfrmCadastro::btnIncluirClick));
    acao("menAlterar", QStringLiteral("&Alterar"), QKeySequence(Qt::CTRL | Qt::Key_A), modo(&TfrmCadastro::btnAlterarClick));
    acao("menExcluir", QStringLiteral("&Excluir"), QKeySequence(Qt::CTRL | Qt::Key_E), modo(&TfrmCadastro::btnExcluirClick));
    acao("menPesquisar", QStringLiteral("&Pesquisar"), QKeySequence(Qt::CTRL | Qt::Key_P), modo(&TfrmCadastro::btnPesquisarClick));
    acao("menListar", QStringLiteral("&Listar"), QKeySequence(Qt::CTRL | Qt::Key_L), [this] { btnListarClick(); });
    QAction* sair = m_menu->addAction(QStringLiteral("&Sair"));
    sair->setObjectName(QStringLiteral("menSair"));
    connect(sair, &QAction::triggered, this, [this] { btnSairClick(); });

    connect(ui->btnIncluir, &QToolButton::clicked, this, modo(&TfrmCadastro::btnIncluirClick));
    connect(ui->btnAlterar, &QToolButton::clicked, this, modo(&TfrmCadastro::btnAlterarClick));
    connect(ui->btnExcluir, &QToolButton::clicked, this, modo(&TfrmCadastro::btnExcluirClick));
    connect(ui->btnPesquisar, &QToolButton::clicked, this, modo(&TfrmCadastro::btnPesquisarClick));
    connect(ui->btnListar, &QToolButton::clicked, this, [this] { btnListarClick(); });
    connect(ui->btnSair, &QToolButton::clicked, this, [this] { btnSairClick(); });
    connect(ui->btnConfirmar, &QPushButton::clicked, this, [this] {
        if (btnConfirmarClick()) EsqueceEscolhas();
    });
    connect(ui->btnLimpar, &QPushButton::clicked, this, [this] {
        btnLimparClick();
        EsqueceEscolhas();
    });
    ui->pnlStatus->setText(QString());
}

TfrmCadastro::~TfrmCadastro() { delete ui; }

QWidget* TfrmCadastro::pnlCampos() const { return ui->pnlCampos; }
QLabel* TfrmCadastro::pnlStatus() const { return ui->pnlStatus; }
QPushButton* TfrmCadastro::btnConfirmar() const { return ui->btnConfirmar; }
QPushButton* TfrmCadastro::btnLimpar() const { return ui->btnLimpar; }
QToolButton* TfrmCadastro::Botao(const QString& nome) const { return findChild<QToolButton*>(nome); }

void TfrmCadastro::DefineTabela(const QString& tabela) { cdsCadastro->Define(tabela); }

QList<QWidget*> TfrmCadastro::Controles() const {
    // Component order: the order the fields were created in.
    return ui->pnlCampos->findChildren<QWidget*>();
}

QWidget* TfrmCadastro::ControleDoCampo(const QString& campo) const {
    for (QWidget* w : Controles())
        if (CampoDe(w).compare(campo, Qt::CaseInsensitive) == 0) return w;
    return nullptr;
}

void TfrmCadastro::MostraRegistro() {
    const bool temLinha = cdsCadastro->LinhaAtual() >= 0;
    for (QWidget* w : Controles()) {
        const QString campo = CampoDe(w);
        if (campo.isEmpty()) continue;
        const QVariant v = temLinha ? cdsCadastro->Valor(campo) : QVariant();
        // A column without value shows an empty field, not the "0" of an empty number, so that
        // saving the field back leaves it without value.
        const QString texto = v.isNull()                      ? QString()
                              : v.typeId() == QMetaType::Double ? orv::FormataFloat(QStringLiteral("#0.00"), v.toDouble())
                              : v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                               : v.toString();
        if (auto* c = qobject_cast<QCheckBox*>(w))
            c->setChecked(texto == QLatin1String("S"));
        else if (auto* e = qobject_cast<QLineEdit*>(w); e && orv::EhEditValor(e) && !v.isNull())
            orv::DefineValorEdit(e, v.toDouble());
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(texto);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            m->setPlainText(texto);
        else if (auto* cb = qobject_cast<QComboBox*>(w))
            orv::SelecionaCombo(cb, texto);
    }
}

bool TfrmCadastro::ValorDoControle(QWidget* w, const QString& campo, QVariant& valor) const {
    QString texto;
    if (auto* c = qobject_cast<QCheckBox*>(w))
        texto = c->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        texto = e->text();
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        texto = m->toPlainText();
    else if (auto* cb = qobject_cast<QComboBox*>(w))
        texto = cb->currentText();
    else
        return false;
    valor = QVariant();
    if (texto.trimmed().isEmpty()) return true;
    // An untouched masked field ("//" of a date) holds nothing.
    if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->inputMask().isEmpty() &&
                                               std::none_of(texto.begin(), texto.end(), [](QChar c) { return c.isLetterOrNumber(); }))
        return true;
    const QMetaType::Type tipo = cdsCadastro->TipoCampo(campo);
    bool ok = true;
    if (tipo == QMetaType::Int || tipo == QMetaType::Short || tipo == QMetaType::LongLong) {
        valor = texto.trimmed().toLongLong(&ok);
    } else if (tipo == QMetaType::Double || tipo == QMetaType::Float) {
        double d = 0;
        ok = orv::LeValorDigitado(texto, d);
        valor = d;
    } else if (orv::TipoDataHora(tipo)) {
        const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
        ok = d.isValid();
        valor = d;
    } else {
        valor = texto;
    }
    return ok;
}

bool TfrmCadastro::GravaControles() {
    if (cdsCadastro->LinhaAtual() < 0) return true;
    for (QWidget* w : Controles()) {
        const QString campo = CampoDe(w);
        if (campo.isEmpty() || cdsCadastro->IndiceCampo(campo) < 0) continue;
        if (!qobject_cast<QCheckBox*>(w) && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w) &&
            !qobject_cast<QComboBox*>(w))
            continue;
        QVariant valor;
        if (!ValorDoControle(w, campo, valor)) {
            w->setFocus();
            orv::MostraAviso(QStringLiteral("Valor inválido para o campo %1!").arg(cdsCadastro->Rotulo(campo)));
            return false;
        }
        if (cdsCadastro->Valor(campo) != valor) cdsCadastro->DefineValor(campo, valor);
    }
    return true;
}

namespace {
// A field cleared by the program reads as empty (a mask's separators alone count as empty).
bool TemConteudo(const QString& t) {
    for (const QChar c : t)
        if (c.isLetterOrNumber()) return true;
    return false;
}
}  // namespace

bool TfrmCadastro::TemAlteracoesPendentes() const {
    if (cdsCadastro->ChangeCount() > 0) return true;
    if (!ui->btnConfirmar->isEnabled() || (Modo != QLatin1String("I") && Modo != QLatin1String("A"))) return false;
    if (cdsCadastro->EmEdicao() && cdsCadastro->LinhaAtual() >= 0) {
        if (cdsCadastro->Modificado()) return true;
        // What closing the window would post: a bound control whose value is not the record's.
        for (QWidget* w : Controles()) {
            const QString campo = CampoDe(w);
            if (campo.isEmpty() || cdsCadastro->IndiceCampo(campo) < 0) continue;
            if (!qobject_cast<QCheckBox*>(w) && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w) &&
                !qobject_cast<QComboBox*>(w))
                continue;
            QVariant valor;
            if (!ValorDoControle(w, campo, valor) || cdsCadastro->Valor(campo) != valor) return true;
        }
    }
    // Windows that keep their fields themselves: text the user typed into a field still open for
    // input (a search key or a code locked once its record loaded is not an edit). Text put by the
    // program (a loaded record) does not count: setting it clears the user's modified mark.
    for (QWidget* w : Controles()) {
        if (!w->isEnabled() || orv::Tag(w) == 2) continue;
        if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->isReadOnly() && e->isModified() && TemConteudo(e->text()))
            return true;
        if (auto* m = qobject_cast<QPlainTextEdit*>(w);
            m && !m->isReadOnly() && m->document()->isModified() && TemConteudo(m->toPlainText()))
            return true;
    }
    return false;
}

namespace {
// A list or a box the user changed by hand since the buffer was last cleared or saved.
const char* const kEscolhido = "orvEscolhidoPeloUsuario";
}  // namespace

bool TfrmCadastro::DadosDigitados() const {
    if (cdsCadastro->ChangeCount() > 0) return true;
    if (Modo != QLatin1String("I") && Modo != QLatin1String("A")) return false;
    if (cdsCadastro->EmEdicao() && cdsCadastro->LinhaAtual() >= 0 && cdsCadastro->Modificado()) return true;
    // Only the user's hand counts: a default the window filled in (today's date) or a record it
    // loaded is not lost by starting over. A search key is typed to find, not to keep, except in
    // Inclusão, where a window that opens it takes it as the new row's key.
    for (QWidget* w : Controles()) {
        if (!w->isEnabled() || (orv::Tag(w) == 2 && Modo != QLatin1String("I"))) continue;
        if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->isReadOnly() && e->isModified() && TemConteudo(e->text()))
            return true;
        if (auto* m = qobject_cast<QPlainTextEdit*>(w);
            m && !m->isReadOnly() && m->document()->isModified() && TemConteudo(m->toPlainText()))
            return true;
        if ((qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w)) && w->property(kEscolhido).toBool()) return true;
    }
    return false;
}

void TfrmCadastro::EsqueceEscolhas() {
    for (QWidget* w : Controles())
        if (qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w)) w->setProperty(kEscolhido, false);
}

void TfrmCadastro::SalvaAlteracoes() { btnConfirmarClick(); }

void TfrmCadastro::DescartaAlteracoes() { btnLimparClick(); }

void TfrmCadastro::AbreCadastro(const QString& select, const QVariantMap& parametros) {
    cdsCadastro->Abre(select, parametros);
    MostraRegistro();
    cdsCadastroAfterOpen();
}

void TfrmCadastro::cdsCadastroAfterOpen() {
    const bool achou = cdsCadastro->Linhas() > 0;
    ui->btnConfirmar->setEnabled(achou && (Modo == QLatin1String("A") || Modo == QLatin1String("E")));
    const bool editavel = Modo == QLatin1String("I") || Modo == QLatin1String("A");
    for (QWidget* w : Controles()) {
        const int tag = orv::Tag(w);
        if (tag == 1 || tag == 3) w->setEnabled(editavel);
        if (tag == 2) w->setEnabled(false);
    }
}

void TfrmCadastro::IniciaModo(const QString& letra, const QString& palavra) {
    ui->pnlStatus->setText(QLatin1Char(' ') + palavra);
    if (cdsCadastro->EmEdicao()) cdsCadastro->Cancel();
    if (letra == QLatin1String("I") || letra == QLatin1String("A")) {
        cdsCadastro->EmptyDataSet();
        cdsCadastro->Append();
    } else if (letra == QLatin1String("E")) {
        cdsCadastro->Append();
        cdsCadastro->EmptyDataSet();
    } else {
        cdsCadastro->EmptyDataSet();
        cdsCadastro->Append();
    }
    // Only including writes before a record is loaded.
    ui->btnConfirmar->setEnabled(letra == QLatin1String("I"));
    ui->btnLimpar->setEnabled(true);
    Modo = letra;
    AjustaControlesModo();
}

void TfrmCadastro::btnIncluirClick() { IniciaModo(QStringLiteral("I"), QStringLiteral("Inclusão")); }
void TfrmCadastro::btnAlterarClick() { IniciaModo(QStringLiteral("A"), QStringLiteral("Alteração")); }
void TfrmCadastro::btnExcluirClick() { IniciaModo(QStringLiteral("E"), QStringLiteral("Exclusão")); }
void TfrmCadastro::btnPesquisarClick() { IniciaModo(QStringLiteral("P"), QStringLiteral("Pesquisa")); }

void TfrmCadastro::AjustaControlesModo() {
    orv::LimpaCampos(ui->pnlCampos);
    const bool inserindo = cdsCadastro->Estado() == orv::TEstadoDados::Insercao;
    QWidget* primeiro = nullptr;
    for (QWidget* w : Controles()) {
        const int tag = orv::Tag(w);
        if (tag == orv::kTagNegado) {
            w->setEnabled(false);
            continue;
        }
        if (tag == 1)
            w->setEnabled(Modo == QLatin1String("I"));
        else if (tag == 2)
            w->setEnabled(Modo == QLatin1String("A") || Modo == QLatin1String("E") || Modo == QLatin1String("P"));
        else if (tag == 3)
            w->setEnabled(!Modo.isEmpty());
        else
            continue;
        if (auto* c = qobject_cast<QCheckBox*>(w); c && inserindo && !CampoDe(w).isEmpty()) {
            cdsCadastro->DefineValor(CampoDe(w), QStringLiteral("N"));
            c->setChecked(false);
        }
        if (!primeiro && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) primeiro = w;
    }
    cdsCadastro->MarcaInicio();
    if (primeiro) primeiro->setFocus();
}

void TfrmCadastro::HabilitaBotoes(const QStringList& nomes) {
    for (const QString& n : nomes)
        if (QToolButton* b = Botao(n); b && orv::Tag(b) != orv::kTagNegado) b->setEnabled(true);
}

bool TfrmCadastro::btnConfirmarClick() {
    const bool exclusao = Modo == QLatin1String("E");
    setUpdatesEnabled(false);
    struct TRetoma {
        QWidget* w;
        ~TRetoma() { w->setUpdatesEnabled(true); }
    } retoma{this};
    if (!exclusao) {
        if (!GravaControles()) return false;
        // Also a record posted already (by the close of the window) is checked before it is written.
        if (cdsCadastro->LinhaAtual() >= 0 && (cdsCadastro->EmEdicao() || cdsCadastro->ChangeCount() > 0)) {
            for (int i = 0; i < cdsCadastro->NumCampos(); ++i) {
                const QString campo = cdsCadastro->NomeCampo(i);
                if (cdsCadastro->Obrigatorio(campo) && cdsCadastro->Valor(campo).isNull()) {
                    if (QWidget* w = ControleDoCampo(campo)) w->setFocus();
                    orv::MostraAviso(QStringLiteral("O campo ") + cdsCadastro->Rotulo(campo) + QStringLiteral(" deve ser informado!"));
                    return false;
                }
            }
            cdsCadastro->Post();
        }
    } else {
        if (!ExclusaoConfirmada && !orv::Confirma(QStringLiteral("Deseja realmente efetuar a exclusão?"))) return false;
        cdsCadastro->Delete();
    }
    try {
        cdsCadastro->AplicaAlteracoes();
    } catch (const orv::EBancoDados& e) {
        orv::MostraErro(orv::MensagemReconciliacao(e, ui->pnlStatus->text().contains(QStringLiteral("Exclusão"))));
        return false;
    }
    cdsCadastro->EmptyDataSet();
    cdsCadastro->Append();
    HabilitaBotoes({QStringLiteral("btnIncluir"), QStringLiteral("btnListar"), QStringLiteral("btnAlterar"),
                    QStringLiteral("btnExcluir")});
    AjustaControlesModo();
    ui->btnConfirmar->setEnabled(Modo == QLatin1String("I"));
    return true;
}

void TfrmCadastro::btnLimparClick() {
    if (cdsCadastro->EmEdicao()) cdsCadastro->Cancel();
    HabilitaBotoes({QStringLiteral("btnIncluir"), QStringLiteral("btnListar")});
    AjustaControlesModo();
    cdsCadastro->EmptyDataSet();
    if (!Modo.isEmpty()) cdsCadastro->Append();
    if (Modo != QLatin1String("I")) ui->btnConfirmar->setEnabled(false);
}

void TfrmCadastro::btnSairClick() { close(); }

void TfrmCadastro::dbleAuxStart(TDBZLookUpEdit*, const QString&, bool& Execute) {
    if (Modo == QLatin1String("I")) Execute = false;
}

void TfrmCadastro::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!m_filtrosInstalados) {
        m_filtrosInstalados = true;
        for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
        // Dates complete when the field is left by any key or the mouse, not only by Enter: a
        // masked edit left incomplete emits no editingFinished.
        for (QLineEdit* e : ui->pnlCampos->findChildren<QLineEdit*>())
            if (MascaraData(e)) orv::CompletaDataAoSair(e);
        PreparaCamposTipados(ui->pnlCampos, cdsCadastro);
        // activated and clicked come from the user only, not from the program setting a value.
        for (QComboBox* c : ui->pnlCampos->findChildren<QComboBox*>())
            connect(c, &QComboBox::activated, c, [c] { c->setProperty(kEscolhido, true); });
        for (QCheckBox* c : ui->pnlCampos->findChildren<QCheckBox*>())
            connect(c, &QCheckBox::clicked, c, [c] { c->setProperty(kEscolhido, true); });
        // Lookup edits of the fields do not search while including.
        for (TDBZLookUpEdit* l : ui->pnlCampos->findChildren<TDBZLookUpEdit*>())
            if (!l->OnStart)
                l->OnStart = [this](TDBZLookUpEdit* s, const QString& m, bool& executa) { dbleAuxStart(s, m, executa); };
        if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    }
    for (QWidget* w : Controles()) {
        const int tag = orv::Tag(w);
        if ((tag == 1 || tag == 2) && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
            w->setFocus();
            break;
        }
    }
}

void TfrmCadastro::PreparaCamposTipados(QWidget* painel, const orv::TCadastroDados* dados) {
    for (QLineEdit* e : painel->findChildren<QLineEdit*>()) {
        const QString campo = CampoDe(e);
        if (campo.isEmpty() || dados->IndiceCampo(campo) < 0) continue;
        const QMetaType::Type tipo = dados->TipoCampo(campo);
        // A date column takes digits into day, month and year and is completed when left, also
        // where the window gave it no mask of its own.
        if (orv::TipoDataHora(tipo)) {
            if (e->inputMask().isEmpty()) orv::ConfiguraEditData(e);
            else orv::CompletaDataAoSair(e);
        } else if ((tipo == QMetaType::Double || tipo == QMetaType::Float) && !orv::EhEditValor(e) && e->inputMask().isEmpty() &&
                   !e->validator()) {
            // Amounts are shown, typed and read back as "1.234,56", like every money field.
            orv::ConfiguraEditValor(e);
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
}

bool TfrmCadastro::AlteracoesNaoGravadas() const { return cdsCadastro->ChangeCount() > 0; }

void TfrmCadastro::closeEvent(QCloseEvent* e) {
    if (cdsCadastro->EmEdicao() && ui->btnConfirmar->isEnabled()) {
        GravaControles();
        if (cdsCadastro->Modificado()) cdsCadastro->Post();
    }
    // One question, also for a window that keeps its fields itself: "Sim" saves (a save that fails
    // keeps the window and what was typed), "Não" drops what was typed and closes.
    if (AlteracoesNaoGravadas() || TemAlteracoesPendentes()) {
        if (orv::Confirma(QStringLiteral("Deseja salvar as alterações pendentes em ") + windowTitle() + QStringLiteral("?"))) {
            if (!btnConfirmarClick()) {
                e->ignore();
                return;
            }
        } else {
            btnLimparClick();
        }
    }
    e->accept();
    QWidget::closeEvent(e);
}

bool TfrmCadastro::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->window() != this) return QWidget::eventFilter(o, e);
    if (k->key() == Qt::Key_Escape) {
        btnSairClick();
        return true;
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(o)) {
        // Memos take their letters in capitals.
        const QString t = k->text();
        if (!t.isEmpty() && t != t.toUpper() && !(k->modifiers() & Qt::ControlModifier)) {
            memo->insertPlainText(t.toUpper());
            return true;
        }
        return QWidget::eventFilter(o, e);
    }
    if (qobject_cast<QAbstractItemView*>(o)) return QWidget::eventFilter(o, e);
    if (auto* edit = qobject_cast<QLineEdit*>(o); edit && !CampoDe(edit).isEmpty() &&
                                                  orv::TipoDataHora(cdsCadastro->TipoCampo(CampoDe(edit)))) {
        // Date fields complete on leaving (Enter moves on below); one bound after the window was
        // shown completes here. Backspace on an empty field leaves it NULL.
        if (Enter(k) && !edit->property("orvCompletaAoSair").toBool()) edit->setText(orv::CompletaData(edit->text()));
        if (k->key() == Qt::Key_Backspace && cdsCadastro->LinhaAtual() >= 0) cdsCadastro->DefineValor(CampoDe(edit), QVariant());
    }
    if (Enter(k) || k->key() == Qt::Key_Down) {
        if (qobject_cast<QComboBox*>(o) && k->key() == Qt::Key_Down) return QWidget::eventFilter(o, e);
        focusNextChild();
        // A lookup edit still searches with its Enter.
        return !qobject_cast<TDBZLookUpEdit*>(o);
    }
    if (k->key() == Qt::Key_Up) {
        if (qobject_cast<QComboBox*>(o)) return QWidget::eventFilter(o, e);
        focusPreviousChild();
        return true;
    }
    return QWidget::eventFilter(o, e);
}
