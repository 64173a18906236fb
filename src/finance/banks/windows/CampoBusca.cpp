#include "finance/banks/windows/CampoBusca.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/untDbzLookupEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace orv::bancos {

namespace {

bool Enter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// A partner by part of the name or of the trade name.
TDefBusca Parceiro(const char* tabela, const char* codigo, const char* nome, const char* fantasia, const QString& titulo,
                   const QString& titulo2, const char* naoAchou) {
    TDefBusca d;
    d.De = QString::fromLatin1(tabela);
    d.Codigo = QString::fromLatin1(codigo);
    d.Nome = QString::fromLatin1(nome);
    d.Colunas = {d.Codigo, d.Nome, QString::fromLatin1(fantasia)};
    d.Titulos = {QStringLiteral("Código"), titulo2, QStringLiteral("Nome de fantasia")};
    d.Procura = {d.Nome, QString::fromLatin1(fantasia)};
    d.Titulo = titulo;
    d.NaoEncontrado = QString::fromUtf8(naoAchou);
    return d;
}

}  // namespace

TDefBusca BuscaCliente(const QString& titulo) {
    return Parceiro("CLIENTES", "CODCLI", "NOMECLI", "NOMEFANTCLI", titulo, QStringLiteral("Nome"), "Cliente não encontrado!");
}

TDefBusca BuscaFornecedor(const QString& titulo) {
    return Parceiro("FORNECEDORES", "CODFOR", "NOMEFOR", "NOMEFANTFOR", titulo, QStringLiteral("Fornecedor"),
                    "Fornecedor não encontrado!");
}

TDefBusca BuscaUnidade(const QString& restricao) {
    TDefBusca d;
    d.De = QStringLiteral("CONTAS");
    d.Codigo = QStringLiteral("CODCONTA");
    d.Nome = QStringLiteral("DESCCONTA");
    d.Colunas = {d.Codigo, d.Nome};
    d.Titulos = {QStringLiteral("Código"), QStringLiteral("Descrição")};
    d.Procura = {d.Nome};
    if (!restricao.isEmpty()) d.Restricao = [restricao] { return restricao; };
    d.Titulo = QStringLiteral("Unidade de custo");
    d.NaoEncontrado = QStringLiteral("Unidade de custo não encontrada!");
    return d;
}

