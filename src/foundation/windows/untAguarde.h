#pragma once
// The wait window: what the program waits for ("Consultando a Rede Âncora..."), a busy bar or the
// count done, and "&Cancelar" (Esc, or closing the window), which ends the wait at once and lets
// the work write nothing. The work runs on a thread of its own meanwhile, so the program keeps
// painting and answering keys; the window closes itself when the work ends, and the focus goes
// back where it was. A wait that ends within a moment shows no window at all. Installed for every
// wait of the logic (foundation/Espera.h) by this unit.
#include "foundation/Espera.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <memory>

namespace Ui {
class TfrmAguarde;
}
class QTimer;

class TfrmAguarde : public QDialog {
    Q_OBJECT
public:
    TfrmAguarde(orv::TCancelamento& Cancelamento, QWidget* parent = nullptr);
    ~TfrmAguarde() override;
    // The text for a state: what is waited for, with the count done when there is one.
    static QString Texto(const orv::TCancelamento::TEstado& e);
    void Termina();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void btnCancelarClick();
    void Atualiza();
    Ui::TfrmAguarde* ui;
    orv::TCancelamento& m_cancelamento;
    QTimer* m_relogio = nullptr;
    bool m_terminou = false;
};

// A long process of the window's own thread (a classification, an import, a file) that reports how
// far it has gone: the wait window shows the count from the first report and offers "Cancelar",
// which the process hears at its next report (Avanca throws EOperacaoCancelada and the process's
// transaction rolls back). Between reports the window paints and takes its keys.
//
//   TAndamentoJanela andamento(QStringLiteral("Classificando Curva. Aguarde..."), this);
//   ClassificaCurvaABC(..., [&](int feitos, int total) { andamento.Avanca(feitos, total); });
class TAndamentoJanela {
public:
    explicit TAndamentoJanela(const QString& Texto, QWidget* Dono = nullptr);
    ~TAndamentoJanela();
    TAndamentoJanela(const TAndamentoJanela&) = delete;
    TAndamentoJanela& operator=(const TAndamentoJanela&) = delete;
    void Avanca(int Feitos, int Total);
    void Texto(const QString& Texto);
    bool Cancelado() const { return m_cancelamento.Cancelado(); }

private:
    void Atende();
    orv::TCancelamento m_cancelamento;
    QPointer<QWidget> m_dono, m_foco;
    std::unique_ptr<TfrmAguarde> m_janela;
    QElapsedTimer m_relogio;
};
