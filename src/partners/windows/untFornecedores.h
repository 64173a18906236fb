#pragma once
// Suppliers: the record with its quotation group and password, and the manufacturers it carries,
// kept on their page until the supplier is confirmed and written with it.
#include "partners/Fornecedores.h"
#include "partners/windows/CadastroParceiro.h"

#include <QDate>

class QChartView;

namespace Ui {
class TfrmFornecedores;
}

class TfrmFornecedores : public TfrmCadastroParceiro {
    Q_OBJECT
public:
    explicit TfrmFornecedores(QWidget* parent = nullptr);
    ~TfrmFornecedores() override;

    bool CarregaFornecedor();
    std::optional<orv::TFalhaParceiro> ValidaFornecedor();
    bool GravaFornecedor();
    void btnIncluirFabrClick();
    void btnExcluirFabrClick();
    void btnNovoGrupoClick();
    void CarregaDesempenho();
    void btnImprimirFichaClick();
    void btnConsultaCNPJClick();
    Ui::TfrmFornecedores* ui;
    QDate Hoje = QDate::currentDate();

protected:
    bool Carrega() override { return CarregaFornecedor(); }
    std::optional<orv::TFalhaParceiro> Valida() override { return ValidaFornecedor(); }
    bool Grava() override { return GravaFornecedor(); }
    void LimpaDados() override;
    void HabilitaCodigo(bool sim) override;
    void AjustaModo() override;
    void AposCarregar() override;
    QWidget* CampoDaFalha(const QString& campo) const override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    orv::TFornecedor Fornecedor() const;
    void MostraFabricantes();
    void MostraNomes();
    QString m_carregado;
    QList<QPair<int, QString>> m_fabricantes;  // as they will be written with the supplier
    QChartView* m_grafico = nullptr;
    bool m_desempenho = false;                 // the performance page holds the loaded supplier's figures
};

extern TfrmFornecedores* frmFornecedores;
