#pragma once
// "Exportação para nota fiscal eletrônica": the invoice of a sale before it is written, over four
// tabs (header and options, lines, carrier, instalments). The caller gets the invoice number.
//
//   QString n = orv::ExportaNFe(codCli, codPed, QString());     // the sales-order window
//   orv::ExportaNFe(codCli, QString(), documentoGrupo);          // the receivable windows
#include "exchange/ExportacaoNFe.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmExportaNFe;
}
namespace orv::exportacao {
class TCampoBusca;
}

namespace orv {

// Opens the invoice of an order (codPed) or of a receivable group (documento) of the customer;
// the new invoice number, or empty when none was written.
QString ExportaNFe(const QString& CodCli, const QString& CodPed, const QString& Documento);

}  // namespace orv

class TfrmExportaNFe : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExportaNFe(orv::exportacao::TExportacaoNFe& nota, QWidget* parent = nullptr);
    ~TfrmExportaNFe() override;
    int NumeroGerado() const { return m_numero; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void MostraNota();
    void MostraItens();
    void MostraParcelas();
    void SomaParcelas();
    void LeCabecalho();
    void edtTotalItensExit();
    bool TrocaCliente(const QString& codigo);
    void AtualizaAbaTransportadora();
    void ParcelaEditada(int linha, int coluna);
    void btnConfirmarClick();
    void btnPadraoClick();

    std::unique_ptr<Ui::TfrmExportaNFe> ui;
    orv::exportacao::TExportacaoNFe& m_nota;
    orv::exportacao::TCampoBusca* m_cliente = nullptr;
    orv::exportacao::TCampoBusca* m_transportadora = nullptr;
    int m_numero = 0;
    bool m_mostrando = false;
};
