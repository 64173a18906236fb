#pragma once
// The delivery order window of a shop without the order flow (CONFIG.TEMENTRSEP 'N'): the delivery
// man, his odometer readings, the stops and carried orders (F6), the readings per stop (F5), the
// release time, the route sheet and the closing (F8).
#include "logistics/OrdemEntrega.h"
#include "partners/windows/CadastroParceiro.h"

namespace Ui {
class TfrmOrdemEntrega;
}
class TfrmInsereRota;
class TfrmInsereKm;

class TfrmOrdemEntrega : public TfrmCadastroParceiro {
    Q_OBJECT
public:
    explicit TfrmOrdemEntrega(QWidget* parent = nullptr);
    ~TfrmOrdemEntrega() override;

    Ui::TfrmOrdemEntrega* ui;
    TfrmInsereRota* frmInsereRota;
    TfrmInsereKm* frmInsereKm;

    void btnPesquisarClick() override;
    bool btnConfirmarClick() override;
    void btnSairClick() override;
    // Refills the stops grid from the order's stops.
    void CarregaRotas();
    // True for a number not saved yet or an open order.
    bool OrdemAberta() const;
    // Loads the order of that number as a choice in the number look-up does (the search dialog).
    bool CarregaNumero(int codigo);

protected:
    bool Carrega() override;
    std::optional<orv::TFalhaParceiro> Valida() override { return std::nullopt; }
    bool Grava() override;
    void LimpaDados() override;
    void HabilitaDados(bool sim) override;
    void AjustaModo() override;
    void AposCarregar() override;
    QWidget* CampoDaFalha(const QString& campo) const override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    orv::logistica::TDadosOrdem DadosOrdem() const;
    // Saves the header in the current mode (a new order is inserted here); false after the message.
    bool Salva();
    void EntregadorDigitado();
    void EntregadorEscolhido();
    void InserirRota();
    void InserirKm();
    void HoraLiberacao();
    void Fecha();
    void Imprime();
    void Localiza(bool compra);
    void AbreEntregadores();
    void ExcluiParada();
    void ConfiguraNumero();
    void ListaNumeros();
    void Ajusta();
    bool Editavel() const;   // the fields of an open order, or of a closed one with module 112

    bool m_gravada = false;     // the number exists in the database
    QString m_status;           // as loaded
    bool m_campos = false;      // the data fields are open
    bool m_editaFechada = false;
};

extern TfrmOrdemEntrega* frmOrdemEntrega;
