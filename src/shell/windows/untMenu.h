#pragma once
// The main window: a thin bar across the top of the screen with the menu, the tool bar and the
// exit button "Sair do sistema". It lives for the whole run, keeps the "Janelas" list of the open
// windows, runs the start-up, handles the errors that reach the event loop, the backup timer,
// the change of user and the closing of the program.
#include "shell/Inicializacao.h"
#include "shell/windows/FormDinamico.h"
#include "foundation/windows/RegistroJanelas.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QMenu;
class QAction;
class QToolButton;
class QToolBar;

namespace Ui {
class TfrmMenu;
}

class TfrmMenu : public QMainWindow, public orv::IListaJanelas, public orv::TInicioSistema {
    Q_OBJECT
public:
    explicit TfrmMenu(QWidget* pai = nullptr);
    ~TfrmMenu() override;
    Ui::TfrmMenu* ui;

    // ---- The window list "&Janelas" -------------------------------------------------------------
    int QtdJanelas = 0;
    int JanelaAtual = -1;
    bool JanelaIncluida = false;
    QMenu* mamJanelas = nullptr;
    QToolButton* btnSair = nullptr;
    QTimer tmrBackup;

    // Modo "I" enters the window (once per caption); any other removes it.
    void AtualizaMenuJanelas(QWidget* janela, const QString& Titulo, const QString& Modo);
    void JanelaAberta(QWidget* janela) override;
    void JanelaFechada(QWidget* janela) override;
    void JanelaMostrada(QWidget* janela) override;
    QStringList TitulosJanelas() const;
    QWidget* JanelaDaEntrada(int indice) const;
    void mamAlteraJanelaClick();   // "Próxima Janela"
    void MostraJanelaAtual();
    static bool AlgumaJanelaModal();

    TfrmDinamico* CriaFormDinamico(const QString& Titulo, int Altura, int Largura, int Botoes,
                                   const QStringList& Legendas, const QVector<bool>& Habilitados);
    bool TemAcesso(int CodModulo, const QString& Coluna = QString());
    QString UsuarioTravaProduto(int CodPro);
    bool EditaAlias();
    // The application-wide keys after login: F12 product search, Scroll Lock calculator.
    bool TrataAtalho(QKeyEvent* tecla);

    // ---- Start, errors, close ------------------------------------------------------------------------
    void FormShow();
    void ApplicationEvents1Exception(const QString& texto);
    void ApplicationEvents1Activate();
    void mamAlteraUsuarioClick();
    void tmrBackupTimer(bool peloTimer);
    void btnBackupClick() { tmrBackupTimer(false); }
    void AplicaCorIdentificacaoCor(int cor);
    QStringList Argumentos;  // the command line the start-up checks

    // Ends the run at once without the closing questions (refused start, server shutdown).
    void EncerraPrograma();
    bool Encerrando() const { return m_encerrando; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

    // Hooks of the start-up
    void CriaFundo() override;
    QString ExecutaLogin() override;
    void FechaJanelaPrincipal() override;
    void AplicaCorIdentificacao() override;
    void ProcessaMensagens() override;
    void AplicaPermissoes() override;
    void MontaMenuRelDinamicos() override;
    void DefineTitulo(const QString& titulo) override;
    void InstalaAtalhos() override;
    void MostraImagemFundo() override;
    void LiberaProdutoAberto() override;
    orv::IProgresso* ProgressoAtualizacao() override;

private:
    struct TEntradaJanela {
        QWidget* Janela = nullptr;  // compared only: the entry may outlive the widget by an instant
        QPointer<QWidget> Guarda;
        QString Titulo;
        QAction* Acao = nullptr;
    };
    QList<TEntradaJanela> m_janelas;
    int IndiceJanela(QWidget* janela) const;
    void MostraEntrada(int indice);
    void MostraFundo();
    void RetomaFoco();  // the main window over the backdrop, active
    void RemoveEntrada(int indice);

    bool m_mostrado = false;
    bool m_encerrando = false;
    bool m_atalhos = false;
    std::unique_ptr<orv::IProgresso> m_progressoAtualizacao;
    QIcon m_iconeSair;
};

extern TfrmMenu* frmMenu;
