#pragma once
// The launcher's only window: the splash with its picture, the "Carregando..." line and the gauge.
// It refuses a desktop folder, runs the update check once, starts the management application and
// closes.
#include "launcher/Atualizador.h"

#include <QWidget>
#include <memory>

class QTimer;
namespace Ui {
class TfrmAbertura;
}

namespace orv {

// The dialogs of the launcher; tests record them instead of showing boxes.
class IDialogosLancador {
public:
    virtual ~IDialogosLancador() = default;
    virtual void Erro(const QString& texto) = 0;
    virtual void Aviso(const QString& texto) = 0;
};

class TfrmAbertura : public QWidget, private IAndamentoAtualizacao {
    Q_OBJECT
public:
    // Without a dialog layer the window uses message boxes.
    explicit TfrmAbertura(const TConfigLancador& config, IDialogosLancador* dialogos = nullptr,
                          QWidget* parent = nullptr);
    ~TfrmAbertura() override;

    bool Recusado() const { return m_recusado; }      // desktop folder: nothing else happens
    bool Concluido() const { return m_concluido; }    // check done and the program started
    bool GestaoIniciada() const { return m_gestaoIniciada; }
    const TResultadoAtualizacao& Resultado() const { return m_resultado; }
    int MaiorProgresso() const { return m_maiorProgresso; }

protected:
    void closeEvent(QCloseEvent* e) override;

private slots:
    void tmrAtualizaTimer();

private:
    void FormCreate();
    void Situacao(const QString& texto) override;
    void MostraProgresso(bool visivel) override;
    void Progresso(int posicao) override;
    void Erro(const QString& texto) override;
    void Aviso(const QString& texto) override;
    void ProcessaEventos() override;

    std::unique_ptr<Ui::TfrmAbertura> ui;
    QTimer* tmrAtualiza = nullptr;
    TConfigLancador m_config;
    std::unique_ptr<IDialogosLancador> m_dialogosProprios;
    IDialogosLancador* m_dialogos = nullptr;
    std::unique_ptr<TAtualizador> m_atualizador;
    TResultadoAtualizacao m_resultado;
    bool m_recusado = false;
    bool m_verificando = false;
    bool m_concluido = false;
    bool m_gestaoIniciada = false;
    int m_maiorProgresso = 0;
};

extern TfrmAbertura* frmAbertura;

}  // namespace orv
