/*
 * Lets the support login type SQL, run it on a connection of the window's own and see the rows in
 * a grid or a list. Executing creates m_sessao on first use, and the transaction buttons act on
 * that same session until it is confirmed, undone or closed. The model may hold a query of that
 * connection, so LimpaResultado must run before a transaction ends or the session is destroyed.
 * The text can also be loaded from and saved to a file, tracked by m_arquivo, m_temArquivo and
 * m_alterado.
 */
#include "shell/windows/untSqlAnalyzer.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzList.h"
#include "foundation/Sessao.h"
#include "shell/SessaoSQL.h"
#include "ui_untSqlAnalyzer.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QSaveFile>
#include <QSqlQueryModel>

TfrmSqlAnalyzer* frmSqlAnalyzer = nullptr;

namespace {
const bool registrado = orv::RegistraJanela(QStringLiteral("mamSqlAnalyzer"), [] {
    // The menu shows the entry to the support login only; the window itself checks again.
    if (!orv::EhUsuarioSuporte(orv::UsuarioAtual)) {
        orv::MostraAviso(QStringLiteral("O Sql Analyzer é de uso exclusivo do suporte técnico!"));
        return;
    }
    orv::AbreFormulario(frmSqlAnalyzer);
});
const QString kFiltro = QStringLiteral("Arquivos sql (*.sql)");
}  // namespace

using namespace orv;

TfrmSqlAnalyzer::TfrmSqlAnalyzer(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmSqlAnalyzer) {
    ui->setupUi(this);
    m_modelo = new QSqlQueryModel(this);
    ui->DBGrid1->setModel(m_modelo);
    DBList1 = new TDBZList(this);
    DBList1->setCaption(QStringLiteral("Resultado"));

    auto* menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("menSqlAnalyzer"));
    layout()->setMenuBar(menu);
    // Ties a menu entry to a method of this window and gives the action an object name by which it
    // can be found. The editing entries go straight to the editor's own slots instead.
    auto item = [this](QMenu* m, const char* nome, const QString& texto, void (TfrmSqlAnalyzer::*f)()) {
        QAction* a = m->addAction(texto);
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this, f);
        return a;
    };
    QMenu* arquivo = menu->addMenu(QStringLiteral("Arquivo"));
    item(arquivo, "menAbrirArquivo", QStringLiteral("Abrir Arquivo"), &TfrmSqlAnalyzer::AbrirClick);
    item(arquivo, "menNovaConsulta", QStringLiteral("Nova Consulta"), &TfrmSqlAnalyzer::NovaConsultaClick);
    item(arquivo, "menSalvar", QStringLiteral("Salvar"), &TfrmSqlAnalyzer::SalvarClick);
    arquivo->addSeparator();
    QAction* sair = arquivo->addAction(QStringLiteral("Sair"));
    sair->setObjectName(QStringLiteral("menSair"));
    connect(sair, &QAction::triggered, this, &QWidget::close);
    QMenu* editar = menu->addMenu(QStringLiteral("Editar"));
    connect(editar->addAction(QStringLiteral("Copiar")), &QAction::triggered, ui->Memo1, &QPlainTextEdit::copy);
    connect(editar->addAction(QStringLiteral("Recortar")), &QAction::triggered, ui->Memo1, &QPlainTextEdit::cut);
    connect(editar->addAction(QStringLiteral("Colar")), &QAction::triggered, ui->Memo1, &QPlainTextEdit::paste);
    connect(editar->addAction(QStringLiteral("Selecionar Tudo")), &QAction::triggered, ui->Memo1, &QPlainTextEdit::selectAll);
    QMenu* consulta = menu->addMenu(QStringLiteral("Consulta"));
    item(consulta, "menExecutar", QStringLiteral("Executar"), &TfrmSqlAnalyzer::ExecutarClick);
    item(consulta, "menEsconderResultado", QStringLiteral("Esconder Resultado"), &TfrmSqlAnalyzer::AlternarClick);
    item(consulta, "menGridColuna", QStringLiteral("Resultado em Colunas/Grid"), &TfrmSqlAnalyzer::GridColunaClick);

    connect(ui->btnAbrir, &QToolButton::clicked, this, &TfrmSqlAnalyzer::AbrirClick);
    connect(ui->btnNovaConsulta, &QToolButton::clicked, this, &TfrmSqlAnalyzer::NovaConsultaClick);
    connect(ui->btnSalvar, &QToolButton::clicked, this, &TfrmSqlAnalyzer::SalvarClick);
    connect(ui->btnExecutar, &QToolButton::clicked, this, &TfrmSqlAnalyzer::ExecutarClick);
    connect(ui->btnCopiar, &QToolButton::clicked, ui->Memo1, &QPlainTextEdit::copy);
    connect(ui->btnRecortar, &QToolButton::clicked, ui->Memo1, &QPlainTextEdit::cut);
    connect(ui->btnColar, &QToolButton::clicked, ui->Memo1, &QPlainTextEdit::paste);
    connect(ui->btnSelecionar, &QToolButton::clicked, ui->Memo1, &QPlainTextEdit::selectAll);
    connect(ui->btnAlternar, &QToolButton::clicked, this, &TfrmSqlAnalyzer::AlternarClick);
    connect(ui->btnGridColuna, &QToolButton::clicked, this, &TfrmSqlAnalyzer::GridColunaClick);
    connect(ui->btnListar, &QToolButton::clicked, this, &TfrmSqlAnalyzer::ListarClick);
    connect(ui->btnConfirmaTransacao, &QToolButton::clicked, this, &TfrmSqlAnalyzer::ConfirmaTransacaoClick);
    connect(ui->btnCancelaTransacao, &QToolButton::clicked, this, &TfrmSqlAnalyzer::CancelaTransacaoClick);
    // Text set by the program fires this signal too, so AbreArquivo and NovaConsultaClick clear
    // the flag after changing the editor, not before.
    connect(ui->Memo1, &QPlainTextEdit::textChanged, this, [this] { m_alterado = true; });
    resize(960, 640);
}

