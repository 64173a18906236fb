#pragma once
// "Lançamentos Contábeis" (module 81): one cost unit's accounting entries of the older chart over
// a period with the balance before it; new entries, changes, counter-entries (PE1) and deletions
// through finance/banks/LivrosAntigos, and the print (PE2). The grid reads a screen of entries at a
// time and the next as the user scrolls, so a unit of many entries opens at once.
#include "finance/banks/LivrosAntigos.h"

#include <QWidget>

namespace Ui {
class TfrmLancamentos;
}

class TfrmLancamentos : public QWidget {
    Q_OBJECT
public:
    explicit TfrmLancamentos(QWidget* parent = nullptr);
    ~TfrmLancamentos() override;

    void btnFiltrarClick();
    void btnLimparClick();
    void btnIncluirClick();
    void btnAlterarClick();
    void btnExcluirClick();
    void btnCPartidaClick();
    void btnImprimirClick();
    const QVector<orv::bancos::TLancContabil>& Linhas() const { return m_linhas; }
    Ui::TfrmLancamentos* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool Filtra(bool avisa);
    void LeMais();
    void MostraDe(int inicio);
    void HabilitaAcoes(bool sim);
    const orv::bancos::TLancContabil* Atual() const;
    void AbreEditor(bool alteracao, bool contraPartida);

    orv::bancos::TFiltroLancContabil m_filtro;
    QString m_nomeUC;
    QVector<orv::bancos::TLancContabil> m_linhas;
    bool m_fim = true;
    bool m_filtrado = false;
};

extern TfrmLancamentos* frmLancamentos;