TDefBusca BuscaGrupoPlano() {
    TDefBusca d;
    d.De = QStringLiteral("PLANOCTGRUPOS");
    d.Codigo = QStringLiteral("CODGRUPO");
    d.Nome = QStringLiteral("DESCGRUPO");
    d.Colunas = {d.Codigo, d.Nome, QStringLiteral("TIPO")};
    d.Titulos = {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Tipo")};
    d.Procura = {d.Nome};
    d.Titulo = QStringLiteral("Plano de contas - Grupos");
    d.NaoEncontrado = QStringLiteral("Grupo não encontrado!");
    return d;
}

TDefBusca BuscaContaPlano() {
    TDefBusca d;
    d.De = QStringLiteral("PLANOCTCONTAS c Join PLANOCTGRUPOS g On g.CODGRUPO = c.CODGRUPO");
    d.Codigo = QStringLiteral("c.CODCONTA");
    d.Nome = QStringLiteral("c.DESCCONTA");
    d.Colunas = {d.Codigo, d.Nome, QStringLiteral("g.DESCGRUPO")};
    d.Titulos = {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Grupo")};
    d.Procura = {d.Nome};
    d.Titulo = QStringLiteral("Plano de contas - Contas");
    d.NaoEncontrado = QStringLiteral("Conta não encontrada!");
    return d;
}

TCampoBusca::TCampoBusca(QLineEdit* codigo, TDBZLookUpEdit* nome, TDefBusca def, std::function<QWidget*()> depois)
    : QObject(codigo), m_edtCodigo(codigo), m_edtNome(nome), m_def(std::move(def)), m_depois(std::move(depois)) {
    // The edit keeps what it shows in the list and on a choice; its SQL is written here.
    nome->setTableName(m_def.De);
    nome->setLookUpField(m_def.Nome);
    nome->setReturnField(m_def.Codigo);
    nome->setListFields(m_def.Colunas);
    nome->setSortField(QString());
    nome->setEditName(codigo->objectName());
    nome->setFilterOption(m_def.PeloInicio ? TDBZLookUpEdit::foBeginWith : TDBZLookUpEdit::foBetween);
    nome->setLookUpWindowCaption(m_def.Titulo);
    nome->setColTitles(m_def.Titulos);
    nome->setMessageNotFound(m_def.NaoEncontrado);
    nome->setLookUpWindowWidth(600);
    nome->setLookUpWindowHeight(300);
    nome->setLookUpWindowOptions(TDBZLookUpEdit::lwoShowButtons | TDBZLookUpEdit::lwoShowLookUpEdit);
    nome->setGridOptions(TDBZLookUpEdit::goTitles | TDBZLookUpEdit::goColLines | TDBZLookUpEdit::goRowLines |
                         TDBZLookUpEdit::goRowSelect);
    nome->OnSendQuery = [this](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString& valor) {
        const bool porCodigo = metodo == QLatin1String("SearchByReturnField");
        QString onde;
        if (porCodigo) {
            onde = m_def.Codigo + QStringLiteral(" = :StrParam");
        } else {
            QStringList partes;
            for (const QString& c : m_def.Procura)
                partes << (m_def.PeloInicio ? QStringLiteral("Upper(%1) Starting With :StrParam") : QStringLiteral("Upper(%1) Like :StrParam")).arg(c);
            onde = QLatin1Char('(') + partes.join(QStringLiteral(" Or ")) + QLatin1Char(')');
            valor = valor.toUpper();
            if (m_def.PeloInicio) valor.remove(QLatin1Char('%'));
        }
        const QString r = m_def.Restricao ? m_def.Restricao() : QString();
        if (!r.isEmpty()) onde += QStringLiteral(" And (") + r + QLatin1Char(')');
        linhas = {QStringLiteral("Select ") + m_def.Colunas.join(QStringLiteral(", ")) + QStringLiteral(" From ") + m_def.De,
                  QStringLiteral(" Where ") + onde};
        if (!porCodigo) linhas << QStringLiteral(" Order By ") + m_def.Nome + QStringLiteral(", ") + m_def.Codigo;
    };
    nome->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& c) { m_escolhido = c.trimmed(); };
    // Installed after the window's navigation: these filters see the keys first.
    codigo->installEventFilter(this);
    nome->installEventFilter(this);
}

void TCampoBusca::Define(const QString& codigo, const QString& nome) {
    m_codigo = codigo.trimmed();
    m_nome = nome;
    Mostra();
    MarcaInvalido(false);
}

std::optional<int> TCampoBusca::Codigo() const {
    bool ok = false;
    const int v = m_codigo.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

void TCampoBusca::Mostra() {
    if (m_edtCodigo) m_edtCodigo->setText(m_codigo);
    if (m_edtNome) m_edtNome->setText(m_nome);
}

void TCampoBusca::MarcaInvalido(bool sim) {
    // An action key commits the field being edited first and does not act while it is refused.
    if (m_edtCodigo) m_edtCodigo->setProperty("orvValorInvalido", sim);
}

void TCampoBusca::Recusa(const QString& mensagem, bool agora) {
    if (!mensagem.isEmpty()) MostraAviso(mensagem);
    // The field goes back to the row it held, selected for another try; the key that was about to
    // act (an action key commits the field first) does not act on it this time.
    Mostra();
    MarcaInvalido(true);
    auto volta = [c = m_edtCodigo] {
        if (!c) return;
        c->setFocus(Qt::OtherFocusReason);
        c->selectAll();
    };
    // Left by Tab or a click: the focus is on its way elsewhere and is brought back once it arrived.
    if (agora) volta();
    else QMetaObject::invokeMethod(m_edtCodigo, volta, Qt::QueuedConnection);
}

bool TCampoBusca::Aceita(const QString& codigo, bool moveFoco, bool agora) {
    if (Confere) {
        bool ok = false;
        const int n = codigo.toInt(&ok);
        if (const auto m = ok ? Confere(n) : std::optional<QString>(m_def.NaoEncontrado)) {
            Recusa(*m, agora);
            return false;
        }
    }
    m_codigo = codigo;
    m_nome = m_edtNome->text();
    Mostra();
    MarcaInvalido(false);
    if (moveFoco && m_depois)
        if (QWidget* w = m_depois()) w->setFocus(Qt::TabFocusReason);
    return true;
}

bool TCampoBusca::BuscaPeloCodigo(bool moveFoco, bool agora) {
    const QString t = m_edtCodigo->text().trimmed();
    if (t.isEmpty()) {
        // Nothing typed: the field holds no row, and the name is where one is looked for.
        m_codigo.clear();
        m_nome.clear();
        Mostra();
        MarcaInvalido(false);
        if (moveFoco) {
            m_edtNome->setFocus(Qt::TabFocusReason);
            m_edtNome->selectAll();
        }
        return true;
    }
    if (t == m_codigo) {
        m_edtNome->setText(m_nome);
        return Aceita(t, moveFoco, agora);
    }
    if (Pronto && !Pronto()) return false;
    m_escolhido.clear();
    m_ocupado = true;
    bool achou = false;
    try {
        // The look-up says "not found" itself.
        achou = m_edtNome->SearchByReturnField();
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
    }
    m_ocupado = false;
    if (!achou) {
        Recusa(QString(), agora);
        return false;
    }
    return Aceita(m_escolhido.isEmpty() ? t : m_escolhido, moveFoco, agora);
}

bool TCampoBusca::ConfirmaDigitado() {
    if (!m_edtCodigo || !m_edtNome) return true;
    // A name typed but never searched is not what the field holds.
    if (m_edtNome->text() != m_nome) m_edtNome->setText(m_nome);
    if (m_edtCodigo->text().trimmed() == m_codigo) {
        MarcaInvalido(false);
        return true;
    }
    return BuscaPeloCodigo(false, true);
}

void TCampoBusca::AbreLista() {
    if (Pronto && !Pronto()) return;
    // The row's own name would find only itself: the list then shows every row.
    if (m_edtNome->text() == m_nome) m_edtNome->clear();
    m_escolhido.clear();
    m_ocupado = true;
    m_edtNome->setFocus(Qt::OtherFocusReason);
    m_edtNome->ExecuteLookUp();
    m_ocupado = false;
    if (m_escolhido.isEmpty()) {
        // Nothing found (the look-up said so) or the list left by Esc: the row held stays.
        if (m_edtNome->Aborted() || m_edtNome->text().isEmpty()) Mostra();
        m_edtNome->setFocus(Qt::OtherFocusReason);
        m_edtNome->selectAll();
        return;
    }
    Aceita(m_escolhido, true, true);
}

bool TCampoBusca::eventFilter(QObject* o, QEvent* e) {
    if (o != m_edtCodigo && o != m_edtNome) return false;
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
        if (o == m_edtCodigo && Enter(k)) {
            BuscaPeloCodigo(true, true);
            return true;
        }
        if (k->key() == Qt::Key_F4 || (o == m_edtNome && Enter(k))) {
            AbreLista();
            return true;
        }
        return false;
    }
    if (e->type() != QEvent::FocusOut || m_ocupado) return false;
    // Left by the user; an action key commits the field with an "other" focus-out of its own, and a
    // dialog or window taking the activation for a moment leaves the field as it is.
    const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
    const bool saiu = r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason;
    if (o == m_edtCodigo && (saiu || r == Qt::OtherFocusReason)) {
        if (m_edtCodigo->text().trimmed() != m_codigo || m_edtCodigo->property("orvValorInvalido").toBool())
            BuscaPeloCodigo(false, r == Qt::OtherFocusReason);
    } else if (o == m_edtNome && saiu && m_edtNome->text() != m_nome) {
        m_edtNome->setText(m_nome);
    }
    return false;
}

}  // namespace orv::bancos