// The rows go first, then the connection they came from, then the widgets. After a normal close
// the session is already gone and the first two steps do nothing.
TfrmSqlAnalyzer::~TfrmSqlAnalyzer() {
    LimpaResultado();
    m_sessao.reset();
    delete ui;
}

void TfrmSqlAnalyzer::LimpaResultado() {
    // Clearing a model twice reaches a query without a driver; only a model that holds rows of the
    // window's connection is cleared, before that connection goes.
    if (m_sessao && m_modelo->query().isActive()) m_modelo->clear();
}

// The connection is made only when first needed, and again after a close has released it, so
// opening the window costs none.
TSessaoSQL& TfrmSqlAnalyzer::Sessao() {
    if (!m_sessao) m_sessao = std::make_unique<TSessaoSQL>();
    return *m_sessao;
}

bool TfrmSqlAnalyzer::EmTransacao() const { return m_sessao && m_sessao->EmTransacao(); }

void TfrmSqlAnalyzer::ExecutarClick() {
    // Qt separates the lines of a selection with U+2029, which the server would not take for a
    // line break.
    const QString selecao = ui->Memo1->textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n'));
    // A selection runs alone, which lets one statement be tried out of many; a selection of blanks
    // only counts as none and the whole text runs.
    const QString sql = selecao.trimmed().isEmpty() ? ui->Memo1->toPlainText() : selecao;
    if (sql.trimmed().isEmpty()) return;
    // The previous rows are released before the new statement uses the same connection.
    LimpaResultado();
    try {
        TSessaoSQL::TResultado r = Sessao().Executa(sql);
        // Only a SELECT has rows to show, and its query is handed over to the model. Other
        // statements leave the grid empty and report just the number of rows.
        if (r.Select) m_modelo->setQuery(std::move(r.Query));
        ui->Panel1->setText(QStringLiteral("Registros afetados pela sentença sql --> %1").arg(r.Linhas));
    } catch (const EOrvalis& e) {
        ui->Panel1->clear();
        // The support user's own statements: the server's words are what he needs to mend them.
        const auto* b = dynamic_cast<const EBancoDados*>(&e);
        MostraErro(b && !b->TextoServidor().isEmpty() ? b->TextoServidor() : e.Mensagem());
    }
    // Set to false so that the switch below turns it to true: the result area is shown after every
    // run, whatever its state before, and after an error too.
    m_resultadoVisivel = false;
    AlternarClick();
}

