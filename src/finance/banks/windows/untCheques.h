#pragma once
// The cheque registry: cheques typed in by hand, found through the search, their instalment links,
// and the status change of the cheques marked in the grid.
#include "finance/banks/ControleCheques.h"
#include "partners/windows/CadastroParceiro.h"

#include <QVector>

namespace Ui {
class TfrmCheques;
}

class TfrmCheques : public TfrmCadastroParceiro {
    Q_OBJECT
public:
    explicit TfrmCheques(QWidget* parent = nullptr);
    ~TfrmCheques() override;

    Ui::TfrmCheques* ui;

    void btnAlterarClick() override;
    void btnExcluirClick() override;
    void btnPesquisarClick() override;
    void btnLimparClick() override;
    // Opens the search and fills the grid; false when nothing was found or it was cancelled.
    bool Pesquisa();
    void AlterarStatus();

protected:
    bool Carrega() override { return false; }
    std::optional<orv::TFalhaParceiro> Valida() override { return std::nullopt; }
    bool Grava() override;
    void LimpaDados() override;
    void AjustaModo() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void PreencheGrade();
    // The next screen of the search below the rows shown; nothing once the last one came.
    void CarregaMais();
    void AcrescentaLinhas(const QVector<orv::bancos::TChequeLido>& novos);
    void MostraAtual();
    void AlternaMarca(int linha);
    void MarcaTodos(bool sim);
    void AtualizaTotal();
    void HabilitaStatus();
    void MostraVinculos();
    orv::bancos::TChequeRegistro LeTela() const;

    QVector<orv::bancos::TChequeLido> m_cheques;
    QVector<bool> m_marcas;
    QVector<orv::bancos::TVinculoChequeCtRec> m_vinculos;
    orv::bancos::TFiltroCheques m_filtro;
    bool m_temFiltro = false;
    bool m_fimPesquisa = true;
    QString m_statusCarregado;
};

extern TfrmCheques* frmCheques;
