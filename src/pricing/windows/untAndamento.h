#pragma once
// The window of a long price or product process: the work runs on a thread and an attachment of
// its own while this says how far it has gone ("Alterando produtos... 1.200 de 5.000"), what it
// waits for ("Aguardando outro computador liberar o produto 12...") and offers "&Cancelar", which
// ends the work (a wait included) and writes nothing. The window that started it answers again
// as soon as the work ends.
//
//   TResultadoFiltro r;
//   ExecutaComAndamento(this, "Alterando produtos", [&](QSqlDatabase db, TAndamento& a) {
//       r = ExecutaAlteracaoFiltro(f, m, c, {}, db, &a);
//   });                                    // rethrows what the work threw (ECancelado when cancelled)
#include "pricing/Andamento.h"

#include <QDialog>
#include <QSqlDatabase>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace orv {

class TfrmAndamento : public QDialog {
    Q_OBJECT
public:
    TfrmAndamento(const QString& Acao, TAndamento& Andamento, QWidget* parent = nullptr);
    // The text for the state: what is done of how many, or the product waited for.
    static QString Texto(const QString& Acao, const TAndamento::TEstado& e);
    void Termina();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void Cancela();
    void Atualiza();
    QString m_acao;
    TAndamento& m_andamento;
    QLabel* m_texto = nullptr;
    QPushButton* m_cancelar = nullptr;
    QTimer* m_relogio = nullptr;
    bool m_terminou = false;
};

// Runs the work as said above and returns when it ended; rethrows what it threw.
void ExecutaComAndamento(QWidget* Dono, const QString& Acao, const std::function<void(QSqlDatabase, TAndamento&)>& Trabalho);

}  // namespace orv