void TfrmSqlAnalyzer::ConfirmaTransacaoClick() {
    if (!EmTransacao()) return;
    if (!Confirma(QStringLiteral("Deseja confirmar a transação?"))) return;
    // Done after the question, so answering no keeps the rows on screen, and before the commit, so
    // no query is still active on the connection when the transaction ends.
    LimpaResultado();
    try {
        m_sessao->Confirma();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

void TfrmSqlAnalyzer::CancelaTransacaoClick() {
    if (!EmTransacao()) return;
    if (!Confirma(QStringLiteral("Deseja cancelar a transação?"))) return;
    LimpaResultado();
    m_sessao->Desfaz();
}

void TfrmSqlAnalyzer::ListarClick() {
    // Needs a result still held by the model: nothing run yet, a statement without rows or a
    // transaction just ended all come to this message.
    if (!m_modelo->query().isActive() || !m_modelo->query().isSelect()) {
        MostraErro(QStringLiteral("A Query não está aberta ou não é uma instrução de SELECT."));
        return;
    }
    DBList1->SQL = m_modelo->query().lastQuery().split(QLatin1Char('\n'));
    // The list runs the statement again on the window's own connection, so it also sees changes
    // that are not committed yet.
    DBList1->Connection = Sessao().Conexao();
    try {
        DBList1->ExecutaLista();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

// Hiding the result gives its space to the editor: equal minimum and maximum fix the height at 205
// pixels with the grid visible and 500 without it.
void TfrmSqlAnalyzer::AlternarClick() {
    m_resultadoVisivel = !m_resultadoVisivel;
    const int altura = m_resultadoVisivel ? 205 : 500;
    ui->Memo1->setMinimumHeight(altura);
    ui->Memo1->setMaximumHeight(altura);
    ui->DBGrid1->setVisible(m_resultadoVisivel);
}

void TfrmSqlAnalyzer::GridColunaClick() {
    m_linhas = !m_linhas;
    ui->DBGrid1->setShowGrid(m_linhas);
}

bool TfrmSqlAnalyzer::PerguntaSalvar() {
    // Asked only for text that came from a file and has changed since; a query typed without a
    // file raises no question.
    if (m_temArquivo && m_alterado && Confirma(QStringLiteral("Salvar alterações no arquivo aberto?"))) SalvaComo(m_arquivo);
    return true;
}

void TfrmSqlAnalyzer::AbreArquivo(const QString& arquivo) {
    QFile f(arquivo);
    // A file that cannot be read leaves the text and the open file as they were.
    if (!f.open(QIODevice::ReadOnly)) {
        MostraErro(QStringLiteral("Não foi possível ler o arquivo \"%1\"!").arg(arquivo));
        return;
    }
    ui->Memo1->setPlainText(QString::fromUtf8(f.readAll()));
    // These three are set only after the text is in place, since replacing it has just marked the
    // editor as changed.
    m_arquivo = arquivo;
    m_temArquivo = true;
    m_alterado = false;
}

bool TfrmSqlAnalyzer::SalvaComo(const QString& arquivo) {
    // Only the file that is open in the editor may be overwritten; any other existing name is
    // refused with a message.
    const bool doArquivoAberto = m_temArquivo && arquivo == m_arquivo;
    if (!doArquivoAberto && QFile::exists(arquivo)) {
        MostraAviso(QStringLiteral("Já existe um arquivo com o nome especificado!"));
        return false;
    }
    // The text goes to a temporary file that takes the place of the target only at commit(), so a
    // failed or partial write leaves the old content whole.
    QSaveFile f(arquivo);
    const QByteArray bytes = ui->Memo1->toPlainText().toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        MostraErro(QStringLiteral("Não foi possível gravar o arquivo \"%1\"!").arg(arquivo));
        return false;
    }
    if (doArquivoAberto) m_alterado = false;
    return true;
}

void TfrmSqlAnalyzer::AbrirClick() {
    PerguntaSalvar();
    const QString a = QFileDialog::getOpenFileName(this, QStringLiteral("Abrir arquivo"), QString(), kFiltro);
    if (!a.isEmpty()) AbreArquivo(a);
}

void TfrmSqlAnalyzer::SalvarClick() {
    if (m_temArquivo) {
        SalvaComo(m_arquivo);
        return;
    }
    QFileDialog dlg(this, QStringLiteral("Salvar arquivo"), QString(), kFiltro);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets one here, before SalvaComo tests whether the file
    // exists: "teste" is checked as "teste.sql".
    dlg.setDefaultSuffix(QStringLiteral("sql"));
    // The existing-name refusal is the window's own message, not the dialog's question.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) SalvaComo(dlg.selectedFiles().first());
}

void TfrmSqlAnalyzer::NovaConsultaClick() {
    PerguntaSalvar();
    // The file is forgotten before the editor is emptied, so a later save asks for a name and does
    // not write over the old file.
    m_arquivo.clear();
    m_temArquivo = false;
    ui->Memo1->clear();
    m_alterado = false;
}

void TfrmSqlAnalyzer::keyReleaseEvent(QKeyEvent* e) {
    // Runs when F9 is released; the releases that auto-repeat sends while the key is held are left
    // out, so one press runs the statement once.
    if (e->key() == Qt::Key_F9 && !e->isAutoRepeat()) {
        ExecutarClick();
        return;
    }
    QWidget::keyReleaseEvent(e);
}

void TfrmSqlAnalyzer::closeEvent(QCloseEvent* e) {
    // What was not committed is undone with the window's own connection.
    LimpaResultado();
    // Destroyed here and not left to the destructor, because closing a widget may only hide it and
    // the transaction would stay open. The next run creates a new session.
    m_sessao.reset();
    QWidget::closeEvent(e);
}
