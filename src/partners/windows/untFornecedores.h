#pragma once
// Suppliers: the record with its quotation group and password, and the manufacturers it carries,
// kept on their page until the supplier is confirmed and written with it.
#include "partners/Fornecedores.h"
#include "partners/windows/CadastroParceiro.h"

#include <QDate>

class QChartView;
class TDBZLookUpEdit;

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
    // The city of the code typed: its name and its state.
    void MostraCidade();
    // A code-and-name look-up of the window's data (also while including).
    void ConfiguraBuscaDados(TDBZLookUpEdit* l, const QString& tabela, const QString& colCodigo, const QString& colNome,
                             const QString& titulo, const QStringList& titulos, const QStringList& extras = {});
    QString m_carregado;
    bool m_cidadeDigitada = false;
    QList<QPair<int, QString>> m_fabricantes;  // as they will be written with the supplier
    QChartView* m_grafico = nullptr;
    bool m_desempenho = false;                 // the performance page holds the loaded supplier's figures
};

extern TfrmFornecedores* frmFornecedores;
