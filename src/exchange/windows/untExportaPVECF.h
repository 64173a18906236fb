#pragma once
// "Exportação de pedidos para ECF": closed orders gathered into one pre-sale for the point of
// sale, by document (one customer, optionally a grouping's discount) or by order (any customers,
// an additional discount), then exported through PreVendaPDV.
#include "exchange/PreVendaPDV.h"

#include <QMap>
#include <QWidget>
#include <memory>

namespace Ui {
class TfrmExportaPVECF;
}
class QLabel;
class QLineEdit;
class TDBZLookUpEdit;
namespace orv::exportacao {
class TCampoBusca;
}
class QPushButton;
class QTableWidget;

class TfrmExportaPVECF : public QWidget {
    Q_OBJECT
public:
    explicit TfrmExportaPVECF(QWidget* parent = nullptr);
    ~TfrmExportaPVECF() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The controls and the lists of one tab.
    struct TAba {
        bool PorPedido = false;
        QLineEdit *Pedido = nullptr, *Agrupamento = nullptr, *CodCondPag = nullptr, *Observacao = nullptr;
        QLineEdit *TotalItens = nullptr, *Frete = nullptr, *DespAce = nullptr, *TotalGeral = nullptr;
        TDBZLookUpEdit* DesCondPag = nullptr;
        QTableWidget* Grade = nullptr;
        QPushButton* Confirmar = nullptr;
        orv::exportacao::TCampoBusca* Cond = nullptr;
        orv::exportacao::TListaPV Lista;
        orv::exportacao::TAgrupamentoPV Agrup;
        int ColunaOrdem = -1;
        QMap<int, bool> Direcoes;
    };
    int CodigoCliente() const;
    void BuscaPedido(TAba& a);
    bool IncluiPedido(TAba& a, int codPed);
    void BuscaAgrupamento(TAba& a);
    void AplicaDesconto(bool percentual);
    void Mostra(TAba& a);
    void Limpa(TAba& a);
    void Confirma(TAba& a);

    std::unique_ptr<Ui::TfrmExportaPVECF> ui;
    TAba m_doc, m_ped;
    orv::exportacao::TCampoBusca* m_clienteDoc = nullptr;
    orv::exportacao::TCampoBusca* m_clientePV = nullptr;
};

extern TfrmExportaPVECF* frmExportaPVECF;
