#pragma once
// "Edita lançamentos contábeis": the modal editor of one accounting entry of the older chart, a
// new one ("I", also the counter-entry, whose cost unit is typed) or a change ("A") of the entry
// the list loaded. The checks run in the Part's order; finance/banks/LivrosAntigos writes.
#include "finance/banks/LivrosAntigos.h"

#include <QDialog>
#include <functional>
#include <optional>

namespace Ui {
class TfrmEditaLancamentos;
}

class TfrmEditaLancamentos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditaLancamentos(QWidget* parent = nullptr);
    ~TfrmEditaLancamentos() override;

    // A new entry for the cost unit (codUC empty: a counter-entry, the unit typed here), with the
    // history and value given.
    void Inclusao(std::optional<int> codUC, const QString& nomeUC, const QString& historico = QString(),
                  std::optional<double> valor = std::nullopt);
    // A change of the entry as the list read it.
    void Alteracao(const orv::bancos::TLancContabil& carregado, const QString& nomeUC);

    bool btnConfirmarClick();
    // Called after each save so that the list shows it.
    std::function<void()> AposGravar;
    Ui::TfrmEditaLancamentos* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool Recusa(const QString& msg, class QLineEdit* campo, bool seleciona = false);
    bool BuscaNome(class QLineEdit* codigo);
    void LimpaEntrada();

    QString m_modo;
    std::optional<orv::bancos::TLancContabil> m_carregado;
};
